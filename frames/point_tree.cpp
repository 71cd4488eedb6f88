#include "frames/point_tree.h"

#include <algorithm>
#include <cmath>
#include <utility>

Point_Tree::Point_Tree(std::vector<Point> points) : points_(std::move(points)) {
  // A point with a coordinate that is no number lies in no box.
  points_.erase(
      std::remove_if(points_.begin(), points_.end(), [](const Point& p) { return std::isnan(p.x) || std::isnan(p.y); }),
      points_.end());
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
void Point_Tree::Build(std::size_t lo, std::size_t hi, double x0, double x1, double y0, double y1) {
  while (hi - lo > kLeaf) {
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
