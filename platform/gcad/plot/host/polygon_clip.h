// Cutting paper paths to a polygon: the boundary of a clipped block reference, or everything outside it.
#pragma once

#include <vector>

#include "gcad/plot/plot_device.h"

namespace gcad_plot {

struct Clip_Polygon {
  std::vector<Paper_Point> points;  // a simple polygon, either orientation
  bool inverted = false;            // keep what lies outside rather than inside
  bool Keeps(Paper_Point p) const;
};

// The pieces of a stroke the polygon keeps (arcs flattened within tolerance).
Path Clip_Stroke_To(const Path& path, const Clip_Polygon& clip, double tolerance_mm);
// The area of a fill the polygon keeps, as figures to fill by the even-odd rule; the fill's own figures are taken
// as simple polygons.
Path Clip_Fill_To(const Path& path, const Clip_Polygon& clip, double tolerance_mm);

}  // namespace gcad_plot
