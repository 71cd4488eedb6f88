/*
 * Paints a batch list cell by cell and ties its rows to frames in the drawing. Lists held by the
 * control name the marked cells, the grey rows and columns and the columns that react to the
 * mouse, and DrawItem consults them at every paint. A mouse move sets the hover cell,
 * Compute_Hot_Rows derives the hot rows from it, and Set_Row_Marker lights their frames. A row
 * finds its frame by index alone, so list and frame source must keep the same order. The free
 * functions at the end size columns and convert a cell's rectangle for the dialog.
 */
#include "dialogs/batch_list.h"

#include <algorithm>
#include <cmath>

#include "foundations/colour_list_box.h"
#include "foundations/document_lock.h"
#include "foundations/drawing_helper.h"
#include "frames/frame_records.h"
#include "frames/job_services.h"
#include "frames/library_frames.h"

namespace {

bool Holds(const std::vector<int>& list, int value) { return std::find(list.begin(), list.end(), value) != list.end(); }

// Everything scales with u: the lids span 10u by 4u around (x, y), so u = 3 gives 30 by 12 pixels.
// The pupil is a filled 20-corner polygon of radius u when lit, its corners 0.31415926 radians (18
// degrees) apart, otherwise a hollow circle of radius 1.5u. Arcs run counter-clockwise, so the
// first draws the upper lid and the second, with its end points swapped, the lower.
void Draw_Eye(CDC& dc, int x, int y, int u, bool lit) {
  CPen pen(PS_SOLID, 1, dc.GetTextColor());
  CPen* oldPen = dc.SelectObject(&pen);
  if (lit) {
    CBrush brush(dc.GetTextColor());
    CBrush* oldBrush = dc.SelectObject(&brush);
    POINT corners[20];
    for (int k = 0; k < 20; ++k)
      corners[k] = {static_cast<LONG>(x + u * std::cos(0.31415926 * k)),
                    static_cast<LONG>(y + u * std::sin(0.31415926 * k))};
    dc.Polygon(corners, 20);
    dc.SelectObject(oldBrush);
  } else {
    CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
    dc.Ellipse(static_cast<int>(x - 1.5 * u), static_cast<int>(y - 1.5 * u), static_cast<int>(x + 1.5 * u),
               static_cast<int>(y + 1.5 * u));
    if (oldBrush) ::SelectObject(dc, oldBrush->m_hObject);
  }
  dc.Arc(x - 5 * u, y - 2 * u, x + 5 * u, y + 4 * u, x + 5 * u, y, x - 5 * u, y);
  dc.Arc(x - 5 * u, y - 4 * u, x + 5 * u, y + 2 * u, x - 5 * u, y, x + 5 * u, y);
  dc.SelectObject(oldPen);
}

// Two open corners facing each other, each with a horizontal arm that ends at x. With s = 20 they
// reach from x - 8 to x + 8 and from y - 5 to y + 4.
void Draw_Repick(CDC& dc, int x, int y, int s, bool bold) {
  CPen pen(PS_SOLID, bold ? 2 : 1, dc.GetTextColor());
  CPen* oldPen = dc.SelectObject(&pen);
  const double g = 0.4 * s;
  const int left = static_cast<int>(x - g), right = static_cast<int>(x + g);
  const int upper = static_cast<int>(y - 0.25 * s), lower = static_cast<int>(y + 0.2 * s);
  const POINT first[3] = {{left, upper}, {left, lower}, {static_cast<LONG>(left + g), lower}};
  const POINT second[3] = {{right, lower}, {right, upper}, {static_cast<LONG>(right - g), upper}};
  dc.Polyline(first, 3);
  dc.Polyline(second, 3);
  dc.SelectObject(oldPen);
}

// The wider of contents and header wins, plus 8 pixels: 50 and 72 give 80. Each width must be set
// before it can be read back.
void Fit_Column(CListCtrl& list, int c) {
  list.SetColumnWidth(c, LVSCW_AUTOSIZE);
  const int byContents = list.GetColumnWidth(c);
  list.SetColumnWidth(c, LVSCW_AUTOSIZE_USEHEADER);
  const int byHeader = list.GetColumnWidth(c);
  list.SetColumnWidth(c, std::max(byContents, byHeader) + 8);
}

// The list's window rectangle in the parent's client coordinates.
CRect Rect_In_Parent(const CListCtrl& list, CWnd* parent) {
  // MoveWindow on a child takes parent client coordinates, while GetWindowRect gives screen ones;
  // with a null parent they stay screen coordinates.
  CRect r;
  list.GetWindowRect(&r);
  if (parent) parent->ScreenToClient(&r);
  return r;
}

}  // namespace

