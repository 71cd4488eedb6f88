// The command aliases dialog: the user's own short names for the numbered commands of the menu.
#pragma once

#include <vector>

#include "core/alias_name.h"
#include "dialogs/batch_list.h"
#include "foundations/pic_button.h"
#include "foundations/plugin_icon.h"
#include "mfc/afx_controls.h"
#include "mfc/afx_window.h"

class Dlg_ShortCut : public CDialog {
 public:
  explicit Dlg_ShortCut(CWnd* parent = nullptr);
  ~Dlg_ShortCut() override;

  Pic_Button OK_Button;              // control 1
  Pic_Button Cancel_Button;          // control 2
  Pic_Button Clear_Button;           // control 224
  std::vector<int> Row_Commands;     // command number of each row, 0 for a separator row
  std::vector<CString> Row_Aliases;  // the alias shown in each row
  CEdit Alias_Editor;                // control 202, the in-place editor of an alias cell
  ListCtrl_BatchPlot List;           // control 1164: function and alias
  CString Editor_Text;               // bound to control 202
  CToolTipCtrl Tool_Tip;
  int Row_Count = 0;
  int Edited_Row = 0;

  // Writes each row's alias into column 1, then the members into the controls.
  void Show_Aliases();
  // The label rectangle of a cell in dialog coordinates, and whether point (screen) lies within the
  // cell's rows; the horizontal position is not tested.
  bool Hit_Sub_Item(CRect& cell, int row, int column, CPoint point);
  BOOL PreTranslateMessage(MSG* message) override;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void On_List_Click(NMHDR* header, LRESULT* result);
  void On_Alias_Killfocus();
  void On_Clear_All();
  LRESULT On_Refuse_Alias(WPARAM, LPARAM);

 private:
  // Puts the editor's text into the edited row and hides the editor; false, with the editor left open on its
  // text, when the text cannot be an alias.
  bool Commit_Editor();
  void Close_Editor();
  // Tells the user why the editor's text cannot be an alias and gives the editor the focus again.
  void Refuse_Alias();
  // A refusal noticed as the editor lost the focus is shown once that change of focus is over.
  bool Refusal_Posted = false;
  Plugin_Icon Icon;
};
