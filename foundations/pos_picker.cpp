/*
 * Lays out, places and paints a popup with a title strip above a 3 x 3 grid, one cell for each
 * position code 0 to 8. Place_At_Cursor first runs Layout_Items, which fills the record lists and
 * sets Width and Height, then moves the window. OnPaint draws from those records and their hovered
 * and selected flags, and OnOK reads the selected code back from them into Current.
 */
#include "foundations/pos_picker.h"

#include <cmath>
#include <cstdlib>

#include "core/monitor.h"

namespace {

constexpr int kMargin = 1;
constexpr int kGap = 1;
constexpr int kFontItem = 229;
constexpr COLORREF kGrey = RGB(100, 100, 100);
constexpr COLORREF kRed = RGB(255, 0, 0);

// Column and row of each position code's cell.
constexpr int kCell[9][2] = {{1, 1}, {0, 2}, {0, 0}, {2, 2}, {2, 0}, {1, 0}, {1, 2}, {0, 1}, {2, 1}};

// Drawing scale from the font of one dialog item, with a height of 12 as 1: a height of -18 gives
// 1.5. A missing item, no font or a smaller height gives 1, so the pen is at least one pixel wide.
double Paint_Scale(CWnd& window) {
  double s = 1;
  if (CWnd* label = window.GetDlgItem(kFontItem))
    if (auto font = reinterpret_cast<HFONT>(label->SendMessage(WM_GETFONT))) {
      LOGFONTW f;
      ::GetObjectW(font, sizeof f, &f);
      s = std::abs(static_cast<int>(f.lfHeight)) / 12.0;
    }
  return s < 1 ? 1 : s;
}

}  // namespace

BEGIN_MESSAGE_MAP(Dlg_Pos_Select, Dlg_Options)
ON_WM_PAINT()
END_MESSAGE_MAP()

Dlg_Pos_Select::Dlg_Pos_Select(CWnd* parent) : Dlg_Options(parent) {}
Dlg_Pos_Select::~Dlg_Pos_Select() = default;

CString Position_Name(int position) {
  static const wchar_t* const kNames[] = {L"左 下", L"左 上", L"右 下", L"右 上",
                                          L"上 中", L"下 中", L"左 中", L"右 中"};
  return position >= 1 && position <= 8 ? CString(kNames[position - 1]) : CString(L"不生成");
}

void Dlg_Pos_Select::Layout_Items() {
  Empty_Records();
  const int h = Make_Fonts();
  // With h at 12, R is 20 and a is 30: the window is 90 + 2 + 2 = 94 wide and 90 + 2 + 1 + 20 + 2
  // = 115 high, and the grid starts at y 22.
  const int R = static_cast<int>(h / 12.0 * 20);
  const int a = static_cast<int>(h / 12.0 * 30);
  Width = 3 * a + 2 * kMargin + 2;
  Height = 3 * a + 2 * kMargin + kGap + R + 2;
  Cell_Records_.push_back({kMargin, kMargin, 3 * a, R});
  const int x0 = kMargin, y0 = kMargin + kGap + R;
  for (int code = 0; code < 9; ++code) {
    Picker_Item item;
    item.left = x0 + kCell[code][0] * a;
    item.top = y0 + kCell[code][1] * a;
    item.width = item.height = a;
    item.selected = code == Current;
    item.value = code;
    Item_Records_.push_back(item);
  }
}

void Dlg_Pos_Select::Place_At_Cursor() {
  Layout_Items();
  CPoint cursor;
  GetCursorPos(&cursor);
  CRect r(cursor.x - Width / 2, cursor.y - Height / 2, cursor.x + Width / 2, 0);
  r.bottom = r.top + Height;
  Clamp_To_Cursor_Monitor(r.left, r.top, r.right, r.bottom);
  // The size comes from Width and Height, not from the rectangle: for an odd Width the two halves
  // above add up to one pixel less.
  MoveWindow(r.left, r.top, Width, Height, TRUE);
}

void Dlg_Pos_Select::OnPaint() {
  CPaintDC dc(this);
  CFont* old = dc.SelectObject(&Normal_Font);
  dc.SetBkMode(TRANSPARENT);
  Paint_Title(dc);
  const double s = Paint_Scale(*this);
  CPen pen(PS_SOLID, static_cast<int>(s), kGrey);
  CPen* old_pen = dc.SelectObject(&pen);
  for (const Picker_Item& item : Item_Records_) {
    CRect r(item.left, item.top, item.left + item.width, item.top + item.height);
    dc.FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
    const int code = static_cast<int>(item.value);
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    if (code == 0) {
      dc.SelectObject(item.hovered || item.selected ? &Bold_Font : &Normal_Font);
      dc.SetTextColor(item.hovered ? kRed : GetSysColor(COLOR_CAPTIONTEXT));
      dc.DrawText(L"无", &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      continue;
    }
    const bool full = item.hovered || item.selected;
    // A cell neither hovered nor selected gets a smaller block: 10 becomes 7 and 6 becomes 4,
    // before scaling.
    auto size = [&](int v) { return full ? v : static_cast<int>(v * 0.7); };
    CRect block;
    if (code <= 4) {
      // Codes 1 to 4 draw a frame corner as two lines from the cell's centre, with the block on
      // the outer side of the horizontal one. For code 1 the lines run right and up, a bottom left
      // corner, and the block lies below it, to the right of the centre.
      const bool right = code == 1 || code == 2, up = code == 1 || code == 3;
      dc.MoveTo(cx, cy);
      dc.LineTo(right ? r.right : r.left, cy);
      dc.MoveTo(cx, cy);
      dc.LineTo(cx, up ? r.top : r.bottom);
      const int w = size(10) * (right ? 1 : -1), v = size(6) * (code == 1 || code == 3 ? 1 : -1);
      const int ex = static_cast<int>(cx + w * s), ey = static_cast<int>(cy + v * s);
      block = CRect(std::min(cx, ex), std::min(cy, ey), std::max(cx, ex), std::max(cy, ey));
    } else if (code <= 6) {
      dc.MoveTo(r.left, cy);
      dc.LineTo(r.right, cy);
      const int W = static_cast<int>(size(10) * s), V = static_cast<int>(size(6) * s);
      block = code == 5 ? CRect(cx - W / 2, cy - V, cx - W / 2 + W, cy) : CRect(cx - W / 2, cy, cx - W / 2 + W, cy + V);
    } else {
      dc.MoveTo(cx, r.top);
      dc.LineTo(cx, r.bottom);
      const int W = static_cast<int>(size(6) * s), V = static_cast<int>(size(10) * s);
      block = code == 7 ? CRect(cx - W, cy - V / 2, cx, cy - V / 2 + V) : CRect(cx, cy - V / 2, cx + W, cy - V / 2 + V);
    }
    dc.FillSolidRect(&block, item.hovered ? kRed : item.selected ? RGB(0, 0, 0) : kGrey);
  }
  dc.SelectObject(old_pen);
  dc.SelectObject(old);
}

void Dlg_Pos_Select::OnOK() {
  for (const Picker_Item& item : Item_Records_)
    if (item.selected) {
      Current = static_cast<int>(item.value);
      break;
    }
  Empty_Records();
  EndDialog(IDOK);
}
