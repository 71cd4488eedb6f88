// A label drawn as a link: dark blue, and bright blue in bold while the mouse is over it.
#pragma once

#include "mfc/afx_gdi.h"
#include "mfc/afx_window.h"

class Link_Label {
 public:
  explicit Link_Label(int label_id) : Label(label_id) {}

  int Id() const { return Label; }
  bool Hovered() const { return Hover; }
  // Whether the dialog's client point lies on the label.
  bool Contains(const CWnd& dialog, CPoint point) const;
  // Follows the mouse; the label is repainted when its hover state changes. An inactive label is never hovered.
  void Track(CWnd& dialog, CPoint point, bool active = true);
  // Called from the dialog's WM_CTLCOLOR for every control: colours the label's text while it is active.
  void Colour(CWnd& dialog, CDC* dc, CWnd* window, bool active = true);

 private:
  int Label;
  bool Hover = false;
  CFont Bold_Font;
};
