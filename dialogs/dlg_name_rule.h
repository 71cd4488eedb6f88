// The naming rule and plot order dialog, with its live example.
#pragma once

#include "foundations/modal_furniture.h"
#include "dialogs/order_picture.h"
#include "mfc/afx_controls.h"

class Dlg_Name_Rule : public CDialog {
 public:
  explicit Dlg_Name_Rule(CWnd* parent = nullptr);
  ~Dlg_Name_Rule() override;

  // The caller overwrites all of these before DoModal and reads them after OK.
  int Order_Picture = 1;     // picture 215, 1..9 (9 the order of selection)
  CString Prefix = L"File";  // edit 216; "???" stands for the drawing's name
  int Start_Number = 1;      // edit 217
  CString Suffix;            // edit 261
  int Digits_Index = 1;      // list 886: count of digits minus 1
  CString Example_Text;      // label 887

  void Show_Example();
  void Show_Order_Picture();

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void On_Prefix_Change();
  void On_Start_Number_Change();
  void On_Suffix_Change();
  void On_Digits_Change();
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT kind);

 private:
  void Exchange_To_Controls();

  bool Ready = false;
  bool Updating = false;

  Modal_Furniture Furniture;
  Pic_Ctrl Picture;
  Order_Picture_Mouse Mouse;
};

// The example of the rule as the dialog shows it.
CString Name_Rule_Example(const CString& prefix, int start, const CString& suffix, int digits);
