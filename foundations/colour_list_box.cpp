/*
 * Draws a list box whose items have a text colour of their own, and offers two drawing primitives
 * for dialogs. Add_Item and Insert_Item keep the colour in the item's data and DrawItem reads it
 * back, so the item data is not free for other use. Text_Height is measured on creation or at the
 * first draw and then serves to centre the text of each item vertically.
 */
#include "foundations/colour_list_box.h"

#include <cmath>

Paint_Helper G_Paint_Helper;

BEGIN_MESSAGE_MAP(CColorListBox, CListBox)
ON_WM_CREATE()
END_MESSAGE_MAP()

CColorListBox::CColorListBox() : Back_Colour(GetSysColor(COLOR_WINDOW)) {}

void CColorListBox::Measure_Text_Height() {
  CClientDC dc(this);
  CFont* old = dc.SelectObject(GetFont());
  TEXTMETRICW m;
  dc.GetTextMetrics(&m);
  Text_Height = m.tmHeight;
  dc.SelectObject(old);
}

int CColorListBox::OnCreate(LPVOID create) {
  if (CListBox::OnCreate(create) == -1) return -1;
  Measure_Text_Height();
  return 0;
}

int CColorListBox::Add_Item(const CString& text, COLORREF colour) {
  const int index = AddString(text);
  if (index == LB_ERR || index == LB_ERRSPACE) return LB_ERR;
  SetItemData(index, colour);
  return index;
}

int CColorListBox::Insert_Item(int index, const CString& text, COLORREF colour) {
  const int at = InsertString(index, text);
  if (at == LB_ERR || at == LB_ERRSPACE) return LB_ERR;
  SetItemData(at, colour);
  return at;
}

void CColorListBox::Set_Item_Height(double factor) {
  CFont* font = GetFont();
  if (font == nullptr || font->m_hObject == nullptr) return;
  LOGFONTW f;
  font->GetLogFont(&f);
  // lfHeight is negative when it gives the character height, hence the absolute value. A font of
  // -16 with factor 1.5 gives items of 24; one of -8 is raised to 12 first and gives 18.
  const int height = std::max(12, std::abs(static_cast<int>(f.lfHeight)));
  SetItemHeight(0, static_cast<WORD>(static_cast<int>(height * factor)));
}

void CColorListBox::DrawItem(LPDRAWITEMSTRUCT item) {
  CDC* dc = CDC::FromHandle(item->hDC);
  // The item number is -1 when the list is empty; then there is no text to draw, but the focus
  // frame below still is.
  if (static_cast<int>(item->itemID) >= 0 && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
    const int itemHeight = GetItemHeight(0);
    const auto colour = static_cast<COLORREF>(GetItemData(static_cast<int>(item->itemID)));
    const bool enabled = IsWindowEnabled();
    COLORREF text = enabled ? colour : RGB(128, 128, 128);
    COLORREF back = Back_Colour;
    // A disabled list stays grey even on its selected item.
    if (enabled && (item->itemState & ODS_SELECTED)) {
      text = GetSysColor(COLOR_HIGHLIGHTTEXT);
      back = GetSysColor(COLOR_HIGHLIGHT);
    }
    // A list box taken over from a dialog template gets no WM_CREATE here, so the height may still
    // be unmeasured.
    if (Text_Height == 0) Measure_Text_Height();
    const COLORREF oldText = dc->SetTextColor(text), oldBack = dc->SetBkColor(back);
    const CRect r(item->rcItem);
    CString label;
    GetText(static_cast<int>(item->itemID), label);
    const int y = r.top + std::max(0, (itemHeight - Text_Height) / 2);
    dc->ExtTextOut(r.left, y, ETO_OPAQUE, &r, label);
    // Below the last item the list shows its own background.
    const CRect below(r.left, r.top + GetCount() * itemHeight, r.right, 1000);
    if (!below.IsRectEmpty()) dc->FillSolidRect(&below, Back_Colour);
    dc->SetTextColor(oldText);
    dc->SetBkColor(oldBack);
  }
  if (item->itemAction & ODA_FOCUS) dc->DrawFocusRect(&item->rcItem);
}

// Calling all items equal gives a sorted list no order of its own to apply.
int CColorListBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }

void Paint_Helper::Draw_Rect_Outline(CDC* dc, double x1, double x2, double y1, double y2, int width, BYTE red,
                                     BYTE green, BYTE blue) const {
  CPen pen(PS_SOLID, width, RGB(red, green, blue));
  CPen* old = dc->SelectObject(&pen);
  const int l = static_cast<int>(x1), r = static_cast<int>(x2), t = static_cast<int>(y1), b = static_cast<int>(y2);
  dc->MoveTo(l, b);
  dc->LineTo(r, b);
  dc->LineTo(r, t);
  dc->LineTo(l, t);
  dc->LineTo(l, b);
  // The pen must be out of the device context before its destructor deletes it.
  dc->SelectObject(old);
}

CRect Paint_Helper::Draw_Point_Text(CDC* dc, CPoint centre, int size, const CString& text) const {
  CFont font;
  font.CreatePointFont(size, L"宋体", dc);
  CFont* old = dc->SelectObject(&font);
  CRect measured(0, 0, 0, 0);
  // DT_CALCRECT only measures and draws nothing. A text of 40 by 12 centred on (100, 50) then gets
  // the rectangle (80, 44) to (120, 56).
  dc->DrawText(text, &measured, DT_CALCRECT | DT_SINGLELINE);
  const int w = measured.Width(), h = measured.Height();
  CRect r(centre.x - w / 2, centre.y - h / 2, centre.x + w / 2, centre.y + h / 2);
  dc->DrawText(text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  dc->SelectObject(old);
  return r;
}
