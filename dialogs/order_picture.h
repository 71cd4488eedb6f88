// The order picture as the mouse works it: the band steps back over its left half and on over its right half,
// the strip along its top (or, in the older batch dialog, its bottom) edge chooses one of the nine pictures
// directly.
#pragma once

#include "mfc/afx_window.h"

// The order picture one step on (+1) or back (-1), 9 and 1 wrapping round.
int Step_Order_Picture(int picture, int step);
// The bitmap that shows an order picture (clamped to 1..9).
int Order_Picture_Bitmap(int picture);
// The bitmap of an order picture when the frames go by priority and drawing number first.
int Priority_Order_Picture_Bitmap(int picture);

class Order_Picture_Mouse {
 public:
  Order_Picture_Mouse() = default;
  ~Order_Picture_Mouse();
  Order_Picture_Mouse(const Order_Picture_Mouse&) = delete;
  Order_Picture_Mouse& operator=(const Order_Picture_Mouse&) = delete;

  // Where the strip of nine cells runs; the band takes the rest of the picture but for a small edge.
  enum class Strip { Top, Bottom };
  // The dialog whose picture control is measured, in the dialog's client coordinates.
  void Attach(CWnd* dialog, int picture_control, Strip strip = Strip::Top);
  // Each takes the mouse in client coordinates; true when the picture changed.
  bool Button_Down(CPoint point, int& picture);
  void Button_Up(CPoint point);
  bool Move(CPoint point, int& picture);

 private:
  CRect Picture_Rect() const;
  // -1 over the left half of the picture's band, +1 over the right half, 0 elsewhere.
  int Band_Step(CPoint point) const;
  // The arrow cursor of the half of the band under the point; false outside the band.
  bool Set_Band_Cursor(CPoint point);
  HCURSOR Cursor(int id);

  CWnd* Dialog = nullptr;
  int Control = 0;
  Strip Strip_Edge = Strip::Top;
  HCURSOR Back_Cursor = nullptr;  // 686
  HCURSOR On_Cursor = nullptr;    // 685
};
