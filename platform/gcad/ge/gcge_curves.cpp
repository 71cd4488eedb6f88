/*
 * Does the numeric work behind arcs, ellipses and splines: boxes, sample points, segment counts
 * and lengths. Arcs are described by a centre, two axis vectors, a start parameter and a
 * counter-clockwise sweep, and angles are first brought into one turn so that arcs crossing zero
 * need no special case. Splines are checked for validity, then evaluated point by point to form a
 * polyline. The functions keep no state between calls.
 */
#include "gcad/ge/gcge.h"

namespace gcge {

double Normalize_Angle(double a) {
  a = std::fmod(a, kTwoPi);
  if (a < 0) a += kTwoPi;
  // Adding a full turn to a tiny negative such as -1e-20 rounds to exactly 2 pi, which lies
  // outside the half-open range, so it becomes 0.
  return a >= kTwoPi ? 0.0 : a;
}

double Sweep(double a0, double a1) {
  const double s = Normalize_Angle(a1 - a0);
  // A difference this small counts as equal angles and means a full circle, not an empty arc. From
  // 3 pi / 2 to pi / 2 the difference is -pi, normalised to pi.
  return s <= 1e-14 ? kTwoPi : s;
}

void Add_Elliptic_Arc(GcDbExtents& box, const GcGePoint3d& c, const GcGeVector3d& u, const GcGeVector3d& v, double t0,
                      double sweep) {
  auto at = [&](double t) { return c + u * std::cos(t) + v * std::sin(t); };
  box.addPoint(at(t0));
  box.addPoint(at(t0 + sweep));
  // Coordinate i is c_i + u_i cos t + v_i sin t: extreme where tan t = v_i / u_i, and half a turn on.
  const double us[3] = {u.x, u.y, u.z}, vs[3] = {v.x, v.y, v.z};
  for (int i = 0; i < 3; ++i) {
    // This coordinate is constant along the arc, so the end points already cover it.
    if (us[i] == 0 && vs[i] == 0) continue;
    const double e = std::atan2(vs[i], us[i]);
    for (double t : {e, e + kPi}) {
      // Measured from the start, so arcs over angle 0 work: with t0 = 3 pi / 2 and sweep pi, the
      // extreme at 0 has offset pi / 2 and is inside.
      const double off = Normalize_Angle(t - t0);
      if (off <= sweep) box.addPoint(at(t0 + off));
    }
  }
}

std::vector<GcGePoint3d> Sample_Elliptic_Arc(const GcGePoint3d& c, const GcGeVector3d& u, const GcGeVector3d& v,
                                             double t0, double sweep, int segments) {
  std::vector<GcGePoint3d> pts;
  // At least one piece, so both ends are returned even for a count of zero or less.
  segments = std::max(segments, 1);
  pts.reserve(static_cast<std::size_t>(segments) + 1);
  for (int i = 0; i <= segments; ++i) {
    const double t = t0 + sweep * i / segments;
    pts.push_back(c + u * std::cos(t) + v * std::sin(t));
  }
  return pts;
}

int Arc_Segments(double radius, double sweep, double deviation) {
  if (radius <= 0 || deviation <= 0 || deviation >= radius) return 4;
  // A chord over angle s strays radius * (1 - cos(s / 2)) from its arc; this solves for s. Radius
  // 100 and deviation 1 give a step of about 0.283, so a full turn takes 23 segments.
  const double step = 2 * std::acos(1 - deviation / radius);
  const double n = std::ceil(std::fabs(sweep) / step);
  // Clamped before the cast, so a huge quotient can't overflow the int; at 720 the cap wins over
  // the deviation.
  return static_cast<int>(std::clamp(n, 4.0, 720.0));
}

double Elliptic_Arc_Length(const GcGeVector3d& u, const GcGeVector3d& v, double t0, double t1) {
  // Composite Simpson on |c'(t)|; 512 panels are far below drawing tolerances.
  const int n = 512;
  const double h = (t1 - t0) / n;
  auto speed = [&](double t) { return (v * std::cos(t) - u * std::sin(t)).length(); };
  double s = speed(t0) + speed(t1);
  // Simpson's inner weights run 4, 2, ..., 4, which requires an even n.
  for (int i = 1; i < n; ++i) s += speed(t0 + i * h) * (i % 2 ? 4 : 2);
  return std::fabs(s * h / 3);
}

bool Arc_Of_Bulge(const GcGePoint2d& a, const GcGePoint2d& b, double bulge, Bulge_Arc& arc) {
  const double chord = a.distanceTo(b);
  if (bulge == 0 || chord <= 1e-12) return false;
  // The bulge is the tangent of a quarter of the angle. From (0, 0) to (2, 0) with bulge 1, theta
  // is pi, the radius 1 and the centre (1, 0); the arc runs from pi to 0 counter-clockwise, below
  // the chord.
  const double theta = 4 * std::atan(bulge);  // signed included angle
  arc.radius = chord / (2 * std::fabs(std::sin(theta / 2)));
  // The centre lies on the chord's normal, at a signed distance from its middle.
  const double mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
  const double nx = -(b.y - a.y) / chord, ny = (b.x - a.x) / chord;
  // Positive is left of the direction from a to b. Past a half circle the tangent changes sign and
  // the centre moves to the other side.
  const double d = chord / 2 / std::tan(theta / 2);
  arc.centre = {mx + nx * d, my + ny * d};
  const double sa = std::atan2(a.y - arc.centre.y, a.x - arc.centre.x);
  const double sb = std::atan2(b.y - arc.centre.y, b.x - arc.centre.x);
  // A positive bulge runs counter-clockwise from a to b; a negative one clockwise, that is ccw from b to a.
  arc.start = Normalize_Angle(bulge > 0 ? sa : sb);
  arc.end = Normalize_Angle(bulge > 0 ? sb : sa);
  return true;
}

bool Nurbs::Valid() const {
  const std::size_t n = control.size();
  if (degree < 1 || n < static_cast<std::size_t>(degree) + 1 ||
      knots.size() != n + static_cast<std::size_t>(degree) + 1)
    return false;
  if (!weights.empty() && weights.size() != n) return false;
  for (std::size_t i = 1; i < knots.size(); ++i)
    if (knots[i] < knots[i - 1]) return false;
  // Must stay after the size checks, because both calls index the knots unchecked.
  return End_Param() > Start_Param();
}

GcGePoint3d Nurbs::Point_At(double t) const {
  const int p = degree;
  const std::size_t n = control.size();
  // The spline must have passed Valid, since the knots and control points are indexed without
  // checks.
  t = std::clamp(t, Start_Param(), End_Param());
  // The span k with knots[k] <= t < knots[k+1], the last non-empty one at the end.
  std::size_t k = static_cast<std::size_t>(p);
  while (k + 1 < n && knots[k + 1] <= t) ++k;
  // De Boor in homogeneous coordinates.
  struct H {
    double x, y, z, w;
  };
  std::vector<H> d(static_cast<std::size_t>(p) + 1);
  for (int j = 0; j <= p; ++j) {
    const std::size_t i = k - static_cast<std::size_t>(p) + static_cast<std::size_t>(j);
    const double w = weights.empty() ? 1.0 : weights[i];
    d[static_cast<std::size_t>(j)] = {control[i].x * w, control[i].y * w, control[i].z * w, w};
  }
  for (int r = 1; r <= p; ++r)
    for (int j = p; j >= r; --j) {
      const std::size_t i = k - static_cast<std::size_t>(p) + static_cast<std::size_t>(j);
      // Repeated knots can make this zero; the factor is then 0 instead of a division by zero.
      const double den = knots[i + static_cast<std::size_t>(p - r) + 1] - knots[i];
      const double a = den == 0 ? 0 : (t - knots[i]) / den;
      H& cur = d[static_cast<std::size_t>(j)];
      // j runs downward so that this entry still holds the previous round's value.
      const H& prev = d[static_cast<std::size_t>(j - 1)];
      cur = {(1 - a) * prev.x + a * cur.x, (1 - a) * prev.y + a * cur.y, (1 - a) * prev.z + a * cur.z,
             (1 - a) * prev.w + a * cur.w};
    }
  const H& r = d[static_cast<std::size_t>(p)];
  return r.w == 0 ? GcGePoint3d(r.x, r.y, r.z) : GcGePoint3d(r.x / r.w, r.y / r.w, r.z / r.w);
}

bool Nurbs_To_Polyline(const Nurbs& s, int precision, int limit, std::vector<GcGePoint3d>& points) {
  points.clear();
  if (!s.Valid() || precision < 1 || limit < 2) return false;
  std::vector<std::pair<double, double>> spans;
  for (std::size_t i = static_cast<std::size_t>(s.degree); i < s.control.size(); ++i)
    if (s.knots[i + 1] > s.knots[i]) spans.emplace_back(s.knots[i], s.knots[i + 1]);
  // One point is set aside for the start: precision 10, limit 21 and 4 spans give min(10, 20 / 4)
  // = 5 pieces, 21 points in all.
  const int per = std::max(1, std::min(precision, (limit - 1) / std::max<int>(1, static_cast<int>(spans.size()))));
  points.push_back(s.Point_At(s.Start_Param()));
  for (const auto& [a, b] : spans)
    for (int i = 1; i <= per; ++i) {
      // Reached when there are more spans than limit - 1, as each still gets one piece; the
      // polyline then ends before the spline does.
      if (static_cast<int>(points.size()) >= limit) return true;
      points.push_back(s.Point_At(a + (b - a) * i / per));
    }
  return true;
}

double Polyline_Length(const std::vector<GcGePoint3d>& points) {
  double l = 0;
  for (std::size_t i = 1; i < points.size(); ++i) l += points[i].distanceTo(points[i - 1]);
  return l;
}

}  // namespace gcge
