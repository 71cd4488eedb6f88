// The line that halves a set of frames along its longer side, for the searches that divide and recurse.
#pragma once

#include <algorithm>

#include "gcad/ge/gcge.h"

struct Frame_Split {
  bool by_x = true;
  double middle = 0;

  double Coordinate(const GcGePoint2d& p) const { return by_x ? p.x : p.y; }
  // -1 wholly before the line, 1 wholly after it, 0 on it.
  int Side_Of(const GcGePoint2d& a, const GcGePoint2d& b) const {
    if (Coordinate(a) < middle && Coordinate(b) < middle) return -1;
    if (Coordinate(a) > middle && Coordinate(b) > middle) return 1;
    return 0;
  }
};

// Halves the box around the frames' corners across its longer side; frames is a non-empty range of
// pointers (plain or owning) to records with Min_Corner and Max_Corner.
template <typename Frames>
Frame_Split Split_Of(const Frames& frames) {
  const auto& first = *frames.begin();
  double x0 = first->Min_Corner.x, x1 = x0, y0 = first->Min_Corner.y, y1 = y0;
  for (const auto& f : frames) {
    for (const GcGePoint2d& p : {f->Min_Corner, f->Max_Corner}) {
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
    }
  }
  Frame_Split split;
  split.by_x = x1 - x0 > y1 - y0;
  split.middle = split.by_x ? (x0 + x1) / 2 : (y0 + y1) / 2;
  return split;
}
