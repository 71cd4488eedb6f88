/*
 * Shows a popup of choices that is painted rather than built from controls. Opening runs
 * Place_At_Cursor, which calls Layout_Items to turn Items and Footer into rectangles; painting,
 * hover and hit tests then read those records. A mouse press, space or a hot key marks one record
 * as selected, and the release that follows ends in OnOK, which copies that record's index to
 * Current. Both ways out empty Items, so the caller fills it again before another run.
 */
#include "foundations/option_picker.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "core/monitor.h"

namespace {

constexpr int kTemplate = 605;
constexpr int kFontItem = 229;
constexpr int kMargin = 1;
constexpr int kGap = 1;

// Both edges count as inside, so an item also takes the one-pixel gap after it: with top 22 and
// height 20 it covers 22 to 42, and the next starts at 43.
bool Contains(const Picker_Item& item, int x, int y) {
  return x >= item.left && x <= item.left + item.width && y >= item.top && y <= item.top + item.height;
}

bool Contains(const Picker_Cell& cell, int x, int y) {
  return x >= cell.left && x <= cell.left + cell.width && y >= cell.top && y <= cell.top + cell.height;
}

}  // namespace

BEGIN_MESSAGE_MAP(Dlg_Options, CDialog)
ON_WM_PAINT()
ON_WM_CTLCOLOR()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

Dlg_Options::Dlg_Options(CWnd* parent) : CDialog(kTemplate, parent) {}
Dlg_Options::~Dlg_Options() = default;

void Dlg_Options::Empty_Records() {
  Item_Records_.clear();
  Cell_Records_.clear();
}

