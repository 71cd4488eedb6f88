// Basic geometry of the host SDK: points, vectors, 4x4 matrices and extents boxes.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

class GcGeVector3d;

class GcGePoint2d {
 public:
  double x = 0.0, y = 0.0;
  GcGePoint2d() = default;
  GcGePoint2d(double px, double py) : x(px), y(py) {}
  bool isEqualTo(const GcGePoint2d& o, double tol = 1e-10) const { return std::hypot(x - o.x, y - o.y) <= tol; }
  double distanceTo(const GcGePoint2d& o) const { return std::hypot(x - o.x, y - o.y); }
  bool operator==(const GcGePoint2d& o) const { return x == o.x && y == o.y; }
  static const GcGePoint2d kOrigin;
};
inline const GcGePoint2d GcGePoint2d::kOrigin{};

class GcGeVector3d {
 public:
  double x = 0.0, y = 0.0, z = 0.0;
  GcGeVector3d() = default;
  GcGeVector3d(double px, double py, double pz) : x(px), y(py), z(pz) {}
  double length() const { return std::sqrt(x * x + y * y + z * z); }
  GcGeVector3d normal() const {
    const double l = length();
    return l > 0 ? GcGeVector3d(x / l, y / l, z / l) : *this;
  }
  double dotProduct(const GcGeVector3d& o) const { return x * o.x + y * o.y + z * o.z; }
  GcGeVector3d crossProduct(const GcGeVector3d& o) const {
    return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
  }
  GcGeVector3d operator*(double s) const { return {x * s, y * s, z * s}; }
  GcGeVector3d operator+(const GcGeVector3d& o) const { return {x + o.x, y + o.y, z + o.z}; }
  GcGeVector3d operator-(const GcGeVector3d& o) const { return {x - o.x, y - o.y, z - o.z}; }
  GcGeVector3d operator-() const { return {-x, -y, -z}; }
  bool operator==(const GcGeVector3d& o) const { return x == o.x && y == o.y && z == o.z; }
  static const GcGeVector3d kXAxis, kYAxis, kZAxis, kIdentity;
};
inline const GcGeVector3d GcGeVector3d::kXAxis{1, 0, 0};
inline const GcGeVector3d GcGeVector3d::kYAxis{0, 1, 0};
inline const GcGeVector3d GcGeVector3d::kZAxis{0, 0, 1};
inline const GcGeVector3d GcGeVector3d::kIdentity{0, 0, 0};

class GcGeMatrix3d;

