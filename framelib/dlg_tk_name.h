// The naming-rule dialog of a frame definition: the template of its sheets' file names with a live example.
#pragma once

#include "foundations/modal_furniture.h"
#include "mfc/afx_controls.h"

class Dlg_TK_Name : public CDialog {
 public:
  explicit Dlg_TK_Name(CWnd* parent = nullptr);

  CString Rule = L"File";  // edit 216; empty takes the library's default rule
  int Digits_Index = 1;    // hidden combo 886: the rule's digit count - 1, carried through
  CString Example_Text;    // label 887

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT kind);
  void On_Rule_Change();
  void On_Digits_Change();
  void Show_Example();

 private:
  void Exchange_To_Controls();
  Modal_Furniture Furniture;
  bool Ready = false;
  bool Updating = false;
};

// "输出示例： " and the rule applied to the sample texts, as a file name.
CString Naming_Rule_Example(const CString& rule);
