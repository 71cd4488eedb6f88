// What the three batch dialogs share of their sheet list: the list and its click handlers, written once. A click
// on a cell acts on the hot rows (the clicked row when there are none), a click on a column's header on every row,
// and a row's frame is lit while the row is selected; each dialog says what its columns do.
#pragma once

#include <vector>

#include "dialogs/batch_list.h"
#include "mfc/gcui_dialogs.h"

class Batch_List_Dialog : public CGcUiDialog {
 public:
  ListCtrl_BatchPlot List;

  virtual int Row_Count() const = 0;

 protected:
  using CGcUiDialog::CGcUiDialog;

  DECLARE_MESSAGE_MAP()

 protected:
  // True while the plot loop runs the dialog's sheets: the list's clicks then do nothing.
  virtual bool Loop_Running() const = 0;
  // A click on a cell of a row; rows are the rows it acts on.
  virtual void Click_Cell(int row, int column, const std::vector<int>& rows) = 0;
  // Whether a click on the column's header acts, and what it does to every row.
  virtual bool Column_Acts(int column) const = 0;
  virtual void Click_Column(int column, const std::vector<int>& rows) = 0;

  void On_List_Click(NMHDR* header, LRESULT* result);
  // The list's rows are unselected after the header's action.
  void On_List_Column_Click(NMHDR* header, LRESULT* result);
  // Every row's frame follows its selection.
  void On_List_Item_Changed(NMHDR* header, LRESULT* result);
  // Sets the state of many rows: the list tells every change, but the frames are lit once, after the last.
  void Set_Rows_State(const std::vector<int>& rows, UINT state, UINT mask);

 private:
  bool bulk_selection_ = false;
  bool bulk_changed_ = false;

  void Light_Selected_Rows();
};