class GcGePoint3d {
 public:
  double x = 0.0, y = 0.0, z = 0.0;
  GcGePoint3d() = default;
  GcGePoint3d(double px, double py, double pz) : x(px), y(py), z(pz) {}
  GcGePoint3d operator+(const GcGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
  GcGePoint3d operator-(const GcGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
  GcGeVector3d operator-(const GcGePoint3d& p) const { return {x - p.x, y - p.y, z - p.z}; }
  bool operator==(const GcGePoint3d& o) const { return x == o.x && y == o.y && z == o.z; }
  double distanceTo(const GcGePoint3d& o) const { return (*this - o).length(); }
  bool isEqualTo(const GcGePoint3d& o, double tol = 1e-10) const { return distanceTo(o) <= tol; }
  GcGePoint3d& transformBy(const GcGeMatrix3d& m);
  static const GcGePoint3d kOrigin;
};
inline const GcGePoint3d GcGePoint3d::kOrigin{};

// Row-major 4x4 matrix acting on column vectors.
class GcGeMatrix3d {
 public:
  double entry[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static GcGeMatrix3d translation(const GcGeVector3d& v) {
    GcGeMatrix3d m;
    m.entry[0][3] = v.x;
    m.entry[1][3] = v.y;
    m.entry[2][3] = v.z;
    return m;
  }
  static GcGeMatrix3d scaling(double s, const GcGePoint3d& base = GcGePoint3d::kOrigin) {
    GcGeMatrix3d m;
    for (int i = 0; i < 3; ++i) m.entry[i][i] = s;
    m.entry[0][3] = base.x * (1 - s);
    m.entry[1][3] = base.y * (1 - s);
    m.entry[2][3] = base.z * (1 - s);
    return m;
  }
  // Rotation about an axis through a point (Rodrigues).
  static GcGeMatrix3d rotation(double angle, const GcGeVector3d& axis, const GcGePoint3d& base = GcGePoint3d::kOrigin) {
    const GcGeVector3d a = axis.normal();
    const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    GcGeMatrix3d r;
    r.entry[0][0] = t * a.x * a.x + c;
    r.entry[0][1] = t * a.x * a.y - s * a.z;
    r.entry[0][2] = t * a.x * a.z + s * a.y;
    r.entry[1][0] = t * a.x * a.y + s * a.z;
    r.entry[1][1] = t * a.y * a.y + c;
    r.entry[1][2] = t * a.y * a.z - s * a.x;
    r.entry[2][0] = t * a.x * a.z - s * a.y;
    r.entry[2][1] = t * a.y * a.z + s * a.x;
    r.entry[2][2] = t * a.z * a.z + c;
    return translation(base - GcGePoint3d::kOrigin) * r * translation(GcGePoint3d::kOrigin - base);
  }
  GcGeMatrix3d operator*(const GcGeMatrix3d& o) const {
    GcGeMatrix3d m;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        double s = 0;
        for (int k = 0; k < 4; ++k) s += entry[i][k] * o.entry[k][j];
        m.entry[i][j] = s;
      }
    return m;
  }
  GcGeMatrix3d& preMultBy(const GcGeMatrix3d& o) { return *this = o * *this; }
  GcGeMatrix3d& postMultBy(const GcGeMatrix3d& o) { return *this = *this * o; }
  GcGeVector3d apply(const GcGeVector3d& v) const {
    return {entry[0][0] * v.x + entry[0][1] * v.y + entry[0][2] * v.z,
            entry[1][0] * v.x + entry[1][1] * v.y + entry[1][2] * v.z,
            entry[2][0] * v.x + entry[2][1] * v.y + entry[2][2] * v.z};
  }
  // Length change of a vector in the XY plane; the uniform scale of a similarity.
  double scale() const { return apply(GcGeVector3d::kXAxis).length(); }
  bool isIdentity() const { return *this == GcGeMatrix3d(); }
  bool operator==(const GcGeMatrix3d& o) const {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        if (entry[i][j] != o.entry[i][j]) return false;
    return true;
  }
  double det3() const {
    const auto& e = entry;
    return e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) - e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
           e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
  }
  // Inverse of an affine matrix; a singular one gives the identity.
  GcGeMatrix3d inverse() const {
    const double d = det3();
    GcGeMatrix3d m;
    if (d == 0) return m;
    const auto& e = entry;
    m.entry[0][0] = (e[1][1] * e[2][2] - e[1][2] * e[2][1]) / d;
    m.entry[0][1] = (e[0][2] * e[2][1] - e[0][1] * e[2][2]) / d;
    m.entry[0][2] = (e[0][1] * e[1][2] - e[0][2] * e[1][1]) / d;
    m.entry[1][0] = (e[1][2] * e[2][0] - e[1][0] * e[2][2]) / d;
    m.entry[1][1] = (e[0][0] * e[2][2] - e[0][2] * e[2][0]) / d;
    m.entry[1][2] = (e[0][2] * e[1][0] - e[0][0] * e[1][2]) / d;
    m.entry[2][0] = (e[1][0] * e[2][1] - e[1][1] * e[2][0]) / d;
    m.entry[2][1] = (e[0][1] * e[2][0] - e[0][0] * e[2][1]) / d;
    m.entry[2][2] = (e[0][0] * e[1][1] - e[0][1] * e[1][0]) / d;
    const GcGeVector3d t = m.apply({-e[0][3], -e[1][3], -e[2][3]});
    m.entry[0][3] = t.x;
    m.entry[1][3] = t.y;
    m.entry[2][3] = t.z;
    return m;
  }
  static const GcGeMatrix3d kIdentity;
};
inline const GcGeMatrix3d GcGeMatrix3d::kIdentity{};

inline GcGePoint3d operator*(const GcGeMatrix3d& m, const GcGePoint3d& p) {
  const auto& e = m.entry;
  return {e[0][0] * p.x + e[0][1] * p.y + e[0][2] * p.z + e[0][3], e[1][0] * p.x + e[1][1] * p.y + e[1][2] * p.z + e[1][3],
          e[2][0] * p.x + e[2][1] * p.y + e[2][2] * p.z + e[2][3]};
}
inline GcGePoint3d& GcGePoint3d::transformBy(const GcGeMatrix3d& m) { return *this = m * *this; }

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
