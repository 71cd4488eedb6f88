/*
 * Cuts families of parallel lines to closed loops and appends the pieces to the caller's list. The
 * island style first picks the loops that count. For each family, the loops' extent across the
 * lines gives the range of k worth trying; each line is then cut by the loops' edges, the sorted
 * cuts are paired into inside spans, and a span goes out whole or split into dashes. Passing the
 * limit takes back everything the call added.
 */
#include "gcad/db/gcdb_hatch_pattern.h"

#include <algorithm>
#include <cmath>

namespace gcdb_hatch {
namespace {

bool Contains(const std::vector<GcGePoint2d>& loop, const GcGePoint2d& p) {
  bool inside = false;
  for (std::size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
    const GcGePoint2d& a = loop[i];
    const GcGePoint2d& b = loop[j];
    // Counts the edges crossed to the right of p; an odd number means inside. The first test holds
    // only when the ends lie on different sides of p.y, so b.y - a.y is never 0 in the division.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

// The loops that bound hatched areas: nested loops alternate (even-odd) among those kept.
std::vector<const std::vector<GcGePoint2d>*> Kept_Loops(const std::vector<std::vector<GcGePoint2d>>& loops,
                                                        Island_Style style) {
  std::vector<const std::vector<GcGePoint2d>*> kept;
  for (std::size_t i = 0; i < loops.size(); ++i) {
    if (loops[i].size() < 3) continue;
    std::size_t depth = 0;
    if (style != Island_Style::Normal) {
      for (std::size_t j = 0; j < loops.size(); ++j)
        if (j != i && loops[j].size() >= 3 && Contains(loops[j], loops[i].front())) ++depth;
    }
    // For three nested squares with depths 0, 1 and 2, Ignore keeps the first, Outer the first two
    // and Normal all three, as depth is not counted there.
    const std::size_t deepest = style == Island_Style::Ignore ? 0 : style == Island_Style::Outer ? 1 : depth;
    if (depth <= deepest) kept.push_back(&loops[i]);
  }
  return kept;
}

}  // namespace

bool Pattern_Segments(const std::vector<std::vector<GcGePoint2d>>& loops, Island_Style style,
                      const std::vector<Pattern_Line>& lines, std::size_t most, std::vector<Segment>& out) {
  const std::size_t before = out.size();
  auto give_up = [&] {
    out.resize(before);
    return false;
  };
  const auto kept = Kept_Loops(loops, style);
  if (kept.empty()) return true;
  std::vector<double> cuts;
  for (const Pattern_Line& family : lines) {
    const GcGeVector2d d(std::cos(family.angle), std::sin(family.angle));
    const GcGeVector2d n(-d.y, d.x);
    const double spacing = family.offset.dotProduct(n);
    if (!std::isfinite(spacing) || std::fabs(spacing) < 1e-12) continue;
    double low = INFINITY, high = -INFINITY;
    for (const auto* loop : kept)
      for (const GcGePoint2d& p : *loop) {
        const double s = (p - family.base).dotProduct(n);
        low = std::min(low, s);
        high = std::max(high, s);
      }
    // With spacing 2 and an extent of 1 to 7, k runs from 1 to 3. The min and max are needed
    // because a negative spacing swaps the two quotients.
    const double k0 = std::ceil(std::min(low / spacing, high / spacing));
    const double k1 = std::floor(std::max(low / spacing, high / spacing));
    if (!std::isfinite(k0) || !std::isfinite(k1)) continue;
    if (k1 - k0 + 1 > static_cast<double>(most)) return give_up();
    double period = 0;
    bool gap = false;
    for (double e : family.dashes) {
      period += std::fabs(e);
      gap = gap || e < 0;
    }
    const bool dashed = gap && period > 0 && std::isfinite(period);
    for (double k = k0; k <= k1; ++k) {
      const GcGePoint2d origin = family.base + family.offset * k;
      cuts.clear();
      for (const auto* loop : kept)
        for (std::size_t i = 0, j = loop->size() - 1; i < loop->size(); j = i++) {
          const GcGePoint2d& a = (*loop)[j];
          const GcGePoint2d& b = (*loop)[i];
          const double sa = (a - origin).dotProduct(n), sb = (b - origin).dotProduct(n);
          // Half-open on the side, so a vertex on the line counts once.
          if ((sa > 0) == (sb > 0)) continue;
          const GcGePoint2d x = a + (b - a) * (sa / (sa - sb));
          cuts.push_back((x - origin).dotProduct(d));
        }
      std::sort(cuts.begin(), cuts.end());
      // Inside and outside alternate along the line: cuts at 0, 2, 6 and 8 give the spans 0-2 and
      // 6-8.
      for (std::size_t c = 0; c + 1 < cuts.size(); c += 2) {
        const double t0 = cuts[c], t1 = cuts[c + 1];
        auto at = [&](double t) { return origin + d * t; };
        if (!dashed) {
          out.emplace_back(at(t0), at(t1));
        } else {
          // The pattern starts at the family's own origin on each line.
          if ((t1 - t0) / period * static_cast<double>(family.dashes.size()) > static_cast<double>(most))
            return give_up();
          // Goes back to the last whole period at or before t0, so dashes line up between spans.
          // For dashes {2, -1} and a span of 7 to 10, pos starts at 6 and the pieces are 7-8 and
          // 9-10.
          double pos = std::floor(t0 / period) * period;
          while (pos < t1) {
            for (double e : family.dashes) {
              const double end = pos + std::fabs(e);
              if (e > 0 && end > t0 && pos < t1)
                out.emplace_back(at(std::max(pos, t0)), at(std::min(end, t1)));
              else if (e == 0 && pos >= t0 && pos <= t1)
                out.emplace_back(at(pos), at(pos));
              pos = end;
            }
          }
        }
        if (out.size() - before > most) return give_up();
      }
    }
  }
  return true;
}

}  // namespace gcdb_hatch
