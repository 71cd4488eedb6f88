// CPoint, CSize and CRect: the MFC value types over POINT, SIZE and RECT.
#pragma once

#include <utility>

#include "gdi/wingdi.h"

// Adds constructors, arithmetic and comparison to the plain SIZE, POINT and RECT structures and no
// data of its own, so the values can go straight to API calls. Subtracting two points gives a
// size, and adding a size to a point gives a point. A rectangle is stored as given, even with its
// edges reversed, until NormalizeRect is called.
class CSize : public SIZE {
 public:
  CSize() = default;
  CSize(int x, int y) { cx = x, cy = y; }
  CSize(SIZE s) : SIZE(s) {}
  bool operator==(const CSize& o) const { return cx == o.cx && cy == o.cy; }
};

class CPoint : public POINT {
 public:
  CPoint() = default;
  CPoint(int px, int py) { x = px, y = py; }
  CPoint(POINT p) : POINT(p) {}
  // From a mouse message's LPARAM: signed 16-bit client coordinates.
  explicit CPoint(LPARAM lp) { x = static_cast<short>(lp & 0xffff), y = static_cast<short>((lp >> 16) & 0xffff); }
  void Offset(int dx, int dy) { x += dx, y += dy; }
  bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
  CPoint operator+(CSize s) const { return {static_cast<int>(x + s.cx), static_cast<int>(y + s.cy)}; }
  CPoint operator-(CSize s) const { return {static_cast<int>(x - s.cx), static_cast<int>(y - s.cy)}; }
  CSize operator-(CPoint p) const { return {static_cast<int>(x - p.x), static_cast<int>(y - p.y)}; }
};

class CRect : public RECT {
 public:
  CRect() = default;
  CRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
  CRect(const RECT& r) : RECT(r) {}
  CRect(POINT p, SIZE s) { left = p.x, top = p.y, right = p.x + s.cx, bottom = p.y + s.cy; }
  // Negative when the edges are reversed.
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return {Width(), Height()}; }
  CPoint TopLeft() const { return {static_cast<int>(left), static_cast<int>(top)}; }
  CPoint BottomRight() const { return {static_cast<int>(right), static_cast<int>(bottom)}; }
  // The division rounds toward zero: edges 0 and 5 give 2, edges -3 and 0 give -1.
  CPoint CenterPoint() const { return {static_cast<int>((left + right) / 2), static_cast<int>((top + bottom) / 2)}; }
  // Reversed edges count as empty too. A rectangle 5, 5, 5, 9 is empty but not null.
  bool IsRectEmpty() const { return right <= left || bottom <= top; }
  bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  // Points on the left and top edges are inside, those on the right and bottom edges are not.
  BOOL PtInRect(POINT p) const { return ::PtInRect(this, p); }
  void SetRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
  void SetRectEmpty() { left = top = right = bottom = 0; }
  void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
  void OffsetRect(POINT p) { ::OffsetRect(this, p.x, p.y); }
  // Each side moves, so a width of 10 inflated by 3 becomes 16.
  void InflateRect(int dx, int dy) { ::InflateRect(this, dx, dy); }
  void DeflateRect(int dx, int dy) { ::InflateRect(this, -dx, -dy); }
  void NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
  }
  // Shifts by the distance to the new corner and so keeps the size: edges 10 and 30 moved to x =
  // 50 become 50 and 70.
  void MoveToXY(int x, int y) { ::OffsetRect(this, x - left, y - top); }
  // Without an overlap the result is FALSE and this rectangle becomes empty.
  BOOL IntersectRect(const RECT* a, const RECT* b) { return ::IntersectRect(this, a, b); }
  BOOL UnionRect(const RECT* a, const RECT* b) { return ::UnionRect(this, a, b); }
  operator RECT*() { return this; }
  operator const RECT*() const { return this; }
  bool operator==(const RECT& o) const { return ::EqualRect(this, &o); }
};
