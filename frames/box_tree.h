// Boxes in a two-dimensional tree of their bounds, each naming its place in a list, for the boxes that hold a point.
#pragma once

#include <cstddef>
#include <vector>

class Box_Tree {
 public:
  struct Box {
    double x0, y0, x1, y1;
    std::size_t place;
  };

  explicit Box_Tree(std::vector<Box> boxes);

  // Calls visit(place) for each box whose closed bounds hold the point, in no particular order.
  template <class Visit>
  void Each_Holding(double x, double y, Visit&& visit) const {
    if (!boxes_.empty()) Each_Holding(0, boxes_.size(), x, y, visit);
  }

 private:
  // The bounds of the boxes of a range, kept at the range's middle.
  struct Bounds {
    double x0, y0, x1, y1;
  };

  template <class Visit>
  void Each_Holding(std::size_t lo, std::size_t hi, double x, double y, Visit& visit) const {
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      const Bounds& b = bounds_[mid];
      if (!(x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1)) return;
      const Box& box = boxes_[mid];
      if (x >= box.x0 && x <= box.x1 && y >= box.y0 && y <= box.y1) visit(box.place);
      if (mid > lo) Each_Holding(lo, mid, x, y, visit);
      lo = mid + 1;
    }
  }
  Bounds Build(std::size_t lo, std::size_t hi);

  std::vector<Box> boxes_;
  std::vector<Bounds> bounds_;
};