BEGIN_MESSAGE_MAP(ListCtrl_BatchPlot, CListCtrl)
ON_WM_MOUSEMOVE()
ON_WM_MOUSELEAVE()
ON_WM_DROPFILES()
END_MESSAGE_MAP()

namespace {

// Row in the upper 32 bits, column in the lower: row 2, column 3 gives 0x0000000200000003. The
// casts through uint32 keep a negative column from spreading its sign bits over the row.
std::uint64_t Mark_Key(int row, int column) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(row)) << 32 | static_cast<std::uint32_t>(column);
}

}  // namespace

// The two mark lists are public; a pair exists only where both hold an element.
const std::unordered_set<std::uint64_t>& ListCtrl_BatchPlot::Mark_Index() const {
  const std::size_t pairs = std::min(Mark_Rows.size(), Mark_Columns.size());
  // Only the sizes are compared, so a change that leaves the number of pairs alone must clear the
  // index itself. Duplicate pairs keep the index smaller than the lists, which means a rebuild at
  // each lookup.
  if (mark_index_.size() != pairs) {
    mark_index_.clear();
    for (std::size_t i = 0; i < pairs; ++i) mark_index_.insert(Mark_Key(Mark_Rows[i], Mark_Columns[i]));
  }
  return mark_index_;
}

void ListCtrl_BatchPlot::Mark_Cell(int row, int column) {
  Trim_Marks();
  if (!Is_Marked(row, column)) {
    Mark_Rows.push_back(row);
    Mark_Columns.push_back(column);
    // Added along with the pair, so the sizes still agree and the next lookup needs no rebuild.
    mark_index_.insert(Mark_Key(row, column));
  }
}

void ListCtrl_BatchPlot::Unmark_Cell(int row, int column) {
  Trim_Marks();
  if (!Is_Marked(row, column)) return;
  for (std::size_t i = 0; i < Mark_Rows.size(); ++i)
    if (Mark_Rows[i] == row && Mark_Columns[i] == column) {
      Mark_Rows.erase(Mark_Rows.begin() + static_cast<std::ptrdiff_t>(i));
      Mark_Columns.erase(Mark_Columns.begin() + static_cast<std::ptrdiff_t>(i));
      // Pairs were added twice only by code writing the lists directly: the index is taken again then.
      mark_index_.erase(Mark_Key(row, column));
      return;
    }
}

bool ListCtrl_BatchPlot::Is_Marked(int row, int column) const { return Mark_Index().count(Mark_Key(row, column)) != 0; }

namespace {

// Keeps the pairs `keep` accepts, in their order, moving each row by what `moved` says; one pass.
template <class Keep, class Moved>
void Filter_Marks(std::vector<int>& rows, std::vector<int>& columns, Keep keep, Moved moved) {
  // out never passes i, so a write lands only on a pair already read. The loop runs by
  // rows.size(), so both lists must be equally long beforehand.
  std::size_t out = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!keep(rows[i], columns[i])) continue;
    rows[out] = moved(rows[i]);
    columns[out] = columns[i];
    ++out;
  }
  rows.resize(out);
  columns.resize(out);
}

}  // namespace

void ListCtrl_BatchPlot::Unmark_Column(int column) {
  Trim_Marks();
  const int count = GetItemCount();
  // Marks of this column on rows outside the current items are kept.
  Filter_Marks(
      Mark_Rows, Mark_Columns, [&](int r, int c) { return c != column || r < 0 || r >= count; },
      [](int r) { return r; });
  mark_index_.clear();
}

