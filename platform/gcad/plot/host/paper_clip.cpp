#include "gcad/plot/host/paper_clip.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace gcad_plot {
namespace {

struct Figure {
  std::vector<Paper_Point> points;
  bool closed = false;
};

std::vector<Figure> Figures_Of(const Path& flat) {
  std::vector<Figure> out;
  for (const Path_Step& s : flat.Steps()) {
    if (s.kind == Path_Step::Kind::Move || out.empty()) out.push_back({});
    if (s.kind == Path_Step::Kind::Close) {
      out.back().closed = true;
      continue;
    }
    out.back().points.push_back(s.to);
  }
  return out;
}

// The bounding box of every point a path reaches, arcs by their full circle (enough to skip the cut).

// The points of segment a-b on the line x = X and on the line y = Y. Computed from the slope rather than a
// parameter: along a segment spanning most of the doubles' range a parameter cannot place a point within a
// sheet, while the slope (of halves, against overflow) places a level or upright segment exactly.
Paper_Point At_X(Paper_Point a, Paper_Point b, double x) {
  const double slope = (b.y * 0.5 - a.y * 0.5) / (b.x * 0.5 - a.x * 0.5);
  return {x, a.y + (x - a.x) * slope};
}
Paper_Point At_Y(Paper_Point a, Paper_Point b, double y) {
  const double slope = (b.x * 0.5 - a.x * 0.5) / (b.y * 0.5 - a.y * 0.5);
  return {a.x + (y - a.y) * slope, y};
}

// Which sides of the rectangle a point lies beyond (Cohen-Sutherland's outcode).
int Beyond(Paper_Point p, const Clip_Rect& r) {
  return (p.x < r.x1 ? 1 : 0) | (p.x > r.x2 ? 2 : 0) | (p.y < r.y1 ? 4 : 0) | (p.y > r.y2 ? 8 : 0);
}

// Cuts a-b to the rectangle in place; false when no part lies inside.
bool Cut_Segment(Paper_Point& a, Paper_Point& b, const Clip_Rect& r) {
  int ca = Beyond(a, r), cb = Beyond(b, r);
  for (int round = 0; round < 8; ++round) {
    if ((ca | cb) == 0) return true;
    if ((ca & cb) != 0) return false;
    const int c = ca != 0 ? ca : cb;
    Paper_Point& p = ca != 0 ? a : b;
    if (c & 1)
      p = At_X(a, b, r.x1);
    else if (c & 2)
      p = At_X(a, b, r.x2);
    else if (c & 4)
      p = At_Y(a, b, r.y1);
    else
      p = At_Y(a, b, r.y2);
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    (ca != 0 ? ca : cb) = Beyond(p, r);
  }
  return (ca | cb) == 0;
}

// One edge of Sutherland-Hodgman: keeps the side where inside() holds.
template <class In, class Cross>
std::vector<Paper_Point> Cut(const std::vector<Paper_Point>& poly, In inside, Cross cross) {
  std::vector<Paper_Point> out;
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const Paper_Point& a = poly[i];
    const Paper_Point& b = poly[(i + 1) % poly.size()];
    const bool ia = inside(a), ib = inside(b);
    if (ia) out.push_back(a);
    if (ia != ib) out.push_back(cross(a, b));
  }
  return out;
}

}  // namespace

bool Clip_Segment(Paper_Point a, Paper_Point b, const Clip_Rect& r, double& t0, double& t1) {
  t0 = 0;
  t1 = 1;
  // Halves of the differences, so a segment spanning most of the doubles' range keeps finite parameters.
  const double dx = b.x * 0.5 - a.x * 0.5, dy = b.y * 0.5 - a.y * 0.5;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x * 0.5 - r.x1 * 0.5, r.x2 * 0.5 - a.x * 0.5, a.y * 0.5 - r.y1 * 0.5, r.y2 * 0.5 - a.y * 0.5};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  return true;
}

Clip_Rect Clip_Rect::Intersect(const Clip_Rect& o) const {
  return {std::max(x1, o.x1), std::max(y1, o.y1), std::min(x2, o.x2), std::min(y2, o.y2)};
}

bool Path_Inside(const Path& path, const Clip_Rect& r) {
  for (const Path_Step& s : path.Steps()) {
    if (s.kind == Path_Step::Kind::Arc) {
      const double rad = std::fabs(s.radius);
      if (s.centre.x - rad < r.x1 || s.centre.x + rad > r.x2 || s.centre.y - rad < r.y1 || s.centre.y + rad > r.y2)
        return false;
    } else if (!r.Contains(s.to)) {
      return false;
    }
  }
  return true;
}

Path Clip_Stroke(const Path& path, const Clip_Rect& rect, double tolerance_mm) {
  Path out;
  for (Figure& f : Figures_Of(path.Flattened(tolerance_mm))) {
    if (f.closed && !f.points.empty()) f.points.push_back(f.points.front());
    bool open = false;  // a run is being drawn and its last point is where the next piece starts
    Paper_Point last{};
    for (std::size_t i = 1; i < f.points.size(); ++i) {
      Paper_Point p = f.points[i - 1], q = f.points[i];
      const bool end_inside = Beyond(q, rect) == 0;
      if (!Cut_Segment(p, q, rect)) {
        open = false;
        continue;
      }
      if (!open || p.x != last.x || p.y != last.y) out.Move_To(p);
      out.Line_To(q);
      last = q;
      open = end_inside;
    }
  }
  return out;
}

Path Clip_Fill(const Path& path, const Clip_Rect& r, double tolerance_mm) {
  if (Path_Inside(path, r)) return path;
  Path out;
  for (const Figure& f : Figures_Of(path.Flattened(tolerance_mm))) {
    std::vector<Paper_Point> poly = f.points;
    poly = Cut(
        poly, [&](Paper_Point p) { return p.x >= r.x1; },
        [&](Paper_Point a, Paper_Point b) { return At_X(a, b, r.x1); });
    poly = Cut(
        poly, [&](Paper_Point p) { return p.x <= r.x2; },
        [&](Paper_Point a, Paper_Point b) { return At_X(a, b, r.x2); });
    poly = Cut(
        poly, [&](Paper_Point p) { return p.y >= r.y1; },
        [&](Paper_Point a, Paper_Point b) { return At_Y(a, b, r.y1); });
    poly = Cut(
        poly, [&](Paper_Point p) { return p.y <= r.y2; },
        [&](Paper_Point a, Paper_Point b) { return At_Y(a, b, r.y2); });
    if (poly.size() < 3) continue;
    out.Move_To(poly[0]);
    for (std::size_t i = 1; i < poly.size(); ++i) out.Line_To(poly[i]);
    out.Close();
  }
  return out;
}

}  // namespace gcad_plot
