/*
 * Draws the owner-drawn buttons and a stretched picture. The two button classes share one hover
 * state: a mouse move sets Hover and normally takes the mouse capture, so the button also hears
 * the move that leaves it and can clear the state. A change of Hover invalidates the control, and
 * DrawItem then picks edge, icon and colours from Hover and the item state. The icons and cursor
 * belong to the button and are destroyed on replacement or with it.
 */
#include "foundations/pic_button.h"

#include "mfc/extension_module.h"

BEGIN_MESSAGE_MAP(Hover_Button, CButton)
ON_WM_MOUSEMOVE()
ON_WM_KILLFOCUS()
ON_WM_CAPTURECHANGED()
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

Hover_Button::~Hover_Button() {
  if (Cursor) DestroyCursor(Cursor);
  Release_Icons();
}

// With normal 0 both members hold one handle, which the comparison keeps from being destroyed
// twice.
void Hover_Button::Release_Icons() {
  // The icons were loaded for this button alone: they go with it.
  if (Normal_Icon && Normal_Icon != Hover_Icon) DestroyIcon(Normal_Icon);
  if (Hover_Icon) DestroyIcon(Hover_Icon);
  Normal_Icon = Hover_Icon = nullptr;
}

void Hover_Button::PreSubclassWindow() {
  // The button type is a number in the low style bits; OR-ing gives owner draw from both push
  // button types, as 0 | 11 and 1 | 11 are 11.
  SetButtonStyle(GetStyle() | BS_OWNERDRAW, TRUE);
  CButton::PreSubclassWindow();
}

