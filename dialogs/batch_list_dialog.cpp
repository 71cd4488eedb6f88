/*
 * Routes clicks on a sheet list, its column headers and its selection to the derived dialog, which
 * decides what each column does. Cell and header clicks are dropped while the plot loop runs.
 * Selection changes light the matching frames in the drawing; a bulk change through Set_Rows_State
 * collects its notices in two flags and lights the frames once.
 */
#include "dialogs/batch_list_dialog.h"

#include <algorithm>

#include "foundations/document_lock.h"
#include "foundations/drawing_helper.h"

BEGIN_MESSAGE_MAP(Batch_List_Dialog, CGcUiDialog)
ON_NOTIFY(NM_CLICK, 1164, &Batch_List_Dialog::On_List_Click)
ON_NOTIFY(LVN_COLUMNCLICK, 1164, &Batch_List_Dialog::On_List_Column_Click)
ON_NOTIFY(LVN_ITEMCHANGED, 1164, &Batch_List_Dialog::On_List_Item_Changed)
END_MESSAGE_MAP()

void Batch_List_Dialog::On_List_Click(NMHDR* header, LRESULT* result) {
  *result = 0;
  if (Loop_Running()) return;
  const auto* item = reinterpret_cast<const NMITEMACTIVATE*>(header);
  const int row = item->iItem;
  const int column = item->iSubItem;
  if (row < 0 || column < 0 || row >= Row_Count()) return;
  // A copy, so the rows stay fixed even if the action changes the list's hot rows.
  std::vector<int> rows = List.Click_Rows();
  if (rows.empty()) rows.push_back(row);
  Click_Cell(row, column, rows);
}

void Batch_List_Dialog::On_List_Column_Click(NMHDR* header, LRESULT* result) {
  *result = 0;
  const int column = reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem;
  if (Loop_Running() || !Column_Acts(column) || Row_Count() == 0) return;
  std::vector<int> rows(static_cast<std::size_t>(Row_Count()));
  for (int row = 0; row < Row_Count(); ++row) rows[static_cast<std::size_t>(row)] = row;
  ReleaseCapture();
  Click_Column(column, rows);
  // Counted again from the list, because Click_Column may have changed the number of rows.
  std::vector<int> listed(static_cast<std::size_t>(List.GetItemCount()));
  for (int row = 0; row < List.GetItemCount(); ++row) listed[static_cast<std::size_t>(row)] = row;
  Set_Rows_State(listed, 0, LVIS_SELECTED | LVIS_FOCUSED);
}

void Batch_List_Dialog::On_List_Item_Changed(NMHDR*, LRESULT* result) {
  *result = 0;
  if (bulk_selection_) {
    bulk_changed_ = true;
    return;
  }
  Light_Selected_Rows();
}

// SetItemState sends its notices before it returns, so both flags are settled when the loop ends.
void Batch_List_Dialog::Set_Rows_State(const std::vector<int>& rows, UINT state, UINT mask) {
  bulk_selection_ = true;
  bulk_changed_ = false;
  for (int row : rows) List.SetItemState(row, state, mask);
  bulk_selection_ = false;
  // As the last change's notice would have left them; nothing when no row changed.
  if (bulk_changed_) Light_Selected_Rows();
}

void Batch_List_Dialog::Light_Selected_Rows() {
  Document_Lock lock;
  // The two counts can differ while rows are filled or removed: with 10 frames and 9 items, rows 0
  // to 8 are lit.
  for (int row = 0; row < std::min(Row_Count(), List.GetItemCount()); ++row)
    List.Light_Row(row, (List.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0);
  G_Drawing_Helper.Regen();
}
