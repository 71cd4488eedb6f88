// Polylines with widths as the host draws them: filled bands, tapered and bent along arcs, mitred at corners.
#pragma once

#include <vector>

#include "gcad/ge/gcge.h"

class GcGiWorldDraw;

namespace gcdb_wide {

// A polyline vertex in its plane with the widths of the segment that starts at it.
struct Wide_Vertex {
  GcGePoint2d point;
  double bulge = 0, start = 0, end = 0;
};

// A mitre reaching further from its vertex than this many half widths is bevelled instead: the corner of a
// polyline that doubles back on itself would otherwise shoot a spike across the sheet.
constexpr double kMitreLimit = 10.0;

bool Any_Width(const std::vector<Wide_Vertex>& vertices);

// Each segment with a width is a filled band (tapered from its start to its end width, arcs bent with it);
// neighbouring bands meet in a mitre, their outer edges run on to where they cross. A segment without width is
// a line. Points are in the plane of toWorld at elevation z.
void Draw_Wide(GcGiWorldDraw* wd, const GcGeMatrix3d& toWorld, double z, const std::vector<Wide_Vertex>& vertices,
               bool closed);

}  // namespace gcdb_wide
