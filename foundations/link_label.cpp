/*
 * Makes a dialog control behave like a link: Track records whether the pointer is over it and
 * requests a repaint when that changes, and Colour then picks the text colour and font from the
 * recorded state.
 */
#include "foundations/link_label.h"

bool Link_Label::Contains(const CWnd& dialog, CPoint point) const {
  CWnd* label = dialog.GetDlgItem(Label);
  if (label == nullptr) return false;
  CRect rect;
  label->GetWindowRect(&rect);
  dialog.ScreenToClient(&rect);
  return point.x > rect.left && point.x <= rect.right && point.y > rect.top && point.y < rect.bottom;
}

void Link_Label::Track(CWnd& dialog, CPoint point, bool active) {
  const bool hover = active && Contains(dialog, point);
  if (hover == Hover) return;
  Hover = hover;
  if (CWnd* label = dialog.GetDlgItem(Label)) label->Invalidate();
}

void Link_Label::Colour(CWnd& dialog, CDC* dc, CWnd* window, bool active) {
  if (window == nullptr || window->GetDlgCtrlID() != Label || !active) return;
  dc->SetTextColor(Hover ? RGB(0, 0, 255) : RGB(0, 0, 200));
  if (!Hover) return;
  // Created once, on the first hover, from the dialog's font, then reused for later repaints.
  if (Bold_Font.GetSafeHandle() == nullptr) {
    LOGFONTW font{};
    if (CFont* current = dialog.GetFont()) current->GetLogFont(&font);
    font.lfWeight = FW_BOLD;
    Bold_Font.CreateFontIndirect(&font);
  }
  dc->SelectObject(&Bold_Font);
}
