/*
 * Cuts flattened paths to a polygon, keeping its inside or, when inverted, its outside. Strokes
 * are split where they cross the polygon's edges, and each piece is kept or dropped by testing its
 * midpoint with Keeps. Fills go another way: the polygon is broken into triangles, because the
 * area cutter needs a convex boundary, and each figure is cut against each triangle. Both routes
 * settle a polygon of fewer than three points first: inverted returns the path whole, otherwise
 * nothing is left.
 */
#include "gcad/plot/host/polygon_clip.h"

#include <algorithm>
#include <cmath>

namespace gcad_plot {
namespace {

using Ring = std::vector<Paper_Point>;

// Counts the edges met by a ray running right from p; an odd count means inside, so the ring's
// orientation does not matter. The strict > on both ends counts a corner once where the ring
// passes through that height, and leaves out level edges, which would divide by zero.
bool Inside_Ring(const Ring& ring, Paper_Point p) {
  bool inside = false;
  for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const Paper_Point& a = ring[i];
    const Paper_Point& b = ring[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

double Cross(Paper_Point o, Paper_Point a, Paper_Point b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

std::vector<Ring> Rings_Of(const Path& flat) {
  std::vector<Ring> rings;
  for (const Path_Step& s : flat.Steps()) {
    if (s.kind == Path_Step::Kind::Close) continue;
    if (s.kind == Path_Step::Kind::Move || rings.empty()) rings.emplace_back();
    rings.back().push_back(s.to);
  }
  return rings;
}

// Triangles of a simple polygon by cutting off ears; what is left of a polygon that is not simple is dropped.
std::vector<Ring> Triangles(Ring ring) {
  std::vector<Ring> out;
  double area = 0;
  for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) area += Cross({0, 0}, ring[j], ring[i]);
  if (area < 0) std::reverse(ring.begin(), ring.end());
  std::size_t guard = ring.size() * ring.size() + 8;
  while (ring.size() > 3 && guard-- > 0) {
    bool cut = false;
    for (std::size_t i = 0; i < ring.size() && !cut; ++i) {
      const Paper_Point a = ring[(i + ring.size() - 1) % ring.size()], b = ring[i], c = ring[(i + 1) % ring.size()];
      // The ring is counter-clockwise by now, so an ear's corner turns left; zero or less is a
      // straight or reflex corner.
      if (Cross(a, b, c) <= 0) continue;
      bool empty = true;
      for (const Paper_Point& p : ring) {
        // Compared by coordinates rather than index, so that a repeated point does not block the
        // ear whose corner it shares.
        if ((p.x == a.x && p.y == a.y) || (p.x == b.x && p.y == b.y) || (p.x == c.x && p.y == c.y)) continue;
        if (Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0) {
          empty = false;
          break;
        }
      }
      if (!empty) continue;
      out.push_back({a, b, c});
      ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
      cut = true;
    }
    if (!cut) break;
  }
  if (ring.size() == 3) out.push_back(ring);
  return out;
}

// Sutherland-Hodgman against a counter-clockwise triangle.
Ring Cut_By_Triangle(Ring poly, const Ring& tri) {
  for (std::size_t e = 0; e < 3 && !poly.empty(); ++e) {
    const Paper_Point a = tri[e], b = tri[(e + 1) % 3];
    Ring next;
    for (std::size_t i = 0; i < poly.size(); ++i) {
      const Paper_Point p = poly[i], q = poly[(i + 1) % poly.size()];
      const double sp = Cross(a, b, p), sq = Cross(a, b, q);
      if (sp >= 0) next.push_back(p);
      if ((sp >= 0) != (sq >= 0)) {
        // One end is at or above zero and the other below, so the divisor cannot be zero; sp = 3
        // and sq = -1 give t = 0.75.
        const double t = sp / (sp - sq);
        next.push_back({p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t});
      }
    }
    poly = std::move(next);
  }
  return poly;
}

void Add_Ring(Path& out, const Ring& ring) {
  if (ring.size() < 3) return;
  out.Move_To(ring[0]);
  for (std::size_t i = 1; i < ring.size(); ++i) out.Line_To(ring[i]);
  out.Close();
}

}  // namespace

bool Clip_Polygon::Keeps(Paper_Point p) const { return points.size() >= 3 && Inside_Ring(points, p) != inverted; }

Path Clip_Stroke_To(const Path& path, const Clip_Polygon& clip, double tolerance_mm) {
  if (clip.points.size() < 3) return clip.inverted ? path : Path();
  Path out;
  const Ring& poly = clip.points;
  const Path flat = path.Flattened(tolerance_mm);
  Paper_Point at{}, start{};
  bool open = false;
  Paper_Point last{};
  std::vector<double> cuts;
  auto segment = [&](Paper_Point a, Paper_Point b) {
    cuts.assign({0.0, 1.0});
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
      const Paper_Point c = poly[j], d = poly[i];
      const double den = (b.x - a.x) * (d.y - c.y) - (b.y - a.y) * (d.x - c.x);
      if (den == 0) continue;
      const double t = ((c.x - a.x) * (d.y - c.y) - (c.y - a.y) * (d.x - c.x)) / den;
      const double u = ((c.x - a.x) * (b.y - a.y) - (c.y - a.y) * (b.x - a.x)) / den;
      // The ends 0 and 1 are in the list already, so only crossings strictly between them are
      // added. From (-10,5) to (20,5) across a square from 0 to 10, the cuts are 0, 1/3, 2/3 and
      // 1; the middle span is kept, or the outer two when inverted.
      if (t > 0 && t < 1 && u >= 0 && u <= 1) cuts.push_back(t);
    }
    std::sort(cuts.begin(), cuts.end());
    auto lerp = [&](double t) { return Paper_Point{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; };
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
      const double t0 = cuts[k], t1 = cuts[k + 1];
      if (!clip.Keeps(lerp((t0 + t1) / 2))) {
        open = false;
        continue;
      }
      const Paper_Point p = lerp(t0), q = lerp(t1);
      // A new figure starts only after a gap, so kept pieces that meet stay one connected stroke.
      if (!open || p.x != last.x || p.y != last.y) out.Move_To(p);
      out.Line_To(q);
      last = q;
      open = true;
    }
    // A piece of no length (a dot) stays when its point is kept.
    if (a.x == b.x && a.y == b.y && clip.Keeps(a)) {
      out.Move_To(a);
      out.Line_To(b);
      open = false;
    }
  };
  for (const Path_Step& s : flat.Steps()) {
    if (s.kind == Path_Step::Kind::Move) {
      at = start = s.to;
      open = false;
    } else if (s.kind == Path_Step::Kind::Close) {
      segment(at, start);
      at = start;
    } else {
      segment(at, s.to);
      at = s.to;
    }
  }
  return out;
}

Path Clip_Fill_To(const Path& path, const Clip_Polygon& clip, double tolerance_mm) {
  if (clip.points.size() < 3) return clip.inverted ? path : Path();
  const std::vector<Ring> triangles = Triangles(clip.points);
  Path out;
  for (const Ring& ring : Rings_Of(path.Flattened(tolerance_mm))) {
    if (ring.size() < 3) continue;
    // Inverted: the figure with its part inside the polygon cut out again by the even-odd rule.
    if (clip.inverted) Add_Ring(out, ring);
    // The triangles do not overlap, so without inversion their pieces simply add up. When
    // inverted, a point inside both figure and polygon is covered twice and drops out.
    for (const Ring& tri : triangles) Add_Ring(out, Cut_By_Triangle(ring, tri));
  }
  return out;
}

}  // namespace gcad_plot
