#include "gcad/db/gcdb_wide_polyline.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "gcad/gi/gcgi.h"

namespace gcdb_wide {
namespace {

// One band's edges where it meets its neighbours: the end points of its left and right edges, with the
// direction each edge runs in there (towards the vertex at the band's end, away from it at its start).
struct Band_Ends {
  bool wide = false;
  GcGePoint2d first_left, first_right, last_left, last_right;
  GcGeVector2d first_left_dir, first_right_dir, last_left_dir, last_right_dir;
};

GcGeVector2d Direction(const GcGePoint2d& from, const GcGePoint2d& to) { return (to - from).normal(); }

// Where the edge ending at `a` (running along da) and the edge starting at `b` (running along db) cross, when
// they do ahead of a and behind b.
std::optional<GcGePoint2d> Crossing(const GcGePoint2d& a, const GcGeVector2d& da, const GcGePoint2d& b,
                                    const GcGeVector2d& db) {
  const double det = da.x * db.y - da.y * db.x;
  if (std::fabs(det) < 1e-9) return std::nullopt;
  const GcGeVector2d ab = b - a;
  const double s = (ab.x * db.y - ab.y * db.x) / det;
  const double t = (ab.x * da.y - ab.y * da.x) / det;
  if (s < 0 || t > 0) return std::nullopt;
  return a + da * s;
}

}  // namespace

bool Any_Width(const std::vector<Wide_Vertex>& v) {
  return std::any_of(v.begin(), v.end(), [](const Wide_Vertex& x) { return x.start > 0 || x.end > 0; });
}

void Draw_Wide(GcGiWorldDraw* wd, const GcGeMatrix3d& toWorld, double z, const std::vector<Wide_Vertex>& v,
               bool closed) {
  const std::size_t n = v.size();
  const std::size_t segments = closed ? n : n - 1;
  auto world = [&](const GcGePoint2d& p) { return toWorld * GcGePoint3d(p.x, p.y, z); };
  GcGiSubEntityTraits& traits = wd->subEntityTraits();
  std::vector<Band_Ends> ends(segments);
  for (std::size_t i = 0; i < segments; ++i) {
    const Wide_Vertex& a = v[i];
    const GcGePoint2d b = v[(i + 1) % n].point;
    // Centre points of the segment with the unit vector across it (to its left) at each.
    std::vector<GcGePoint2d> centre;
    std::vector<GcGeVector2d> across;
    gcge::Bulge_Arc arc;
    if (gcge::Arc_Of_Bulge(a.point, b, a.bulge, arc)) {
      const double sweep = gcge::Sweep(arc.start, arc.end);
      // Chords stray at most a thousandth of the radius, as the polyline's own arcs do.
      const int count = std::max(gcge::Arc_Segments(arc.radius, sweep, arc.radius * 1e-3), 2);
      for (int k = 0; k <= count; ++k) {
        const double f = static_cast<double>(k) / count;
        const double t = a.bulge > 0 ? arc.start + sweep * f : arc.end - sweep * f;
        const GcGeVector2d out(std::cos(t), std::sin(t));
        centre.push_back(arc.centre + out * arc.radius);
        // Left of the direction of travel: inwards on a counter-clockwise arc.
        across.push_back(a.bulge > 0 ? -out : out);
      }
    } else {
      const GcGeVector2d d = b - a.point;
      const double length = std::hypot(d.x, d.y);
      if (!(length > 0)) continue;
      const GcGeVector2d left(-d.y / length, d.x / length);
      centre = {a.point, b};
      across = {left, left};
    }
    if (!(a.start > 0) && !(a.end > 0)) {
      std::vector<GcGePoint3d> line;
      for (const auto& p : centre) line.push_back(world(p));
      wd->geometry().polyline(static_cast<std::uint32_t>(line.size()), line.data());
      continue;
    }
    std::vector<GcGePoint2d> left, right;
    for (std::size_t k = 0; k < centre.size(); ++k) {
      const double half =
          (a.start + (a.end - a.start) * static_cast<double>(k) / static_cast<double>(centre.size() - 1)) / 2;
      left.push_back(centre[k] + across[k] * half);
      right.push_back(centre[k] - across[k] * half);
    }
    std::vector<GcGePoint3d> band;
    for (const auto& p : left) band.push_back(world(p));
    for (auto it = right.rbegin(); it != right.rend(); ++it) band.push_back(world(*it));
    traits.setFillType(true);
    wd->geometry().polygon(static_cast<std::uint32_t>(band.size()), band.data());
    traits.setFillType(false);
    const std::size_t m = left.size();
    ends[i] = {true,
               left.front(),
               right.front(),
               left.back(),
               right.back(),
               Direction(left[0], left[1]),
               Direction(right[0], right[1]),
               Direction(left[m - 2], left[m - 1]),
               Direction(right[m - 2], right[m - 1])};
  }
  // The wedge between two bands at their shared vertex, on each side: up to where the edges cross (a mitre),
  // or cut straight across (a bevel) where they do not cross ahead or would cross too far out.
  traits.setFillType(true);
  for (std::size_t i = 0; i + 1 < segments || (closed && i < segments); ++i) {
    const Band_Ends& p = ends[i];
    const Band_Ends& q = ends[(i + 1) % segments];
    if (!p.wide || !q.wide || segments < 2) continue;
    const GcGePoint2d at = v[(i + 1) % n].point;
    const double half = std::max({p.last_left.distanceTo(at), q.first_left.distanceTo(at), p.last_right.distanceTo(at),
                                  q.first_right.distanceTo(at)});
    auto wedge = [&](const GcGePoint2d& from, const GcGeVector2d& from_dir, const GcGePoint2d& to,
                     const GcGeVector2d& to_dir) {
      const std::optional<GcGePoint2d> tip = Crossing(from, from_dir, to, to_dir);
      if (tip && tip->distanceTo(at) <= kMitreLimit * half) {
        const GcGePoint3d mitre[4] = {world(at), world(from), world(*tip), world(to)};
        wd->geometry().polygon(4, mitre);
      } else {
        const GcGePoint3d bevel[3] = {world(at), world(from), world(to)};
        wd->geometry().polygon(3, bevel);
      }
    };
    wedge(p.last_left, p.last_left_dir, q.first_left, q.first_left_dir);
    wedge(p.last_right, p.last_right_dir, q.first_right, q.first_right_dir);
  }
  traits.setFillType(false);
}

}  // namespace gcdb_wide