int Dlg_Options::Make_Fonts() {
  CString face = L"宋体";
  int h = 12;
  if (CWnd* label = GetDlgItem(kFontItem)) {
    if (auto font = reinterpret_cast<HFONT>(label->SendMessage(WM_GETFONT))) {
      LOGFONTW f;
      ::GetObjectW(font, sizeof f, &f);
      face = f.lfFaceName;
      // The height in a LOGFONT may be negative, hence the absolute value: -15 gives 15, and -9 is
      // raised to 12.
      h = std::max(12, std::abs(static_cast<int>(f.lfHeight)));
    }
  }
  Normal_Font.DeleteObject();
  Bold_Font.DeleteObject();
  Normal_Font.CreateFont(h, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                         DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
  Bold_Font.CreateFont(h, 0, 0, 0, FW_SEMIBOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
  return h;
}

void Dlg_Options::Paint_Title(CDC& dc) {
  if (Cell_Records_.empty()) return;
  const Picker_Cell& c = Cell_Records_.front();
  CRect r(c.left, c.top, c.left + c.width, c.top + c.height);
  dc.FillSolidRect(&r, GetSysColor(COLOR_ACTIVECAPTION));
  dc.SetTextColor(GetSysColor(COLOR_CAPTIONTEXT));
  dc.DrawText(Title, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void Dlg_Options::Layout_Items() {
  Empty_Records();
  const int h = Make_Fonts();
  // Width is given for a 12-high font and replaced by the scaled value: 100 becomes 125 at height
  // 15. A further call scales that result again.
  Width = Width * h / 12;
  const int rowHeight = static_cast<int>(h / 12.0 * 20), step = rowHeight + kGap;
  const int n = Extra_Columns, count = Items.GetSize();
  const bool footer = !Footer.IsEmpty();
  if (n >= 1) {
    // The column width is rounded and Width rebuilt from it, so the columns fill the grid exactly:
    // 100 with one extra column gives c = 48 and Width = 101.
    const int c = static_cast<int>((Width - 2 * kMargin - 2 - n * kGap) / static_cast<double>(n + 1) + 0.5);
    Width = n * kGap + 2 * kMargin + (n + 1) * c + 2;
  }
  const int w = Width - 2 * kMargin - 2;
  // Rounded up, so seven items in two columns need four rows. The minimum of 1 keeps the divisions
  // by Rows_ valid for an empty list.
  Rows_ = std::max(1, (count + n) / (n + 1));
  Height = 2 * kMargin + 1 + (Rows_ + 1) * step + (footer ? step : 0);
  Cell_Records_.push_back({kMargin, kMargin, w, rowHeight});
  // Items are added in index order and the footer last, so a record's position equals its value;
  // Select_Item and the hot keys rely on this.
  auto add = [&](int left, int top, int width, const CString& text, int index) {
    Picker_Item item;
    item.left = left, item.top = top, item.width = width, item.height = rowHeight;
    std::wcsncpy(item.text, text.GetString(), 254);
    item.selected = index == Current;
    item.value = index;
    Item_Records_.push_back(item);
  };
  if (n == 0) {
    for (int i = 0; i < count; ++i) add(kMargin, kMargin + (i + 1) * step, w, Items[i], i);
  } else {
    const int m = (Width - 2 - 2 * kMargin - n * kGap) / (n + 1);
    for (int i = 0; i < count; ++i) {
      // Columns are filled from top to bottom: with four rows, item 5 falls in column 1, row 1.
      const int column = i / Rows_, row = i % Rows_;
      add(kMargin + column * (kGap + m), kMargin + (row + 1) * step, m, Items[i], i);
    }
    for (int k = count; k < Rows_ * (n + 1); ++k)
      Cell_Records_.push_back({kMargin + n * (kGap + m), kMargin + (k - n * Rows_ + 1) * step, m, rowHeight});
  }
  if (footer) add(kMargin, kMargin + (Rows_ + 1) * step, w, Footer, count);
}

// Opens the popup with the current item's centre under the cursor, or its own centre when nothing
// is current. The layout must come first, as it sets Width, Height and Rows_.
void Dlg_Options::Place_At_Cursor() {
  Layout_Items();
  CPoint cursor;
  GetCursorPos(&cursor);
  const int W = Width, H = Height, n = Extra_Columns, count = Items.GetSize();
  const bool footer = !Footer.IsEmpty();
  int dx = W / 2, dy = H / 2;
  // Tested before the general case, because dividing the footer's index by Rows_ would place it in
  // the grid.
  if (footer && Current == count) {
    dy = static_cast<int>((Rows_ + 1.5) * H / (Rows_ + 2));
  } else if (Current >= 0) {
    const int column = Current / Rows_, row = Current % Rows_;
    dx = static_cast<int>((column + 0.5) * W / (n + 1));
    // One row for the title and half a row to the item's middle: index 2 of five items without
    // footer, Height 129, gives 3.5 * 129 / 6 = 75.
    dy = static_cast<int>((row + 1.5) * H / (footer ? Rows_ + 2 : Rows_ + 1));
  }
  CRect r(cursor.x - dx, cursor.y - dy, cursor.x - dx + W, cursor.y - dy + H);
  Clamp_To_Cursor_Monitor(r.left, r.top, r.right, r.bottom);
  MoveWindow(r.left, r.top, W, H, TRUE);
}

void Dlg_Options::Invalidate_Item(const Picker_Item& item) {
  const CRect r(item.left, item.top, item.left + item.width, item.top + item.height);
  InvalidateRect(&r, TRUE);
}

// Keeps at most one record selected; an index outside the list, such as -1, clears them all. Only
// records that change are repainted.
void Dlg_Options::Select_Item(int index) {
  for (int i = 0; i < static_cast<int>(Item_Records_.size()); ++i) {
    Picker_Item& item = Item_Records_[static_cast<std::size_t>(i)];
    const bool now = i == index;
    if (item.selected != now) {
      item.selected = now;
      Invalidate_Item(item);
    }
  }
}

bool Dlg_Options::Select_At_Point(int x, int y) {
  for (int i = 0; i < static_cast<int>(Item_Records_.size()); ++i)
    if (Contains(Item_Records_[static_cast<std::size_t>(i)], x, y)) {
      Select_Item(i);
      return true;
    }
  return false;
}

BOOL Dlg_Options::OnInitDialog() {
  CDialog::OnInitDialog();
  // The template has no caption: the window takes the painted title, so that the task switcher and screen
  // readers name the picker.
  SetWindowText(Title);
  // Handed out by OnCtlColor as the background, so it shows as thin green lines in the margins and
  // gaps between the painted records.
  Back_Brush.CreateSolidBrush(RGB(0, 155, 0));
  Place_At_Cursor();
  return TRUE;
}

void Dlg_Options::OnPaint() {
  CPaintDC dc(this);
  CFont* old = dc.SelectObject(&Normal_Font);
  dc.SetBkMode(TRANSPARENT);
  for (std::size_t i = 0; i < Cell_Records_.size(); ++i) {
    const Picker_Cell& c = Cell_Records_[i];
    CRect r(c.left, c.top, c.left + c.width, c.top + c.height);
    if (i == 0)
      Paint_Title(dc);
    else
      dc.FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
  }
  for (const Picker_Item& item : Item_Records_) {
    CRect r(item.left, item.top, item.left + item.width, item.top + item.height);
    dc.FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
    dc.SetTextColor(GetSysColor(item.enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    dc.SelectObject(item.hovered ? &Bold_Font : &Normal_Font);
    CString text = item.text;
    if (item.selected) text = L"< " + text + L" >";
    dc.DrawText(text, &r, DT_SINGLELINE | DT_VCENTER | (Left_Align == 1 ? DT_LEFT : DT_CENTER));
    if (item.hovered) {
      CPen magenta(PS_SOLID, 1, RGB(255, 0, 255));
      CPen* before = dc.SelectObject(&magenta);
      const int l = item.left + 2, t = item.top + 2, rr = item.left + item.width - 2, b = item.top + item.height - 2;
      dc.MoveTo(l, t);
      dc.LineTo(rr, t);
      dc.LineTo(rr, b);
      dc.LineTo(l, b);
      dc.LineTo(l, t);
      dc.SelectObject(before);
    }
  }
  dc.SelectObject(old);
}

HBRUSH Dlg_Options::OnCtlColor(CDC* dc, CWnd* window, UINT kind) {
  CDialog::OnCtlColor(dc, window, kind);
  return Back_Brush;
}

void Dlg_Options::OnMouseMove(UINT flags, CPoint point) {
  // Held from the first move on, so that clicks outside the picker reach it too.
  if (::GetCapture() != m_hWnd) SetCapture();
  int hovered = -1;
  for (int i = 0; i < static_cast<int>(Item_Records_.size()); ++i)
    if (Item_Records_[static_cast<std::size_t>(i)].enabled &&
        Contains(Item_Records_[static_cast<std::size_t>(i)], point.x, point.y)) {
      hovered = i;
      break;
    }
  for (int i = 0; i < static_cast<int>(Item_Records_.size()); ++i) {
    Picker_Item& item = Item_Records_[static_cast<std::size_t>(i)];
    if (item.hovered != (i == hovered)) {
      item.hovered = i == hovered;
      Invalidate_Item(item);
    }
  }
  CDialog::OnMouseMove(flags, point);
}

void Dlg_Options::OnLButtonDown(UINT flags, CPoint point) {
  Left_Pressed = true;
  // The press only marks the item; the release decides, so the choice can still be dragged to
  // another item.
  if (Select_At_Point(point.x, point.y)) return;
  for (const Picker_Cell& c : Cell_Records_)
    if (Contains(c, point.x, point.y)) {
      // The title bar and the blank cells move the picker as a caption would.
      ::ReleaseCapture();
      CPoint screen = point;
      ClientToScreen(&screen);
      PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
      return;
    }
  CDialog::OnLButtonDown(flags, point);
}

void Dlg_Options::OnLButtonUp(UINT flags, CPoint point) {
  // A release whose press came before the picker opened is not a choice.
  if (Left_Pressed && Select_At_Point(point.x, point.y)) {
    OnOK();
    return;
  }
  CDialog::OnLButtonUp(flags, point);
}

void Dlg_Options::OnRButtonDown(UINT flags, CPoint point) {
  Right_Pressed = true;
  CDialog::OnRButtonDown(flags, point);
}

void Dlg_Options::OnRButtonUp(UINT flags, CPoint point) {
  // Cancels wherever the release falls, but only after a press seen here, so a click begun before
  // opening does not close the picker.
  if (Right_Pressed) OnCancel();
}

// Keys work in two steps: the press selects, the release confirms through OnOK. Space takes the
// item under the mouse pointer and is tested first, so it never serves as a hot key.
BOOL Dlg_Options::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_SPACE) {
    Space_Pressed = true;
    CPoint p = msg->pt;
    ScreenToClient(&p);
    Select_At_Point(p.x, p.y);
  } else if (msg->message == WM_KEYUP && Space_Pressed && msg->wParam == VK_SPACE) {
    OnOK();
    return TRUE;
  } else if (msg->message == WM_KEYDOWN) {
    Hot_Keys.MakeUpper();
    const auto key = static_cast<wchar_t>(msg->wParam);
    // The position in Hot_Keys is the item's index: with "ABC", the B key selects item 1. The
    // limit on k below keeps the footer out of reach.
    int k = Hot_Keys.Find(key);
    if (k < 0) {
      CString lower = Hot_Keys;
      k = lower.MakeLower().Find(key);
    }
    if (k >= 0 && k < Items.GetSize()) {
      Select_Item(k);
      Hot_Key_Pressed = true;
    }
  } else if (msg->message == WM_KEYUP && Hot_Key_Pressed) {
    OnOK();
    return TRUE;
  }
  return CDialog::PreTranslateMessage(msg);
}

void Dlg_Options::OnOK() {
  for (const Picker_Item& item : Item_Records_)
    if (item.selected) {
      Current = static_cast<int>(item.value);
      break;
    }
  // With nothing selected Current keeps its old value, and -1 turns into a cancel. The test needs
  // the records, whose count includes the footer, so it precedes Empty_Records.
  if (Current < 0 || Current >= static_cast<int>(Item_Records_.size())) {
    OnCancel();
    return;
  }
  Empty_Records();
  Items.RemoveAll();
  EndDialog(IDOK);
}

void Dlg_Options::OnCancel() {
  Empty_Records();
  Items.RemoveAll();
  EndDialog(IDCANCEL);
}