void ListCtrl_BatchPlot::Remove_Row_Marks(int row) {
  Trim_Marks();
  // Later marks follow their rows up: removing row 3 turns marked rows 1, 3, 5 into 1, 4.
  Filter_Marks(
      Mark_Rows, Mark_Columns, [&](int r, int) { return r != row; }, [&](int r) { return r > row ? r - 1 : r; });
  // Needed even when no mark was dropped: the rows may have shifted with the pair count unchanged,
  // which Mark_Index would not notice.
  mark_index_.clear();
}

// Cuts both lists to the shorter one, so that index i names a whole pair in each.
void ListCtrl_BatchPlot::Trim_Marks() {
  const std::size_t pairs = std::min(Mark_Rows.size(), Mark_Columns.size());
  Mark_Rows.resize(pairs);
  Mark_Columns.resize(pairs);
}

// The first selected row, or -1 when none is.
int ListCtrl_BatchPlot::Selected_Row() const { return GetNextItem(-1, LVNI_SELECTED); }

bool ListCtrl_BatchPlot::Row_Selected(int row) const { return (GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0; }

void ListCtrl_BatchPlot::PreSubclassWindow() {
  ModifyStyle(0, LVS_REPORT | LVS_OWNERDRAWFIXED);
  CListCtrl::PreSubclassWindow();
}

// Later colour choices override earlier ones: selection, then mark, then grey text, then the hot
// text. A marked cell in a grey column is therefore grey, and a selected row in Grey_Back_Rows
// keeps the grey background.
void ListCtrl_BatchPlot::DrawItem(LPDRAWITEMSTRUCT item) {
  const int r = static_cast<int>(item->itemID);
  if (r < 0) return;
  CDC* dc = CDC::FromHandle(item->hDC);
  CFont* listFont = GetFont();
  const bool selected = Row_Selected(r);
  const bool rowHot = Holds(Hot_Rows, r);
  int left = item->rcItem.left;
  const int columns = GetHeaderCtrl()->GetItemCount();
  for (int c = 0; c < columns; ++c) {
    LVCOLUMNW column;
    column.mask = LVCF_FMT | LVCF_WIDTH;
    if (!GetColumn(c, &column)) break;
    CRect cell(left, item->rcItem.top, left + column.cx, item->rcItem.bottom);
    COLORREF text = ::GetSysColor(COLOR_WINDOWTEXT);
    COLORREF back = r % 2 == 0 ? Batch_List_Even_Back : ::GetSysColor(COLOR_WINDOW);
    if (selected) {
      text = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
      back = ::GetSysColor(COLOR_HIGHLIGHT);
    }
    if (Is_Marked(r, c)) text = Batch_List_Mark_Text;
    if (Holds(Grey_Columns, c) || Holds(Grey_Rows, r)) text = Batch_List_Grey_Text;
    if (Holds(Grey_Back_Rows, r)) back = Batch_List_Grey_Back;
    const int fmt = column.fmt & LVCFMT_JUSTIFYMASK;
    const UINT format = DT_SINGLELINE | DT_END_ELLIPSIS |
                        (fmt == LVCFMT_RIGHT    ? DT_RIGHT
                         : fmt == LVCFMT_CENTER ? DT_CENTER
                                                : DT_LEFT);
    // Filled before the hot outline is drawn, which it would otherwise cover.
    dc->FillSolidRect(&cell, back);
    const bool hot = c == Hover_Column && rowHot;
    CFont bold;
    CFont* before = nullptr;
    if (hot) {
      LOGFONTW face{};
      if (listFont) listFont->GetLogFont(&face);
      face.lfWeight = 700;
      bold.CreateFontIndirect(&face);
      before = dc->SelectObject(&bold);
      if (Outline_Mode == 1)
        G_Paint_Helper.Draw_Rect_Outline(dc, cell.left + 2, cell.right - 2, cell.top + 2, cell.bottom - 2, 1, 0, 0,
                                         255);
      text = Batch_List_Hot_Text;
    }
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(text);
    dc->SetBkColor(back);
    const CString content = GetItemText(r, c);
    // Narrower than hot: only the cell under the pointer, where hot takes in the hover column of
    // each hot row. The eye and repick symbols follow this one, the DEL cross follows hot.
    const bool hoverCell = c == Hover_Column && r == Hover_Row;
    const int height = cell.Height();
    if (content.CompareNoCase(L"EYE") == 0) {
      Draw_Eye(*dc, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2, height / 7, hoverCell);
    } else if (content.CompareNoCase(L"REDEFINE") == 0) {
      Draw_Repick(*dc, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2, height, hoverCell);
    } else if (content.CompareNoCase(L"DEL") == 0) {
      if (hot) dc->SetTextColor(Batch_List_Del_Cross);
      dc->DrawText(hot ? L"X" : L"√", &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    } else {
      dc->DrawText(content, &cell, format);
    }
    // The bold font is deleted at the end of the cell: never leave it selected.
    if (listFont)
      dc->SelectObject(listFont);
    else if (before)
      dc->SelectObject(before);
    left = cell.right;
  }
}

// In outline mode only column 1 is redrawn hot, and never the row under the in-place editor.
bool ListCtrl_BatchPlot::Skipped_By_Outline(int row) const {
  return Outline_Mode == 1 && !(Hover_Column == 1 && row != Edit_Row);
}

// The hover row alone, unless its column is a group column and the row is selected; then all
// selected rows join. With 2, 5 and 7 selected, hovering 5 gives 2, 5, 7 and hovering 4 gives just
// 4.
void ListCtrl_BatchPlot::Compute_Hot_Rows() {
  Hot_Rows.clear();
  if (Hover_Column < 0 || Hover_Row < 0) return;
  Hot_Rows.push_back(Hover_Row);
  if (!Holds(Group_Hover_Columns, Hover_Column) || !Row_Selected(Hover_Row)) return;
  for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED))
    if (i != Hover_Row) Hot_Rows.push_back(i);
  std::sort(Hot_Rows.begin(), Hot_Rows.end());
}

