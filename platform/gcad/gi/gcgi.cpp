/*
 * Fallback drawing for a context that offers only the basic primitives: filled loops go out as one
 * polygon each, and a polyline as a line or a four-cornered band per segment. Points are worked
 * out in the polyline's plane and taken to world coordinates just before each call. A false from a
 * primitive stops the drawing at once and is passed on.
 */
#include "gcad/gi/gcgi.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gcad/db/gcdb_entities.h"

bool GcGiWorldGeometry::polyPolygon(const std::vector<std::vector<GcGePoint3d>>& loops) {
  for (const auto& loop : loops)
    if (loop.size() >= 2 && !polygon(static_cast<std::uint32_t>(loop.size()), loop.data())) return false;
  return true;
}

bool GcGiWorldGeometry::pline(const GcDbPolyline& source, Gc::UInt32 fromIndex, Gc::UInt32 numSegs) {
  const unsigned int n = source.numVerts();
  // Closing adds the segment from the last vertex to the first: 4 vertices give 4 segments closed,
  // 3 open. Zero is handled apart because the unsigned n - 1 would wrap.
  const unsigned int segments = source.isClosed() ? n : (n == 0 ? 0 : n - 1);
  const unsigned int last = numSegs == 0 ? segments : std::min(segments, fromIndex + numSegs);
  const GcGeMatrix3d to_world = source.Plane_To_World();
  const double z = source.elevation();
  for (unsigned int i = fromIndex; i < last; ++i) {
    GcGePoint2d a, b;
    double start = 0, end = 0;
    (void)source.getPointAt(i, a);
    (void)source.getPointAt((i + 1) % n, b);
    (void)source.getWidthsAt(i, start, end);
    if (start <= 0 && end <= 0) {
      const GcGePoint3d line[2] = {to_world * GcGePoint3d(a.x, a.y, z), to_world * GcGePoint3d(b.x, b.y, z)};
      if (!polyline(2, line)) return false;
      continue;
    }
    const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    if (length <= 0) continue;
    // Half widths across the segment, in the polyline's plane.
    const double nx = -dy / length, ny = dx / length;
    // Up one side and back down the other, so the outline does not cross itself: from (0,0) to
    // (10,0) with widths 2 and 4 the corners are (0,1), (10,2), (10,-2), (0,-1).
    const GcGePoint3d band[4] = {
        to_world * GcGePoint3d(a.x + nx * start / 2, a.y + ny * start / 2, z),
        to_world * GcGePoint3d(b.x + nx * end / 2, b.y + ny * end / 2, z),
        to_world * GcGePoint3d(b.x - nx * end / 2, b.y - ny * end / 2, z),
        to_world * GcGePoint3d(a.x - nx * start / 2, a.y - ny * start / 2, z),
    };
    if (!polygon(4, band)) return false;
  }
  return true;
}
