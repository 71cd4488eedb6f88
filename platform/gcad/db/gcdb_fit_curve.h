// A smooth curve through points, as leaders drawn as splines run through their vertices: a cubic in each span
// between two points (centripetal Catmull-Rom, so no span loops or cusps), flattened to a polyline.
#pragma once

#include <vector>

#include "gcad/ge/gcge.h"

namespace gcdb_curve {

// The curve through `points` in `pieces` straight pieces a span; it passes through every point, and its end
// spans run on as if the points went on in a straight line.
std::vector<GcGePoint3d> Through(const std::vector<GcGePoint3d>& points, int pieces = 16);

}  // namespace gcdb_curve
