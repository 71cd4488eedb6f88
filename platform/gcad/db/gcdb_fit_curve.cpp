/*
 * Draws a smooth curve through the given points: each span between neighbours is cut into straight
 * pieces of a centripetal Catmull-Rom spline.
 */
#include "gcad/db/gcdb_fit_curve.h"

#include <cmath>

namespace gcdb_curve {
namespace {

GcGePoint3d Mix(const GcGePoint3d& a, const GcGePoint3d& b, double from, double to, double t) {
  const double f = (t - from) / (to - from);
  return a + (b - a) * f;
}

}  // namespace

std::vector<GcGePoint3d> Through(const std::vector<GcGePoint3d>& p, int pieces) {
  // Points that repeat the one before them make no span.
  std::vector<GcGePoint3d> q;
  // A zero chord would give two equal knots and make Mix divide by zero.
  for (const GcGePoint3d& point : p)
    if (q.empty() || q.back().distanceTo(point) > 0) q.push_back(point);
  if (q.size() < 3) return q;
  std::vector<GcGePoint3d> out = {q[0]};
  for (std::size_t i = 0; i + 1 < q.size(); ++i) {
    const GcGePoint3d& p1 = q[i];
    const GcGePoint3d& p2 = q[i + 1];
    // End spans lack an outer neighbour, so one is mirrored: p1 = (0,0,0) and p2 = (4,0,0) give p0
    // = (-4,0,0).
    const GcGePoint3d p0 = i > 0 ? q[i - 1] : p1 + (p1 - p2);
    const GcGePoint3d p3 = i + 2 < q.size() ? q[i + 2] : p2 + (p2 - p1);
    // Knots spaced by the square roots of the chords.
    const double t0 = 0, t1 = t0 + std::sqrt(p0.distanceTo(p1)), t2 = t1 + std::sqrt(p1.distanceTo(p2)),
                 t3 = t2 + std::sqrt(p2.distanceTo(p3));
    for (int k = 1; k <= pieces; ++k) {
      // Adding p2 itself makes the curve hit the point exactly, free of rounding.
      if (k == pieces) {
        out.push_back(p2);
        break;
      }
      const double t = t1 + (t2 - t1) * k / pieces;
      // Each round blends neighbouring results until one point is left: three, then two, then one.
      const GcGePoint3d a1 = Mix(p0, p1, t0, t1, t), a2 = Mix(p1, p2, t1, t2, t), a3 = Mix(p2, p3, t2, t3, t);
      const GcGePoint3d b1 = Mix(a1, a2, t0, t2, t), b2 = Mix(a2, a3, t1, t3, t);
      out.push_back(Mix(b1, b2, t1, t2, t));
    }
  }
  return out;
}

}  // namespace gcdb_curve
