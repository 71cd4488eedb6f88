// The report list view: columns, rows of cells, selection with LVN_ITEMCHANGED for every change (code too),
// and a vertical scroll bar once the rows outgrow the list.
#include <algorithm>
#include <cwchar>

#include "mfc/user_internal.h"

namespace ui {
namespace {

// Models a report-style list control in memory: rows, columns and scroll position live in a
// View_State hung on the window record, and List_View_Proc answers the LVM_ messages and paints
// from it. Selection and focus changes on existing rows go through Set_State, which stores the new
// bits before notifying. Geometry rests on Cell_Rect and Rows_Per_Page, so painting, hit results
// and scrolling agree on where a row lies. After rows are added or removed, or the window is
// resized, Refresh_Scroll must run to bring the first shown row back into range and copy the
// scroll figures to the Window record. The scripted click functions drive the same state and send
// the notifications a real mouse would cause.
struct Row {
  std::vector<std::wstring> cells;
  UINT state = 0;
  LPARAM param = 0;
};

// The defaults hold when LVM_INSERTCOLUMNW arrives without the matching LVCF_ mask bits: 50 pixels
// wide and left aligned.
struct Column {
  std::wstring text;
  int width = 50;
  int format = LVCFMT_LEFT;
};

// Owned by the Window record through its Control_State pointer, so it dies with that record.
// Heights are in pixels, while top counts rows.
struct View_State : Control_State {
  std::vector<Column> columns;
  std::vector<Row> rows;
  DWORD ex_style = 0;
  int row_height = 18;
  int header_height = 20;
  int top = 0;  // the first row shown
};

// Creates the state on first use, so no creation message is needed. The window must have a record,
// and any state already on it must be a View_State, because the cast is unchecked.
View_State* View(HWND window) {
  Window* w = Get(window);
  if (!w->state) w->state = std::make_unique<View_State>();
  return static_cast<View_State*>(w->state.get());
}

// The caller must pass an existing row; the index is not checked here. Bits outside mask keep
// their value, as in LVM_SETITEMSTATE.
void Set_State(HWND window, int row, UINT state, UINT mask) {
  View_State* v = View(window);
  Row& r = v->rows[static_cast<std::size_t>(row)];
  // With a row both selected and focused (3), state 0 and mask LVIS_SELECTED (2) give 1: the
  // selection goes and the focus stays.
  const UINT next = (r.state & ~mask) | (state & mask);
  // Setting bits a row already has is silent: no repaint and no LVN_ITEMCHANGED. This lets callers
  // loop over all rows and notify just for those that change.
  if (next == r.state) return;
  NMLISTVIEW n;
  n.hdr.code = LVN_ITEMCHANGED;
  n.iItem = row;
  n.uOldState = r.state;
  n.uNewState = next;
  n.uChanged = LVIF_STATE;
  n.lParam = r.param;
  // Stored before Notify, so a handler that asks the list for its selection already sees the new
  // state; the old one travels in uOldState.
  r.state = next;
  InvalidateRect(window, nullptr, TRUE);
  Notify(window, n.hdr);
}

// Gives client coordinates. With columns 50 and 80 wide and top 2, row 5 column 1 is x 50 to 130
// and y 20 + 3 * 18 = 74 to 92. A row above top yields a rectangle above the first row's place,
// which Ensure_Visible relies on; it is not clipped.
RECT Cell_Rect(View_State* v, int row, int column) {
  int x = 0;
  for (int c = 0; c < column && c < static_cast<int>(v->columns.size()); ++c)
    x += v->columns[static_cast<std::size_t>(c)].width;
  // A column past the last one gets zero width at the right end of the columns, so a list without
  // columns still yields usable row positions.
  const int w = column < static_cast<int>(v->columns.size()) ? v->columns[static_cast<std::size_t>(column)].width : 0;
  const int y = v->header_height + (row - v->top) * v->row_height;
  return {x, y, x + w, y + v->row_height};
}

// Rows wholly inside the client area below the header, at least one.
int Rows_Per_Page(HWND window, View_State* v) {
  // A client height of 205 leaves 185 below the header, which is 10 whole rows of 18. The floor of
  // one keeps the page usable when the list is lower than its header.
  RECT client;
  GetClientRect(window, &client);
  return std::max(1, static_cast<int>(client.bottom - client.top - v->header_height) / v->row_height);
}

// The scroll bar is shown while some rows lie outside the page; the first row shown never leaves rows unused
// at the bottom.
void Refresh_Scroll(HWND window, View_State* v) {
  // Call this after the row count, the client size or top changes. It corrects top and mirrors the
  // scroll figures into the Window record.
  Window* w = Get(window);
  const int n = static_cast<int>(v->rows.size());
  const int page = Rows_Per_Page(window, v);
  const bool shown = n > page;
  // With 12 rows, a page of 10 and top 5, top becomes 2. An empty list or one that fits gives an
  // upper bound of 0, so it returns to the start.
  v->top = std::clamp(v->top, 0, std::max(0, n - page));
  // Compared before the fields below are overwritten; otherwise no change could be detected and
  // the scroll bar would not be repainted.
  const bool changed =
      shown != w->v_scroll || w->scroll_pos != v->top || w->scroll_page != page || w->scroll_range != n;
  w->v_scroll = shown;
  w->scroll_pos = v->top, w->scroll_page = page, w->scroll_range = n;
  if (changed) InvalidateRect(window, nullptr, TRUE);
}

// As LVM_ENSUREVISIBLE: scrolls the least that shows the row whole (or in part, when that is enough).
void Ensure_Visible(HWND window, View_State* v, int row, bool partialOk) {
  // The row must be valid. A row above top becomes the first one shown, a row below becomes the
  // last whole one: with a page of 10, row 12 gives top 3 and shows rows 3 to 12.
  const int page = Rows_Per_Page(window, v);
  RECT client;
  GetClientRect(window, &client);
  const RECT cell = Cell_Rect(v, row, 0);
  // The header covers the upper part of the client area, so a row counts as whole only if it
  // starts at or below the header's lower edge.
  const bool whole = cell.top >= v->header_height && cell.bottom <= client.bottom;
  const bool partly = cell.bottom > v->header_height && cell.top < client.bottom;
  if (whole || (partialOk && partly)) return;
  if (row < v->top)
    v->top = row;
  else
    v->top = row - page + 1;
  // Publishes the new top as scroll_pos, after limiting it to the range the rows allow.
  Refresh_Scroll(window, v);
  InvalidateRect(window, nullptr, TRUE);
}

}  // namespace

// The scripted user's click on a cell: selection as a user's click makes it, then NM_CLICK (or NM_RCLICK,
// NM_DBLCLK) with the cell; row -1 clicks the empty part of the list.
void List_View_Click(HWND window, int row, int column, UINT code, bool control) {
  View_State* v = View(window);
  const int n = static_cast<int>(v->rows.size());
  // An index past the end is treated as a click on the empty part, so the row accesses below stay
  // in range.
  if (row >= n) row = -1;
  // A row outside the page is scrolled to first, as the user would; one cut by the bottom edge is scrolled
  // whole into view by the click, as the list does.
  if (row >= 0) Ensure_Visible(window, v, row, false);
  // The user's mouse comes over the cell before it clicks; the screen cursor stays where the script put it.
  const RECT cell = Cell_Rect(v, row >= 0 ? row : std::min(n, v->top + Rows_Per_Page(window, v)), std::max(column, 0));
  // Two pixels inside the cell's corner. For the empty part the rectangle is that of the line
  // after the last row or after the page: 3 rows from top 0 give y 20 + 54 + 2 = 76.
  const POINT at = {cell.left + 2, cell.top + 2};
  Mouse_Entering(window);
  SendMessageW(window, WM_MOUSEMOVE, control ? MK_CONTROL : 0u, MAKELPARAM(at.x, at.y));
  // The mouse move runs window code that may destroy the list; its state must not be touched after
  // that.
  if (!IsWindow(window)) return;
  SetFocus(window);
  if (row >= 0) {
    // Without Control, or in a single-selection list, the other rows lose selection and focus.
    // They are cleared before the clicked row is set, so handlers see the deselections first.
    const bool single = (Get(window)->style & LVS_SINGLESEL) || !control;
    // A right click on a row that is already selected leaves the other selected rows alone, so a
    // context menu can act on the whole group.
    const bool keep = code == NM_RCLICK && (v->rows[static_cast<std::size_t>(row)].state & LVIS_SELECTED);
    for (int i = 0; i < n && single && !keep; ++i)
      if (i != row) Set_State(window, i, 0, LVIS_SELECTED | LVIS_FOCUSED);
    // Control toggles the row: a selected one is deselected, an unselected one is added. The
    // clicked row takes the focus bit in both cases.
    const UINT sel = control && (v->rows[static_cast<std::size_t>(row)].state & LVIS_SELECTED) ? 0 : LVIS_SELECTED;
    Set_State(window, row, sel | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  } else if (!control) {
    // The mask leaves out LVIS_FOCUSED, so clicking the empty part drops the selection but keeps
    // the focused row. With Control held nothing changes.
    for (int i = 0; i < n; ++i) Set_State(window, i, 0, LVIS_SELECTED);
  }
  // Sent last, so the handler finds the selection as the click left it.
  NMITEMACTIVATE a;
  a.hdr.code = code;
  a.iItem = row;
  a.iSubItem = row >= 0 ? column : -1;
  a.ptAction = at;
  if (control) a.uKeyFlags = 0x1;
  Notify(window, a.hdr);
}

// Changes nothing in the list itself: what a header click means, such as sorting, is left to the
// handler of LVN_COLUMNCLICK. The item is -1 because no row is involved.
void List_View_Header_Click(HWND window, int column) {
  // The header is a window of its own: going there leaves the list's rows.
  Mouse_Entering(nullptr);
  NMLISTVIEW n;
  n.hdr.code = LVN_COLUMNCLICK;
  n.iItem = -1;
  n.iSubItem = column;
  Notify(window, n.hdr);
}

LRESULT List_View_Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Get(window);
  View_State* v = View(window);
  // Counted once on entry. Cases that add or remove rows use it as the count before their change.
  const int n = static_cast<int>(v->rows.size());
  // Goes through a signed type so that a wParam of -1 stays -1; LVM_SETITEMSTATE reads that as all
  // rows and LVM_GETNEXTITEM as a search from the start.
  const int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
  auto valid = [&](int i) { return i >= 0 && i < n; };
  switch (message) {
    case LVM_GETITEMCOUNT:
      return n;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      const DWORD old = v->ex_style;
      // A zero mask means that all style bits are replaced; otherwise bits outside the mask
      // survive.
      const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
      v->ex_style = (v->ex_style & ~mask) | (static_cast<DWORD>(lParam) & mask);
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
      return v->ex_style;
    case LVM_INSERTCOLUMNW: {
      const auto* c = reinterpret_cast<const LVCOLUMNW*>(lParam);
      Column col;
      if (c->mask & LVCF_TEXT && c->pszText) col.text = c->pszText;
      if (c->mask & LVCF_WIDTH) col.width = c->cx;
      if (c->mask & LVCF_FMT) col.format = c->fmt;
      // An index beyond the end appends, and the position really used is returned.
      const int at = std::clamp(index, 0, static_cast<int>(v->columns.size()));
      v->columns.insert(v->columns.begin() + at, col);
      // Keeps existing texts under their columns: cells {a, b} with a column inserted at 1 become
      // {a, empty, b}. Rows with no cell at that position need no change, since a missing cell
      // reads as empty.
      for (auto& r : v->rows)
        if (static_cast<int>(r.cells.size()) > at) r.cells.insert(r.cells.begin() + at, L"");
      InvalidateRect(window, nullptr, TRUE);
      return at;
    }
    case LVM_GETCOLUMNW: {
      auto* c = reinterpret_cast<LVCOLUMNW*>(lParam);
      if (c == nullptr || index < 0 || index >= static_cast<int>(v->columns.size())) return FALSE;
      const Column& col = v->columns[static_cast<std::size_t>(index)];
      if (c->mask & LVCF_FMT) c->fmt = col.format;
      if (c->mask & LVCF_WIDTH) c->cx = col.width;
      if (c->mask & LVCF_SUBITEM) c->iSubItem = index;
      if ((c->mask & LVCF_TEXT) && c->pszText && c->cchTextMax > 0) {
        // One character is kept for the terminator: a buffer of 4 receives "Nam" from "Name".
        const std::size_t len = std::min(col.text.size(), static_cast<std::size_t>(c->cchTextMax - 1));
        std::wmemcpy(c->pszText, col.text.c_str(), len);
        c->pszText[len] = 0;
      }
      return TRUE;
    }
    case LVM_DELETECOLUMN:
      if (index < 0 || index >= static_cast<int>(v->columns.size())) return FALSE;
      v->columns.erase(v->columns.begin() + index);
      return TRUE;
    case LVM_GETCOLUMNWIDTH:
      return index >= 0 && index < static_cast<int>(v->columns.size())
                 ? v->columns[static_cast<std::size_t>(index)].width
                 : 0;
    case LVM_SETCOLUMNWIDTH: {
      if (index < 0 || index >= static_cast<int>(v->columns.size())) return FALSE;
      // The width is a signed 16-bit value in the low word. Without the cast to short, the
      // negative auto-size codes would arrive as large positive widths.
      int width = static_cast<int>(static_cast<short>(LOWORD(lParam)));
      if (width < 0) {
        // Auto size: the widest cell (and the header, for USEHEADER) plus padding.
        HDC dc = GetDC(window);
        // Measures with the font WM_PAINT uses, or the resulting width would not fit the drawn
        // text.
        SelectObject(dc, Font_Of(window) ? Font_Of(window) : GetStockObject(DEFAULT_GUI_FONT));
        int widest = 0;
        SIZE size;
        for (auto& r : v->rows)
          if (index < static_cast<int>(r.cells.size())) {
            GetTextExtentPoint32W(dc, r.cells[static_cast<std::size_t>(index)].c_str(),
                                  static_cast<int>(r.cells[static_cast<std::size_t>(index)].size()), &size);
            widest = std::max(widest, static_cast<int>(size.cx));
          }
        if (width == LVSCW_AUTOSIZE_USEHEADER) {
          const std::wstring& h = v->columns[static_cast<std::size_t>(index)].text;
          GetTextExtentPoint32W(dc, h.c_str(), static_cast<int>(h.size()), &size);
          widest = std::max(widest, static_cast<int>(size.cx));
        }
        ReleaseDC(window, dc);
        // Remembered before width is overwritten with the measured value, because the code that
        // asked for the header is gone after that.
        const bool byHeader = width == LVSCW_AUTOSIZE_USEHEADER;
        // Painting insets the text by 3 pixels on each side, so 12 leaves some room beyond what is
        // needed to avoid an ellipsis.
        width = widest + 12;
        // As Windows does, the last column sized by its header takes whatever width the list has left.
        if (byHeader && index + 1 == static_cast<int>(v->columns.size())) {
          RECT client;
          GetClientRect(window, &client);
          int others = 0;
          // With a client width of 300 and other columns of 100 and 80, the last one gets 120 if
          // its text needs only 72. If the text needs more, the text decides.
          for (int c = 0; c < index; ++c) others += v->columns[static_cast<std::size_t>(c)].width;
          width = std::max(width, static_cast<int>(client.right - client.left) - others);
        }
      }
      v->columns[static_cast<std::size_t>(index)].width = width;
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    }
    case LVM_INSERTITEMW: {
      const auto* it = reinterpret_cast<const LVITEMW*>(lParam);
      Row r;
      // At least one cell exists even before any column does, so the item text always has a place
      // at index 0.
      r.cells.resize(std::max<std::size_t>(1, v->columns.size()));
      if ((it->mask & LVIF_TEXT) && it->pszText) r.cells[0] = it->pszText;
      if (it->mask & LVIF_PARAM) r.param = it->lParam;
      if (it->mask & LVIF_STATE) r.state = it->state & it->stateMask;
      // A large iItem appends and a negative one inserts at the front; the return value tells the
      // caller the actual row.
      const int at = std::clamp(it->iItem, 0, n);
      v->rows.insert(v->rows.begin() + at, r);
      // Done before LVN_INSERTITEM, so its handler sees the scroll figures with the new row
      // counted.
      Refresh_Scroll(window, v);
      NMLISTVIEW note;
      note.hdr.code = LVN_INSERTITEM;
      note.iItem = at;
      Notify(window, note.hdr);
      InvalidateRect(window, nullptr, TRUE);
      return at;
    }
    case LVM_DELETEITEM: {
      if (!valid(index)) return FALSE;
      NMLISTVIEW note;
      note.hdr.code = LVN_DELETEITEM;
      note.iItem = index;
      note.lParam = v->rows[static_cast<std::size_t>(index)].param;
      // Sent while the row still exists, so the handler can read its cells and release what lParam
      // refers to.
      Notify(window, note.hdr);
      v->rows.erase(v->rows.begin() + index);
      Refresh_Scroll(window, v);
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    }
    case LVM_DELETEALLITEMS: {
      NMLISTVIEW note;
      note.hdr.code = LVN_DELETEALLITEMS;
      // One notification stands for the whole list, sent before clearing so the rows can still be
      // read. No LVN_DELETEITEM follows for single rows.
      Notify(window, note.hdr);
      v->rows.clear();
      Refresh_Scroll(window, v);
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    }
    case LVM_SETITEMW:
    case LVM_SETITEMTEXTW: {
      auto* it = reinterpret_cast<LVITEMW*>(lParam);
      // The two messages name the row differently: LVM_SETITEMW in the structure, LVM_SETITEMTEXTW
      // in wParam. The latter also ignores the mask and sets only text.
      const int row = message == LVM_SETITEMW ? it->iItem : index;
      if (!valid(row)) return FALSE;
      Row& r = v->rows[static_cast<std::size_t>(row)];
      if (message == LVM_SETITEMTEXTW || (it->mask & LVIF_TEXT)) {
        if (it->iSubItem < 0) return FALSE;
        // Grows the row on demand; cells skipped on the way are empty. Setting column 3 of a
        // one-cell row makes four cells.
        if (static_cast<int>(r.cells.size()) <= it->iSubItem)
          r.cells.resize(static_cast<std::size_t>(it->iSubItem) + 1);
        r.cells[static_cast<std::size_t>(it->iSubItem)] = it->pszText ? it->pszText : L"";
      }
      if (message == LVM_SETITEMW && (it->mask & LVIF_PARAM)) r.param = it->lParam;
      // Runs after text and lParam are stored, because Set_State notifies and passes the row's
      // lParam along.
      if (message == LVM_SETITEMW && (it->mask & LVIF_STATE)) Set_State(window, row, it->state, it->stateMask);
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    }
    case LVM_GETITEMTEXTW: {
      auto* it = reinterpret_cast<LVITEMW*>(lParam);
      if (!valid(index) || !it->pszText || it->cchTextMax <= 0) return 0;
      const Row& r = v->rows[static_cast<std::size_t>(index)];
      // A column the row has no cell for yields an empty text, not a failure. The string is a
      // copy, cut below to the caller's buffer with room for the terminator.
      const std::wstring t = it->iSubItem >= 0 && it->iSubItem < static_cast<int>(r.cells.size())
                                 ? r.cells[static_cast<std::size_t>(it->iSubItem)]
                                 : L"";
      const std::size_t len = std::min(t.size(), static_cast<std::size_t>(it->cchTextMax - 1));
      std::wmemcpy(it->pszText, t.c_str(), len);
      it->pszText[len] = 0;
      return static_cast<LRESULT>(len);
    }
    case LVM_GETITEMW: {
      auto* it = reinterpret_cast<LVITEMW*>(lParam);
      if (!valid(it->iItem)) return FALSE;
      const Row& r = v->rows[static_cast<std::size_t>(it->iItem)];
      if (it->mask & LVIF_PARAM) it->lParam = r.param;
      if (it->mask & LVIF_STATE) it->state = r.state & it->stateMask;
      if ((it->mask & LVIF_TEXT) && it->pszText) {
        // The copy shares pszText with the caller's structure, so the text lands in the caller's
        // buffer while the request reuses the truncation of LVM_GETITEMTEXTW.
        LVITEMW copy = *it;
        SendMessageW(window, LVM_GETITEMTEXTW, static_cast<WPARAM>(it->iItem), reinterpret_cast<LPARAM>(&copy));
      }
      return TRUE;
    }
    case LVM_SETITEMSTATE: {
      const auto* it = reinterpret_cast<const LVITEMW*>(lParam);
      // Index -1 applies the change to all rows; rows already in that state send nothing.
      if (index == -1) {
        for (int i = 0; i < n; ++i) Set_State(window, i, it->state, it->stateMask);
        return TRUE;
      }
      if (!valid(index)) return FALSE;
      Set_State(window, index, it->state, it->stateMask);
      return TRUE;
    }
    case LVM_GETITEMSTATE:
      return valid(index)
                 ? static_cast<LRESULT>(v->rows[static_cast<std::size_t>(index)].state & static_cast<UINT>(lParam))
                 : 0;
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(v->rows.begin(), v->rows.end(), [](const Row& r) { return (r.state & LVIS_SELECTED) != 0; });
    case LVM_GETNEXTITEM: {
      const UINT flags = static_cast<UINT>(lParam);
      // The search starts after the given row, so passing each result back in walks through the
      // matches, and -1 starts at row 0. Selected and focused must both hold if both flags are
      // given; with neither, the next row matches.
      for (int i = index + 1; i < n; ++i) {
        const UINT st = v->rows[static_cast<std::size_t>(i)].state;
        if (((flags & LVNI_SELECTED) && !(st & LVIS_SELECTED)) || ((flags & LVNI_FOCUSED) && !(st & LVIS_FOCUSED)))
          continue;
        return i;
      }
      return -1;
    }
    case LVM_GETSUBITEMRECT:
    case LVM_GETITEMRECT: {
      // For LVM_GETSUBITEMRECT the caller passes the column in top. It is read as an argument
      // before the result overwrites the rectangle.
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!valid(index) || !r) return FALSE;
      *r = Cell_Rect(v, index, message == LVM_GETSUBITEMRECT ? r->top : 0);
      // A whole item spans the client width, not just its columns.
      if (message == LVM_GETITEMRECT) {
        RECT c;
        GetClientRect(window, &c);
        r->left = 0, r->right = c.right;
      }
      return TRUE;
    }
    case LVM_SUBITEMHITTEST:
    case LVM_HITTEST: {
      auto* h = reinterpret_cast<LVHITTESTINFO*>(lParam);
      // Reset first, so each early return below leaves a clear miss in the structure as well as in
      // the return value.
      h->iItem = -1, h->iSubItem = -1, h->flags = LVHT_NOWHERE;
      RECT client;
      GetClientRect(window, &client);
      if (h->pt.y < v->header_height || h->pt.y >= client.bottom || h->pt.x < 0 || h->pt.x >= client.right) return -1;
      // With top 4 and y 60, (60 - 20) / 18 is 2, giving row 6. The check above keeps y at or
      // below the header, so the division never sees a negative number.
      const int row = v->top + (h->pt.y - v->header_height) / v->row_height;
      if (row < 0 || row >= n) return -1;
      int x = 0;
      for (std::size_t c = 0; c < v->columns.size(); ++c) {
        // The right edge belongs to the next column, so neighbours never both match and a
        // zero-width column cannot be hit. A point right of the last column is a miss, even beside
        // a row.
        if (h->pt.x >= x && h->pt.x < x + v->columns[c].width) {
          h->iItem = row, h->iSubItem = static_cast<int>(c), h->flags = LVHT_ONITEM;
          return row;
        }
        x += v->columns[c].width;
      }
      return -1;
    }
    case LVM_GETTOPINDEX:
      return v->top;
    case LVM_ENSUREVISIBLE:
      if (!valid(index)) return FALSE;
      Ensure_Visible(window, v, index, lParam != 0);
      return TRUE;
    case LVM_REDRAWITEMS:
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    case WM_SIZE:
      // A new height changes the page size, which can show or hide the scroll bar and move top.
      Refresh_Scroll(window, v);
      return 0;
    case WM_ERASEBKGND:
      // Reports the background as erased, because WM_PAINT fills the whole client area itself.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT client;
      GetClientRect(window, &client);
      FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
      SelectObject(dc, Font_Of(window) ? Font_Of(window) : GetStockObject(DEFAULT_GUI_FONT));
      SetBkMode(dc, TRANSPARENT);
      HPEN grid = CreatePen(PS_SOLID, 1, RGB(224, 224, 224));
      HGDIOBJ oldPen = SelectObject(dc, grid);
      int x = 0;
      for (std::size_t c = 0; c < v->columns.size(); ++c) {
        RECT h{x, 0, x + v->columns[c].width, v->header_height};
        FillRect(dc, &h, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(dc, &h, BDR_RAISEDINNER, BF_RIGHT | BF_BOTTOM);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        DrawTextW(dc, v->columns[c].text.c_str(), -1, &h, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        x += v->columns[c].width;
      }
      // Starts at the first shown row and stops at the first one wholly below the client area, so
      // the cost depends on the visible rows, not the list's length.
      for (int i = v->top; i < n; ++i) {
        const Row& r = v->rows[static_cast<std::size_t>(i)];
        RECT line = Cell_Rect(v, i, 0);
        // x now holds the sum of the column widths, so highlight and grid lines end with the last
        // column.
        line.left = 0, line.right = x;
        if (line.top >= client.bottom) break;
        const bool selected = r.state & LVIS_SELECTED;
        // The parent draws the entire row from the item index, state and lParam. The continue
        // skips the highlight, the cell texts and the horizontal grid line for it.
        if (w->style & LVS_OWNERDRAWFIXED) {
          DRAWITEMSTRUCT d;
          d.CtlType = ODT_LISTVIEW;
          d.CtlID = static_cast<UINT>(w->id);
          d.itemID = static_cast<UINT>(i);
          d.itemAction = ODA_DRAWENTIRE;
          d.itemState = (selected ? ODS_SELECTED : 0u) | ((r.state & LVIS_FOCUSED) ? ODS_FOCUS : 0u);
          d.hwndItem = window;
          d.hDC = dc;
          d.rcItem = line;
          d.itemData = static_cast<std::uintptr_t>(r.param);
          SendMessageW(w->parent, WM_DRAWITEM, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&d));
          continue;
        }
        if (selected) FillRect(dc, &line, GetSysColorBrush(COLOR_HIGHLIGHT));
        for (std::size_t c = 0; c < v->columns.size(); ++c) {
          RECT cell = Cell_Rect(v, i, static_cast<int>(c));
          NMLVCUSTOMDRAW cd;
          cd.nmcd.hdr.code = NM_CUSTOMDRAW;
          cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
          cd.nmcd.hdc = dc;
          cd.nmcd.rc = cell;
          cd.nmcd.dwItemSpec = static_cast<std::uintptr_t>(i);
          cd.nmcd.lItemlParam = r.param;
          cd.iSubItem = static_cast<int>(c);
          // Set before the notification as defaults. A handler may change clrText for this one
          // cell; the value is read back afterwards.
          cd.clrText = selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT);
          cd.clrTextBk = selected ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_WINDOW);
          const LRESULT answer = Notify(window, cd.nmcd.hdr);
          // The handler has drawn the cell or wants it blank, so only its default text is left
          // out; a selected row's highlight is already painted.
          if (answer & CDRF_SKIPDEFAULT) continue;
          SetTextColor(dc, cd.clrText);
          const std::wstring& text = c < r.cells.size() ? r.cells[c] : L"";
          const int fmt = v->columns[c].format;
          RECT t = cell;
          InflateRect(&t, -3, 0);
          DrawTextW(dc, text.c_str(), -1, &t,
                    DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS |
                        (fmt & LVCFMT_CENTER  ? DT_CENTER
                         : fmt & LVCFMT_RIGHT ? DT_RIGHT
                                              : DT_LEFT));
        }
        if (v->ex_style & LVS_EX_GRIDLINES) {
          MoveToEx(dc, 0, line.bottom - 1, nullptr);
          LineTo(dc, x, line.bottom - 1);
        }
      }
      if (v->ex_style & LVS_EX_GRIDLINES) {
        int gx = 0;
        // Vertical lines stop below the last row or at the client edge, whichever is higher: 3
        // rows from top 0 end at 20 + 54 = 74.
        const int bottom = std::min(static_cast<int>(client.bottom), v->header_height + (n - v->top) * v->row_height);
        for (auto& c : v->columns) {
          gx += c.width;
          MoveToEx(dc, gx - 1, v->header_height, nullptr);
          LineTo(dc, gx - 1, bottom);
        }
      }
      // The old pen goes back first, since a pen should not be deleted while it is selected into a
      // device context.
      SelectObject(dc, oldPen);
      DeleteObject(grid);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace ui
