// Geometry of the host SDK: points, vectors, matrices, extents boxes and the curve helpers entities share.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "gcad/ge/gcge_basic.h"
#include "gcad/ge/gcge_matrix.h"

// An axis-parallel box; a box made and never grown is empty and adds nothing to another.
class GcDbExtents {
 public:
  GcDbExtents() = default;
  GcDbExtents(const GcGePoint3d& a, const GcGePoint3d& b) {
    addPoint(a);
    addPoint(b);
  }
  const GcGePoint3d& minPoint() const { return min_; }
  const GcGePoint3d& maxPoint() const { return max_; }
  bool isEmpty() const { return min_.x > max_.x; }
  void set(const GcGePoint3d& a, const GcGePoint3d& b) {
    *this = GcDbExtents();
    addPoint(a);
    addPoint(b);
  }
  void addPoint(const GcGePoint3d& p) {
    min_ = {std::min(min_.x, p.x), std::min(min_.y, p.y), std::min(min_.z, p.z)};
    max_ = {std::max(max_.x, p.x), std::max(max_.y, p.y), std::max(max_.z, p.z)};
  }
  void addExt(const GcDbExtents& o) {
    if (o.isEmpty()) return;
    addPoint(o.min_);
    addPoint(o.max_);
  }
  void expandBy(const GcGeVector3d& v) {
    if (isEmpty()) return;
    addPoint(min_ + v);
    addPoint(max_ + v);
  }
  bool contains(const GcGePoint3d& p, double tol = 0) const {
    return !isEmpty() && p.x >= min_.x - tol && p.x <= max_.x + tol && p.y >= min_.y - tol && p.y <= max_.y + tol &&
           p.z >= min_.z - tol && p.z <= max_.z + tol;
  }
  // The box of the eight corners moved by the matrix (larger than the moved contents under a turn).
  void transformBy(const GcGeMatrix3d& m) {
    if (isEmpty()) return;
    const GcGePoint3d a = min_, b = max_;
    *this = GcDbExtents();
    for (int i = 0; i < 8; ++i) addPoint(m * GcGePoint3d(i & 1 ? b.x : a.x, i & 2 ? b.y : a.y, i & 4 ? b.z : a.z));
  }

 private:
  static constexpr double kBig = std::numeric_limits<double>::max();
  GcGePoint3d min_{kBig, kBig, kBig};
  GcGePoint3d max_{-kBig, -kBig, -kBig};
};

#include "gcad/ge/gcge_curves.h"
