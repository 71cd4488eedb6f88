// The popup paper picker: the option picker with a fixed custom-paper entry and a re-ordered second column.
#pragma once

#include "foundations/option_picker.h"

// Text of the entry after the caller's items; choosing it gives Current = the number of items.
inline constexpr const wchar_t* Custom_Paper_Text = L"自 定 义 纸 张";

class Dlg_Options_Paper : public Dlg_Options {
 public:
  explicit Dlg_Options_Paper(CWnd* parent = nullptr);

  // Before the modal run, with Items, Extra_Columns and Current set: moves items 5 to 9 to the head of the
  // second column, moves Current with its item and gives out the rows per column.
  void Reorder_Items(int& rows);
  // After OK, with the rows given out by Reorder_Items: Current back in the caller's order.
  void To_Original_Index(int rows);

  void Layout_Items();
  void Place_At_Cursor();

 protected:
  BOOL OnInitDialog() override;

 private:
  int Moved_Rows_ = -1;  // rows of the last re-ordering that moved the block, -1 when nothing moved
};