void ListCtrl_BatchPlot::Invalidate_Cell(int row, int column) {
  CRect r;
  // LVIR_LABEL because the bounds of column 0 would cover the whole row.
  if (GetSubItemRect(row, column, LVIR_LABEL, r)) InvalidateRect(&r, TRUE);
}

void ListCtrl_BatchPlot::OnMouseMove(UINT flags, CPoint point) {
  if (!Leave_Tracked) {
    TRACKMOUSEEVENT track;
    track.cbSize = sizeof track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = m_hWnd;
    track.dwHoverTime = 1;
    // Windows reports one leave per request, so OnMouseLeave clears the flag and the next move
    // asks again; a failed request is retried at the next move too.
    Leave_Tracked = ::TrackMouseEvent(&track) != FALSE;
  }
  LVHITTESTINFO hit{};
  hit.pt = point;
  SubItemHitTest(&hit);
  int column = hit.iSubItem, row = hit.iItem;
  // Both become -1 together, so leaving the reacting cells counts as one change and puts out the
  // old hot rows.
  if (row < 0 || column < 0 || Holds(No_Hover_Rows, row) || !Holds(Hover_Columns, column)) column = row = -1;
  if (column == Hover_Column && row == Hover_Row) return;
  // The old rows are reset before the hover fields change, since Skipped_By_Outline and the cell
  // to repaint depend on the old column.
  if (Hover_Column >= 0 && Hover_Row >= 0)
    for (int h : Hot_Rows) {
      if (Skipped_By_Outline(h)) continue;
      Invalidate_Cell(h, Hover_Column);
      Set_Row_Marker(h, false);
    }
  Hover_Column = column;
  Hover_Row = row;
  Compute_Hot_Rows();
  if (Hover_Column >= 0 && Hover_Row >= 0)
    for (int h : Hot_Rows) {
      if (Skipped_By_Outline(h)) continue;
      Invalidate_Cell(h, Hover_Column);
      Set_Row_Marker(h, true);
    }
  CListCtrl::OnMouseMove(flags, point);
}

