// Points in a two-dimensional tree, each naming the place of its owner in a list, for look-ups in a box.
#pragma once

#include <cstddef>
#include <vector>

class Point_Tree {
 public:
  struct Point {
    double x, y;
    std::size_t place;
    bool first;  // free for the owner: which of its points this is
  };

  Point_Tree() = default;
  explicit Point_Tree(std::vector<Point> points);

  // Calls visit(point) for each point in the closed box.
  template <class Visit>
  void Each_In(double x0, double x1, double y0, double y1, Visit&& visit) const {
    if (!points_.empty()) Each_In(0, points_.size(), x0, x1, y0, y1, visit);
  }

 private:
  // Ranges this short are left unordered and looked through.
  static constexpr std::size_t kLeaf = 8;

  template <class Visit>
  void Each_In(std::size_t lo, std::size_t hi, double x0, double x1, double y0, double y1, Visit& visit) const {
    while (hi - lo > kLeaf) {
      const std::size_t mid = lo + (hi - lo) / 2;
      const Point& p = points_[mid];
      const bool by_y = by_y_[mid];
      const double key = by_y ? p.y : p.x, from = by_y ? y0 : x0, to = by_y ? y1 : x1;
      // Those before mid have keys up to this one, those after it keys from this one on.
      if (from <= key) Each_In(lo, mid, x0, x1, y0, y1, visit);
      if (p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1) visit(p);
      if (!(key <= to)) return;
      lo = mid + 1;
    }
    for (; lo < hi; ++lo) {
      const Point& p = points_[lo];
      if (p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1) visit(p);
    }
  }
  void Build(std::size_t lo, std::size_t hi, double x0, double x1, double y0, double y1);

  std::vector<Point> points_;
  std::vector<bool> by_y_;
};
