/*
 * Turns mouse positions over the order picture into a picture number from 1 to 9 and maps that
 * number to a bitmap. Button_Down steps through the band, while Move picks a cell of the strip
 * directly. The caller owns the number and redraws when either returns true. Attach must come
 * first, as without a dialog the measured rectangle is empty and nothing is hit.
 */
#include "dialogs/order_picture.h"

#include <algorithm>

#include "mfc/extension_module.h"

namespace {

constexpr int kStepOnCursor = 685;
constexpr int kStepBackCursor = 686;
constexpr int kSelectionOrderBitmap = 746;
constexpr int kFirstOrderBitmap = 747;  // orders 1 to 8 follow on
constexpr int kFirstPriorityBitmap = 696;
constexpr int kSecondPriorityBitmap = 724;  // orders 2 to 9 follow on

}  // namespace

int Step_Order_Picture(int picture, int step) {
  const int next = picture + step;
  if (next < 1) return 9;
  if (next > 9) return 1;
  return next;
}

int Order_Picture_Bitmap(int picture) {
  picture = std::clamp(picture, 1, 9);
  return picture == 9 ? kSelectionOrderBitmap : kFirstOrderBitmap + picture - 1;
}

// Order 1 has a bitmap apart from the rest; order 2 gives 724 and order 9 gives 731.
int Priority_Order_Picture_Bitmap(int picture) {
  picture = std::clamp(picture, 1, 9);
  return picture == 1 ? kFirstPriorityBitmap : kSecondPriorityBitmap + picture - 2;
}

Order_Picture_Mouse::~Order_Picture_Mouse() {
  if (Back_Cursor) DestroyCursor(Back_Cursor);
  if (On_Cursor) DestroyCursor(On_Cursor);
}

void Order_Picture_Mouse::Attach(CWnd* dialog, int picture_control, Strip strip) {
  Dialog = dialog;
  Control = picture_control;
  Strip_Edge = strip;
}

CRect Order_Picture_Mouse::Picture_Rect() const {
  CRect r(0, 0, 0, 0);
  if (Dialog == nullptr) return r;
  if (CWnd* picture = Dialog->GetDlgItem(Control)) {
    picture->GetWindowRect(&r);
    Dialog->ScreenToClient(&r);
  }
  return r;
}

// Each cursor is loaded on first use and kept in its slot. It is loaded without sharing, so this
// object owns it and destroys it in the destructor; a failed load is tried again next time.
HCURSOR Order_Picture_Mouse::Cursor(int id) {
  HCURSOR& slot = id == kStepBackCursor ? Back_Cursor : On_Cursor;
  if (slot == nullptr)
    slot = static_cast<HCURSOR>(
        LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id), IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE));
  return slot;
}

int Order_Picture_Mouse::Band_Step(CPoint point) const {
  const CRect r = Picture_Rect();
  const bool top_strip = Strip_Edge == Strip::Top;
  // The band keeps 12 pixels clear on the strip's side and 4 on the other, so it never overlaps
  // the strip, which is 10 pixels deep.
  const int upper = r.top + (top_strip ? 12 : 4), lower = r.bottom - (top_strip ? 4 : 12);
  if (!(upper < point.y && point.y < lower)) return 0;
  const int middle = (r.left + r.right) / 2;
  if (r.left + 4 < point.x && point.x <= middle) return -1;
  if (middle < point.x && point.x < r.right - 4) return 1;
  return 0;
}

bool Order_Picture_Mouse::Set_Band_Cursor(CPoint point) {
  const int step = Band_Step(point);
  if (step == 0) return false;
  if (HCURSOR cursor = Cursor(step < 0 ? kStepBackCursor : kStepOnCursor)) ::SetCursor(cursor);
  return true;
}

bool Order_Picture_Mouse::Button_Down(CPoint point, int& picture) {
  if (!Set_Band_Cursor(point)) return false;
  picture = Step_Order_Picture(picture, Band_Step(point));
  return true;
}

void Order_Picture_Mouse::Button_Up(CPoint point) { (void)Set_Band_Cursor(point); }

bool Order_Picture_Mouse::Move(CPoint point, int& picture) {
  // Over the band only the cursor changes, hence false: the picture stays as it was.
  if (Set_Band_Cursor(point)) return false;
  // The strip is nine equal cells, one per order.
  const CRect r = Picture_Rect();
  const int span = r.Width() - 8;
  const bool in_strip = Strip_Edge == Strip::Top ? point.y >= r.top && point.y <= r.top + 10
                                                 : point.y >= r.bottom - 10 && point.y <= r.bottom;
  if (span <= 0 || !in_strip) return false;
  // Adding 0.99 before the cut rounds up to a cell number. With a span of 90, an offset of 25
  // gives 2.5 + 0.99 = 3.49, cell 3. Offsets beyond the ends give numbers outside 1 to 9 and are
  // dropped below.
  const int chosen = static_cast<int>((point.x - (r.left + 4)) * 9.0 / span + 0.99);
  if (chosen < 1 || chosen > 9 || chosen == picture) return false;
  picture = chosen;
  return true;
}
