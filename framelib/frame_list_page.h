// The first page of the frame-library manager: the frame definitions as a list, with paper, priority, removal
// and naming rule edited in their cells, sorting by column and the entry of a new frame.
#pragma once

#include "dialogs/batch_list.h"
#include "framelib/library_page.h"
#include "frames/tk_definitions.h"

class Dlg_TK_Define1 : public Library_Page {
 public:
  static constexpr int kTemplate = 584;
  static constexpr int kColumns = 17;

  Dlg_TK_Define1() : Library_Page(kTemplate) {}

  ListCtrl_BatchPlot List;  // control 1164
  CToolTipCtrl Tool_Tip;

  // Rebuilds every row from the library's definitions.
  void Fill_List();
  // Picks a frame block, asks before replacing a stored definition of that block and runs the definition
  // dialog; the stored one is replaced only when the new one is confirmed.
  void New_Frame_Definition();
  void Choose_Paper(int row);
  void Choose_Priority(int row);
  void Delete_Row(int row);
  void Edit_Naming_Rule(int row);
  // Sorts the definitions by the column's text, ascending and descending in turn (columns 1 to 16 but 4).
  void Sort_By_Column(int column);
  BOOL PreTranslateMessage(MSG* message) override;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  void On_List_Click(NMHDR* header, LRESULT* result);
  void On_List_Double_Click(NMHDR* header, LRESULT* result);
  void On_Column_Click(NMHDR* header, LRESULT* result);

 private:
  void Show_Paper(int row);
  void Show_Remark(int row);
};

// The text of a definition's column as the list shows it and sorts by it (column 16: the sort key).
CString Definition_Column_Text(const TK_Customization& definition, int column);
// The remark of column 16; ok tells whether the naming rule checks out.
CString Definition_Remark(const TK_Customization& definition, bool& ok);
