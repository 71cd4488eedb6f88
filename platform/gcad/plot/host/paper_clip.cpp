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
bool Inside(const Path& path, const Clip_Rect& r) {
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

Paper_Point Lerp(Paper_Point a, Paper_Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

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
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - r.x1, r.x2 - a.x, a.y - r.y1, r.y2 - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  return true;
}

Clip_Rect Clip_Rect::Intersect(const Clip_Rect& o) const {
  return {std::max(x1, o.x1), std::max(y1, o.y1), std::min(x2, o.x2), std::min(y2, o.y2)};
}

Path Clip_Stroke(const Path& path, const Clip_Rect& rect, double tolerance_mm) {
  if (Inside(path, rect)) return path;
  Path out;
  for (Figure& f : Figures_Of(path.Flattened(tolerance_mm))) {
    if (f.closed && !f.points.empty()) f.points.push_back(f.points.front());
    bool open = false;  // a run is being drawn and its last point is where the next piece starts
    Paper_Point last{};
    for (std::size_t i = 1; i < f.points.size(); ++i) {
      double t0 = 0, t1 = 0;
      const Paper_Point a = f.points[i - 1], b = f.points[i];
      if (!Clip_Segment(a, b, rect, t0, t1)) {
        open = false;
        continue;
      }
      const Paper_Point p = Lerp(a, b, t0), q = Lerp(a, b, t1);
      if (!open || p.x != last.x || p.y != last.y) out.Move_To(p);
      out.Line_To(q);
      last = q;
      open = t1 >= 1;
    }
  }
  return out;
}

Path Clip_Fill(const Path& path, const Clip_Rect& r, double tolerance_mm) {
  if (Inside(path, r)) return path;
  Path out;
  for (const Figure& f : Figures_Of(path.Flattened(tolerance_mm))) {
    std::vector<Paper_Point> poly = f.points;
    poly = Cut(poly, [&](Paper_Point p) { return p.x >= r.x1; },
               [&](Paper_Point a, Paper_Point b) { return Lerp(a, b, (r.x1 - a.x) / (b.x - a.x)); });
    poly = Cut(poly, [&](Paper_Point p) { return p.x <= r.x2; },
               [&](Paper_Point a, Paper_Point b) { return Lerp(a, b, (r.x2 - a.x) / (b.x - a.x)); });
    poly = Cut(poly, [&](Paper_Point p) { return p.y >= r.y1; },
               [&](Paper_Point a, Paper_Point b) { return Lerp(a, b, (r.y1 - a.y) / (b.y - a.y)); });
    poly = Cut(poly, [&](Paper_Point p) { return p.y <= r.y2; },
               [&](Paper_Point a, Paper_Point b) { return Lerp(a, b, (r.y2 - a.y) / (b.y - a.y)); });
    if (poly.size() < 3) continue;
    out.Move_To(poly[0]);
    for (std::size_t i = 1; i < poly.size(); ++i) out.Line_To(poly[i]);
    out.Close();
  }
  return out;
}

}  // namespace gcad_plot
