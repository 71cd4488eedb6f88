// The end points of a sorted segment list in a two-dimensional tree, for look-ups near a point or in a box.
#pragma once

#include <cstddef>
#include <vector>

#include "frames/frame_records.h"
#include "frames/point_tree.h"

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
    tree_.Each_In(x0, x1, y0, y1, [&](const Point_Tree::Point& p) {
      if ((p.first || !starts_only) && lines_[p.place] != nullptr) visit(p.place);
    });
  }

  // The ranks of the live segments with an indexed point within t of p (a little more: the caller tests its
  // own distance), with rank in [first, last), ascending and without repeats.
  void Near(const GcGePoint2d& p, double t, std::size_t first, std::size_t last, bool starts_only,
            std::vector<std::size_t>& out) const;

 private:
  std::vector<Temp_Line*> lines_;
  Point_Tree tree_;
};
