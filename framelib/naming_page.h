// The third page of the frame-library manager: the text between several titles of one frame, the naming of
// lengthened papers with live samples, and which fields' texts are centred in their ranges.
#pragma once

#include <vector>

#include "dialogs/batch_list.h"
#include "foundations/pic_button.h"
#include "foundations/plugin_icon.h"
#include "framelib/library_page.h"
#include "mfc/afx_controls.h"

class Dlg_TK_Define3 : public Library_Page {
 public:
  static constexpr int kTemplate = 808;

  Dlg_TK_Define3() : Library_Page(kTemplate) {}

  int Centre[6] = {1, 1, 1, 1, 1, 1};   // checks 906 to 911
  CString Separator = L"+";             // edit 912
  CString Example;                      // label 887
  int Mode = 0;                         // radios 928 to 935
  CString Standard_Label = L"国 标：";  // 862
  CString Standard_Names[4];            // 966 to 969
  CString Mode_Label = L"示 例：";      // 863
  CString Mode_Names[4];                // 970 to 973
  CString Explanation;                  // 864

  // Takes the library's values into the controls.
  void Load_From_Library();
  // Cleans the separator and recomputes the example, the samples and the explanation.
  void Show_Example();

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT kind);
  void On_Separator_Change();
  void On_Mode(UINT id);
  void On_Own_Names();

 private:
  bool Updating = false;
};

// The user's own names of the 47 lengthened papers: a list of paper groups with a name cell edited in place.
class Dlg_TK_Name_Define : public CDialog {
 public:
  static constexpr int kTemplate = 834;
  static constexpr int kRows = 51;

  explicit Dlg_TK_Name_Define(CWnd* parent = nullptr);

  std::vector<CString> Names;  // the working copy, one per lengthened paper
  std::vector<int> Row_Names;  // per row: the index into Names, -1 for a heading row
  ListCtrl_BatchPlot List;     // control 1164
  CEdit Editor;                // control 202
  CString Editor_Text;
  CToolTipCtrl Tool_Tip;
  int Edited_Row = -1;

  BOOL PreTranslateMessage(MSG* message) override;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void On_List_Click(NMHDR* header, LRESULT* result);
  void On_Editor_Killfocus();
  void On_Reset();

 private:
  void Show_Names();
  Pic_Button Buttons[3];  // 1, 2, 224
  Plugin_Icon Icon;
};

// The name a user typed for a lengthened paper: blanks removed, cleaned as a file name.
CString Clean_Long_Paper_Name(const CString& typed);
