#include "frames/box_tree.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Twice the centre; a box reaching both infinities counts as centred at 0, which keeps the order strict.
double Centre(double a, double b) {
  const double c = a + b;
  return std::isnan(c) ? 0.0 : c;
}

}  // namespace

Box_Tree::Box_Tree(std::vector<Box> boxes) : boxes_(std::move(boxes)) {
  // A box with a coordinate that is no number holds no point.
  boxes_.erase(std::remove_if(boxes_.begin(), boxes_.end(),
                              [](const Box& b) {
                                return std::isnan(b.x0) || std::isnan(b.y0) || std::isnan(b.x1) || std::isnan(b.y1);
                              }),
               boxes_.end());
  bounds_.resize(boxes_.size());
  if (!boxes_.empty()) (void)Build(0, boxes_.size());
}

// Halves each range by the boxes' centres across the longer side of their spread; a range's bounds cover
// its middle box and both halves.
Box_Tree::Bounds Box_Tree::Build(std::size_t lo, std::size_t hi) {
  double cx0 = Centre(boxes_[lo].x0, boxes_[lo].x1), cx1 = cx0;
  double cy0 = Centre(boxes_[lo].y0, boxes_[lo].y1), cy1 = cy0;
  for (std::size_t k = lo + 1; k < hi; ++k) {
    cx0 = std::min(cx0, Centre(boxes_[k].x0, boxes_[k].x1));
    cx1 = std::max(cx1, Centre(boxes_[k].x0, boxes_[k].x1));
    cy0 = std::min(cy0, Centre(boxes_[k].y0, boxes_[k].y1));
    cy1 = std::max(cy1, Centre(boxes_[k].y0, boxes_[k].y1));
  }
  const bool by_y = cy1 - cy0 > cx1 - cx0;
  const std::size_t mid = lo + (hi - lo) / 2;
  std::nth_element(boxes_.begin() + static_cast<std::ptrdiff_t>(lo), boxes_.begin() + static_cast<std::ptrdiff_t>(mid),
                   boxes_.begin() + static_cast<std::ptrdiff_t>(hi), [by_y](const Box& a, const Box& b) {
                     return by_y ? Centre(a.y0, a.y1) < Centre(b.y0, b.y1) : Centre(a.x0, a.x1) < Centre(b.x0, b.x1);
                   });
  const Box& m = boxes_[mid];
  Bounds b{m.x0, m.y0, m.x1, m.y1};
  for (const auto& [from, to] : {std::pair{lo, mid}, std::pair{mid + 1, hi}}) {
    if (from >= to) continue;
    const Bounds part = Build(from, to);
    b.x0 = std::min(b.x0, part.x0);
    b.y0 = std::min(b.y0, part.y0);
    b.x1 = std::max(b.x1, part.x1);
    b.y1 = std::max(b.y1, part.y1);
  }
  bounds_[mid] = b;
  return b;
}
