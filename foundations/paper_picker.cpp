#include "foundations/paper_picker.h"

#include "core/monitor.h"

namespace {

constexpr int kBlockStart = 5;  // the block of items that heads the second column
constexpr int kBlockSize = 5;

}  // namespace

Dlg_Options_Paper::Dlg_Options_Paper(CWnd* parent) : Dlg_Options(parent) {}

// The custom-paper entry is laid out as the option picker's footer, but is never shown as current.
void Dlg_Options_Paper::Layout_Items() {
  Footer = Custom_Paper_Text;
  Dlg_Options::Layout_Items();
  Footer.Empty();
  if (!Item_Records_.empty()) Item_Records_.back().selected = false;
}

void Dlg_Options_Paper::Place_At_Cursor() {
  Layout_Items();
  CPoint cursor;
  GetCursorPos(&cursor);
  const int W = Width, H = Height;
  int dx = W / 2, dy = H / 2;
  if (Current >= 0) {
    dx = static_cast<int>((Current / Rows_ + 0.5) * W / (Extra_Columns + 1));
    dy = static_cast<int>((Current % Rows_ + 1.5) * H / (Rows_ + 2));
  }
  CRect r(cursor.x - dx, cursor.y - dy, cursor.x - dx + W, cursor.y - dy + H);
  Clamp_To_Cursor_Monitor(r.left, r.top, r.right, r.bottom);
  MoveWindow(r.left, r.top, W, H, TRUE);
}

BOOL Dlg_Options_Paper::OnInitDialog() {
  CDialog::OnInitDialog();
  // The template has no caption: the window takes the painted title, so that the task switcher and screen
  // readers name the picker.
  SetWindowText(Title);
  Back_Brush.CreateSolidBrush(RGB(0, 155, 0));
  Place_At_Cursor();
  return TRUE;
}

// The block moves only where it fits as a whole inside the list and behind the first five items; otherwise
// the order stays, so neither the move nor its inverse reaches past the list.
void Dlg_Options_Paper::Reorder_Items(int& rows) {
  const int n = Items.GetSize();
  rows = (Extra_Columns + n) / (Extra_Columns + 1);
  Moved_Rows_ = -1;
  if (rows < kBlockStart || rows + kBlockSize > n) return;
  CStringArray block;
  for (int i = 0; i < kBlockSize; ++i) block.Add(Items[kBlockStart + i]);
  Items.RemoveAt(kBlockStart, kBlockSize);
  for (int i = 0; i < kBlockSize; ++i) Items.InsertAt(rows + i, block[i]);
  if (Current >= kBlockStart && Current < kBlockStart + kBlockSize)
    Current += rows - kBlockStart;
  else if (Current >= kBlockStart + kBlockSize && Current < rows + kBlockSize)
    Current -= kBlockSize;
  Moved_Rows_ = rows;
}

void Dlg_Options_Paper::To_Original_Index(int rows) {
  if (Moved_Rows_ < 0 || rows != Moved_Rows_) return;
  if (Current >= rows && Current < rows + kBlockSize)
    Current += kBlockStart - rows;
  else if (Current >= kBlockStart && Current < rows)
    Current += kBlockSize;
}
