#include "frames/segment_tree.h"

#include <algorithm>
#include <cmath>

Segment_Tree::Segment_Tree(const std::vector<Temp_Line*>& lines, bool both_ends) : lines_(lines) {
  points_.reserve(lines.size() * (both_ends ? 2 : 1));
  for (std::size_t r = 0; r < lines.size(); ++r) {
    points_.push_back({lines[r]->Start.x, lines[r]->Start.y, r, true});
    if (both_ends) points_.push_back({lines[r]->End.x, lines[r]->End.y, r, false});
  }
  by_y_.assign(points_.size(), false);
  if (points_.empty()) return;
  double x0 = points_[0].x, x1 = x0, y0 = points_[0].y, y1 = y0;
  for (const Point& p : points_) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  Build(0, points_.size(), x0, x1, y0, y1);
}

// Each node halves its range across the longer side of the region its points lie in, so that rows or
// columns of equal coordinates still halve.
void Segment_Tree::Build(std::size_t lo, std::size_t hi, double x0, double x1, double y0, double y1) {
  while (hi - lo > 1) {
    const bool by_y = y1 - y0 > x1 - x0;
    const std::size_t mid = lo + (hi - lo) / 2;
    std::nth_element(points_.begin() + static_cast<std::ptrdiff_t>(lo),
                     points_.begin() + static_cast<std::ptrdiff_t>(mid),
                     points_.begin() + static_cast<std::ptrdiff_t>(hi),
                     [by_y](const Point& a, const Point& b) { return by_y ? a.y < b.y : a.x < b.x; });
    by_y_[mid] = by_y;
    const double at = by_y ? points_[mid].y : points_[mid].x;
    if (by_y) {
      Build(lo, mid, x0, x1, y0, at);
      y0 = at;
    } else {
      Build(lo, mid, x0, at, y0, y1);
      x0 = at;
    }
    lo = mid + 1;
  }
}

void Segment_Tree::Near(const GcGePoint2d& p, double t, std::size_t first, std::size_t last, bool starts_only,
                        std::vector<std::size_t>& out) const {
  out.clear();
  // The box is widened far beyond rounding, so a point the caller's distance test admits is never missed.
  const double m = t + 1e-12 * (std::fabs(p.x) + std::fabs(p.y) + t);
  Each_In(p.x - m, p.x + m, p.y - m, p.y + m, starts_only, [&](std::size_t rank) {
    if (rank >= first && rank < last) out.push_back(rank);
  });
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}