// Needs the attached window, whose height decides the size: 32 stays 32 on a button 32 high and
// becomes 64 on one 33 high. The final size must fit a BYTE, so 255 at most.
void Hover_Button::Set_Icons(WORD hover, WORD normal, int size) {
  CRect outer;
  GetWindowRect(&outer);
  if (outer.Height() > 32) size *= 2;
  Icon_Height = Icon_Width = static_cast<BYTE>(size);
  Release_Icons();
  HINSTANCE resources = AfxGetResourceHandle();
  Hover_Icon =
      static_cast<HICON>(LoadImageW(resources, MAKEINTRESOURCEW(hover), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
  Normal_Icon = normal == 0 ? Hover_Icon
                            : static_cast<HICON>(LoadImageW(resources, MAKEINTRESOURCEW(normal), IMAGE_ICON, size, size,
                                                            LR_DEFAULTCOLOR));
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// The old cursor is gone even when the new one fails to load; OnSetCursor then falls back to the
// default handling.
bool Hover_Button::Set_Cursor(int cursor) {
  if (Cursor) DestroyCursor(Cursor);
  Cursor = nullptr;
  if (cursor == -1) return true;
  Cursor = static_cast<HCURSOR>(LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(cursor), IMAGE_CURSOR, 0, 0,
                                           LR_DEFAULTSIZE | LR_DEFAULTCOLOR));
  return Cursor != nullptr;
}

// The capture is given up only when this button holds it, so that one button's check or capture notice
// never takes the capture from another window.
void Hover_Button::Release_Capture_If_Held() {
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
}

void Hover_Button::OnMouseMove(UINT flags, CPoint point) {
  CButton::OnMouseMove(flags, point);
  // Dragging into a button does not light it.
  if ((flags & MK_LBUTTON) && Hover == 0) return;
  if (::GetCapture() != m_hWnd) {
    // No light while no window of this thread is active, as when another program is in front.
    if (::GetActiveWindow() != nullptr && GetOwner() != nullptr) {
      Hover = 1;
      if (!No_Capture) SetCapture();
      Invalidate();
    }
    return;
  }
  CRect client;
  GetClientRect(&client);
  if (client.PtInRect(point)) return;
  if (Hover == 1) {
    // Cleared before the capture is released, because the release sends WM_CAPTURECHANGED and
    // OnCaptureChanged acts on a Hover of 1.
    Hover = 0;
    Invalidate();
  }
  // With the left button down the capture stays, since the pressed button control still needs it
  // to follow the release.
  if (!(flags & MK_LBUTTON)) Release_Capture_If_Held();
}

// Works from the real cursor position, not from a message, so the owner can light or clear the
// button when it received no move itself.
void Hover_Button::Check_Hover() {
  CPoint p;
  GetCursorPos(&p);
  ScreenToClient(&p);
  CRect client;
  GetClientRect(&client);
  if (client.PtInRect(p)) {
    SetCapture();
    if (Hover == 0) {
      Hover = 1;
      Invalidate();
    }
    return;
  }
  if (Hover == 1) {
    Hover = 0;
    Invalidate();
  }
  Release_Capture_If_Held();
}

void Hover_Button::OnKillFocus(CWnd* next) {
  CButton::OnKillFocus(next);
  if (Hover == 1) {
    Hover = 0;
    Invalidate();
  }
}

void Hover_Button::OnCaptureChanged(CWnd* next) {
  if (Hover == 1) {
    Release_Capture_If_Held();
    Invalidate();
  }
  CButton::OnCaptureChanged(next);
}

BOOL Hover_Button::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
  if (Cursor == nullptr) return CButton::OnSetCursor(window, hitTest, message);
  ::SetCursor(Cursor);
  return TRUE;
}

void Hover_Button::Draw_Edge(CDC& dc, const CRect& r, bool sunken) {
  CPen highlight(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  CPen shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  CPen* old = dc.SelectObject(sunken ? &shadow : &highlight);
  // LineTo leaves out its end point: in a 10 by 10 rectangle at 0, 0 this stroke covers the top up
  // to x = 9, and the second one stops at y = 1 on the right.
  dc.MoveTo(r.left, r.bottom - 1);
  dc.LineTo(r.left, r.top);
  dc.LineTo(r.right, r.top);
  dc.SelectObject(sunken ? &highlight : &shadow);
  dc.MoveTo(r.left, r.bottom - 1);
  dc.LineTo(r.right - 1, r.bottom - 1);
  dc.LineTo(r.right - 1, r.top);
  dc.SelectObject(old);
}

void Hover_Button::Draw_Icon(CDC& dc, int left, int top, const CRect& item, bool pressed, bool disabled) const {
  if (pressed) ++left, ++top;
  HICON icon = (Hover == 1 || pressed) ? Hover_Icon : Normal_Icon;
  if (icon == nullptr) return;
  dc.DrawState(CPoint(left, top), CSize(item.right - left, item.bottom - top), icon,
               disabled ? DSS_DISABLED : DSS_NORMAL);
}

void Ico_Button::DrawItem(LPDRAWITEMSTRUCT item) {
  CDC* dc = CDC::FromHandle(item->hDC);
  const CRect r(item->rcItem);
  const bool pressed = item->itemState & ODS_SELECTED, disabled = item->itemState & ODS_DISABLED;
  dc->FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
  if (pressed)
    Draw_Edge(*dc, r, true);
  else if (Hover == 1)
    Draw_Edge(*dc, r, false);
  if (Hover_Icon == nullptr) return;
  Draw_Icon(*dc, r.left + (r.Width() - Icon_Width) / 2, r.top + (r.Height() - Icon_Height) / 2, r, pressed, disabled);
}

// Lit and unlit colours start out equal, so hovering shows only in edge and icon until a setter
// changes them.
Pic_Button::Pic_Button()
    : Hover_Text_Colour(GetSysColor(COLOR_BTNTEXT)),
      Back_Colour(GetSysColor(COLOR_BTNFACE)),
      Hover_Back_Colour(GetSysColor(COLOR_BTNFACE)) {}

void Pic_Button::Set_Frame(bool flag) {
  Frame = flag;
  Invalidate();
}

// Only redraw 1 repaints; with 0 the colour waits for the next drawing. The two setters below work
// alike.
void Pic_Button::Set_Back_Colour(COLORREF colour, int redraw) {
  Back_Colour = colour;
  if (redraw == 1) Invalidate();
}

void Pic_Button::Set_Hover_Back_Colour(COLORREF colour, int redraw) {
  Hover_Back_Colour = colour;
  if (redraw == 1) Invalidate();
}

void Pic_Button::Set_Hover_Text_Colour(COLORREF colour, int redraw) {
  Hover_Text_Colour = colour;
  if (redraw == 1) Invalidate();
}

void Pic_Button::DrawItem(LPDRAWITEMSTRUCT item) {
  CDC* dc = CDC::FromHandle(item->hDC);
  const CRect r(item->rcItem);
  const bool pressed = item->itemState & ODS_SELECTED, disabled = item->itemState & ODS_DISABLED;
  const bool lit = Hover == 1 || pressed;
  const COLORREF fill = lit ? Hover_Back_Colour : Back_Colour;
  dc->FillSolidRect(&r, fill);
  if (pressed) {
    Draw_Edge(*dc, r, true);
  } else if (Hover == 1) {
    Draw_Edge(*dc, r, false);
  } else if (Frame) {
    CPen blue(PS_SOLID, 1, RGB(0, 0, 200));
    CPen* old = dc->SelectObject(&blue);
    dc->MoveTo(r.left, r.bottom - 1);
    dc->LineTo(r.left, r.top);
    dc->LineTo(r.right, r.top);
    dc->MoveTo(r.left, r.bottom - 1);
    dc->LineTo(r.right - 1, r.bottom - 1);
    dc->LineTo(r.right - 1, r.top - 1);
    dc->SelectObject(old);
  }
  const CString caption = GetWindowTextString();
  CRect text = r;
  if (Hover_Icon) {
    if (caption.IsEmpty()) {
      Draw_Icon(*dc, r.left + (r.Width() - Icon_Width) / 2, r.top + (r.Height() - Icon_Height) / 2, r, pressed,
                disabled);
    } else {
      // Centred in the square of the button's height at its left end; the caption starts 2 pixels after it.
      const int top = r.top + (r.Height() - Icon_Height) / 2;
      const int left = r.left + (r.Height() - Icon_Width) / 2;
      Draw_Icon(*dc, left, top, r, pressed, disabled);
      // Height 40 with a 32-pixel icon, r at 0, 0: top is 4, so the caption area starts at 40 - 4
      // + 2 = 38, 2 after the icon's end at 36.
      text.left += r.bottom - top + 2;
    }
  }
  if (caption.IsEmpty()) return;
  if (pressed) text.OffsetRect(1, 1);
  dc->SetTextColor(lit ? Hover_Text_Colour : GetSysColor(COLOR_BTNTEXT));
  dc->SetBkColor(fill);
  // DT_CALCRECT draws nothing and grows this empty rectangle to the caption's size, from which the
  // text is centred.
  CRect measured(text.left, text.top, text.left, text.top);
  dc->DrawText(caption, &measured, DT_CALCRECT | DT_SINGLELINE);
  const int x = text.left + (text.Width() - measured.Width()) / 2,
            y = text.top + (text.Height() - measured.Height()) / 2;
  dc->DrawState(CPoint(x, y), measured.Size(), caption, disabled ? DSS_DISABLED : DSS_NORMAL, TRUE, 0);
}

void Pic_Ctrl::PreSubclassWindow() {
  // The static types are values and not single flags, so the whole type field is cleared before
  // owner draw is set.
  ModifyStyle(SS_TYPEMASK, SS_OWNERDRAW);
  CStatic::PreSubclassWindow();
}

void Pic_Ctrl::Set_Bitmap(int bitmap) {
  Bitmap = bitmap;
  Invalidate();
}

void Pic_Ctrl::DrawItem(LPDRAWITEMSTRUCT item) {
  if (Bitmap == 0) return;
  CBitmap picture;
  if (!picture.LoadBitmap(static_cast<UINT>(Bitmap))) return;
  BITMAP size;
  picture.GetBitmap(&size);
  CDC* dc = CDC::FromHandle(item->hDC);
  CDC memory;
  memory.CreateCompatibleDC(dc);
  CBitmap* old = memory.SelectObject(&picture);
  CRect client;
  GetClientRect(&client);
  dc->SetStretchBltMode(COLORONCOLOR);
  dc->StretchBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, size.bmWidth, size.bmHeight, SRCCOPY);
  // The bitmap must be out of the memory context before it is destroyed.
  memory.SelectObject(old);
}
