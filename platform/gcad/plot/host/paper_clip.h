// Cutting paths to a rectangle of the paper: what lies outside the plotted window never reaches a driver.
#pragma once

#include "gcad/plot/plot_device.h"

namespace gcad_plot {

struct Clip_Rect {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool Contains(Paper_Point p) const { return p.x >= x1 && p.x <= x2 && p.y >= y1 && p.y <= y2; }
  Clip_Rect Intersect(const Clip_Rect& o) const;
  bool Empty() const { return !(x1 < x2 && y1 < y2); }
};

// Liang-Barsky: the part of segment a-b inside the rectangle, as parameters t0 <= t1; false when none is.
bool Clip_Segment(Paper_Point a, Paper_Point b, const Clip_Rect& r, double& t0, double& t1);

// Whether every point of the path (every arc's whole circle) lies inside the rectangle.
bool Path_Inside(const Path& path, const Clip_Rect& rect);

// The pieces of a stroke that does not lie inside (its caller asked Path_Inside), cut to the rectangle as open
// runs, arcs flattened within tolerance.
Path Clip_Stroke(const Path& path, const Clip_Rect& rect, double tolerance_mm);
// The path itself when it lies inside; else its closed figures cut to the rectangle (arcs flattened within
// tolerance).
Path Clip_Fill(const Path& path, const Clip_Rect& rect, double tolerance_mm);

}  // namespace gcad_plot
