/*
 * Puts the start points, and on request the end points, of a segment list into the tree, each
 * point carrying its segment's place in that list. Near turns the tree's hits round a point back
 * into ascending list places, so a caller can take them in the order a walk along the list would.
 */
#include "frames/segment_tree.h"

#include <algorithm>
#include <cmath>

namespace {

std::vector<Point_Tree::Point> End_Points(const std::vector<Temp_Line*>& lines, bool both_ends) {
  std::vector<Point_Tree::Point> points;
  points.reserve(lines.size() * (both_ends ? 2 : 1));
  for (std::size_t r = 0; r < lines.size(); ++r) {
    points.push_back({lines[r]->Start.x, lines[r]->Start.y, r, true});
    if (both_ends) points.push_back({lines[r]->End.x, lines[r]->End.y, r, false});
  }
  return points;
}

}  // namespace

Segment_Tree::Segment_Tree(const std::vector<Temp_Line*>& lines, bool both_ends)
    : lines_(lines), tree_(End_Points(lines, both_ends)) {}

void Segment_Tree::Near(const GcGePoint2d& p, double t, std::size_t first, std::size_t last, bool starts_only,
                        std::vector<std::size_t>& out) const {
  out.clear();
  // The box is widened far beyond rounding, so a point the caller's distance test admits is never missed.
  const double m = t + 1e-12 * (std::fabs(p.x) + std::fabs(p.y) + t);
  Each_In(p.x - m, p.x + m, p.y - m, p.y + m, starts_only, [&](std::size_t rank) {
    if (rank >= first && rank < last) out.push_back(rank);
  });
  // Hits come in tree order, and a short segment may be hit at both ends; sorting puts such
  // repeats side by side, which unique needs.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}
