// The end points of a sorted segment list in a two-dimensional tree, for look-ups near a point or in a box.
#pragma once

#include <cstddef>
#include <vector>

#include "frames/frame_records.h"

// A segment's rank is its place in the list the tree was built from. The list only loses segments afterwards,
// so ranks keep the list's order; a segment deleted from the list must be forgotten first.
class Segment_Tree {
 public:
  // Start points only, or start and end points.
  Segment_Tree(const std::vector<Temp_Line*>& lines, bool both_ends);

  std::size_t Size() const { return lines_.size(); }
  // Null once forgotten.
  Temp_Line* Line(std::size_t rank) const { return lines_[rank]; }
  void Forget(std::size_t rank) { lines_[rank] = nullptr; }

  // Calls visit(rank) for each live segment with an indexed point in the closed box; with starts_only, for
  // start points alone. A segment with both ends in the box is visited twice unless starts_only.
  template <class Visit>
  void Each_In(double x0, double x1, double y0, double y1, bool starts_only, Visit&& visit) const {
    if (!points_.empty()) Each_In(0, points_.size(), x0, x1, y0, y1, starts_only, visit);
  }

  // The ranks of the live segments with an indexed point within t of p (a little more: the caller tests its
  // own distance), with rank in [first, last), ascending and without repeats.
  void Near(const GcGePoint2d& p, double t, std::size_t first, std::size_t last, bool starts_only,
            std::vector<std::size_t>& out) const;

 private:
  struct Point {
    double x, y;
    std::size_t rank;
    bool start;
  };

  template <class Visit>
  void Each_In(std::size_t lo, std::size_t hi, double x0, double x1, double y0, double y1, bool starts_only,
               Visit& visit) const {
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      const Point& p = points_[mid];
      const bool by_y = by_y_[mid];
      const double key = by_y ? p.y : p.x, from = by_y ? y0 : x0, to = by_y ? y1 : x1;
      // Those before mid have keys up to this one, those after it keys from this one on.
      if (from <= key && mid - lo > 0) Each_In(lo, mid, x0, x1, y0, y1, starts_only, visit);
      if (p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1 && (p.start || !starts_only) && lines_[p.rank] != nullptr)
        visit(p.rank);
      if (!(key <= to)) return;
      lo = mid + 1;
    }
  }
  void Build(std::size_t lo, std::size_t hi, double x0, double x1, double y0, double y1);

  std::vector<Temp_Line*> lines_;
  std::vector<Point> points_;
  std::vector<bool> by_y_;
};