void ListCtrl_BatchPlot::OnMouseLeave() {
  if (Hover_Column >= 0 && Hover_Row >= 0)
    for (int h : Hot_Rows) {
      if (Skipped_By_Outline(h)) continue;
      Set_Row_Marker(h, false);
      Invalidate_Cell(h, Hover_Column);
    }
  Hover_Column = Hover_Row = -1;
  Hot_Rows.clear();
  Leave_Tracked = false;
}

void ListCtrl_BatchPlot::OnDropFiles(HANDLE drop) {
  // Sent, not posted: the parent must finish with the drop handle before DragFinish frees it.
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_BATCH_LIST_DROP, 0, reinterpret_cast<LPARAM>(drop));
  ::DragFinish(static_cast<HDROP>(drop));
}

// Source_Job takes precedence when both sources are set.
std::size_t ListCtrl_BatchPlot::Frame_Count() const {
  if (Source_Job != nullptr) return Job_Selected(*Source_Job).size();
  if (Source_Frames2 != nullptr) return Source_Frames2->size();
  return 0;
}

void ListCtrl_BatchPlot::Light_Row(int row, bool lit) {
  // With neither source set the count is 0 and every row is turned away here, so the else branch
  // below can rely on Source_Frames2.
  if (row < 0 || static_cast<std::size_t>(row) >= Frame_Count()) return;
  const int state = lit ? 1 : 0;
  const auto index = static_cast<std::size_t>(row);
  if (Source_Job != nullptr)
    Job_Selected(*Source_Job)[index]->Set_Marker(-1, state);
  else
    (*Source_Frames2)[index]->Set_Marker(-1, state);
}

// A selected row's frame stays lit; rows beyond the frame source are not looked up.
void ListCtrl_BatchPlot::Set_Row_Marker(int row, bool on) {
  // Checked before the lock, so a row without a frame costs no regeneration; any outline mode
  // leaves the markers alone.
  if (Outline_Mode != 0 || row < 0 || static_cast<std::size_t>(row) >= Frame_Count()) return;
  const bool lit = Row_Selected(row) || on;
  Document_Lock lock;
  Light_Row(row, lit);
  G_Drawing_Helper.Regen();
}

void Auto_Size_Column(CListCtrl& list, int column, CWnd* parent) {
  list.SetRedraw(FALSE);
  if (list.GetHeaderCtrl()->GetItemCount() == column + 1) {
    // A last column sized by its header would take all the width left: measure it in a narrowed list.
    const CRect full = Rect_In_Parent(list, parent);
    list.MoveWindow(full.left, full.top, full.Width() / 2, full.Height());
    Fit_Column(list, column);
    list.MoveWindow(&full);
  } else {
    Fit_Column(list, column);
  }
  list.SetRedraw(TRUE);
}

void Auto_Size_Columns(CListCtrl& list, CWnd* parent) {
  list.SetRedraw(FALSE);
  const CRect full = Rect_In_Parent(list, parent);
  // Narrowed once for the whole loop, as the last column is among those fitted.
  list.MoveWindow(full.left, full.top, full.Width() / 2, full.Height());
  const int columns = list.GetHeaderCtrl()->GetItemCount();
  for (int c = 0; c < columns; ++c) Fit_Column(list, c);
  list.MoveWindow(&full);
  list.SetRedraw(TRUE);
}

// The point is in screen coordinates; cell comes back in the dialog's client coordinates, filled
// even when the result is false. Only the height is tested, both edges included: a label from 40
// to 58 accepts y = 58 at any x.
bool List_Cell_Under(CListCtrl& list, CWnd& dialog, int row, int column, CPoint point, CRect& cell) {
  CRect label;
  list.GetSubItemRect(row, column, LVIR_LABEL, label);
  cell = label;
  list.ClientToScreen(&cell);
  dialog.ScreenToClient(&cell);
  CPoint at = point;
  list.ScreenToClient(&at);
  return at.y >= label.top && at.y <= label.bottom;
}
