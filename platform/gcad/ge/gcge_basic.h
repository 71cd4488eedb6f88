// Points and vectors of the host SDK, in the plane and in space.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

// Declared ahead because transformBy takes a matrix by reference. Its bodies are in gcge_matrix.h,
// which needs the classes here complete first, so code that calls transformBy must include that
// header.
class GcGeMatrix3d;

// Tolerances as the host passes them: one for point equality, one for vector directions.
class GcGeTol {
 public:
  double equalPoint() const { return point_; }
  double equalVector() const { return vector_; }
  void setEqualPoint(double t) { point_ = t; }
  void setEqualVector(double t) { vector_ = t; }

 private:
  double point_ = 1e-10, vector_ = 1e-10;
};
// One mutable tolerance object shared by the whole program. The comparison methods below default
// to a literal 1e-10 and don't read it, so changing gTol alone doesn't alter their defaults.
struct GcGeContext {
  static inline GcGeTol gTol{};
};

class GcGeVector2d {
 public:
  double x = 0.0, y = 0.0;
  GcGeVector2d() = default;
  GcGeVector2d(double px, double py) : x(px), y(py) {}
  double length() const { return std::hypot(x, y); }
  double angle() const {
    // atan2 answers in -pi to pi; negative results are lifted by a full turn, so (0, -1) gives 3
    // pi / 2 and not -pi / 2.
    const double a = std::atan2(y, x);
    return a < 0 ? a + 2 * 3.14159265358979323846 : a;
  }
  GcGeVector2d normal() const {
    const double l = length();
    // A zero vector comes back unchanged instead of dividing by zero, so the result is not sure to
    // have length 1.
    return l > 0 ? GcGeVector2d(x / l, y / l) : *this;
  }
  double dotProduct(const GcGeVector2d& o) const { return x * o.x + y * o.y; }
  GcGeVector2d operator*(double s) const { return {x * s, y * s}; }
  GcGeVector2d operator+(const GcGeVector2d& o) const { return {x + o.x, y + o.y}; }
  GcGeVector2d operator-(const GcGeVector2d& o) const { return {x - o.x, y - o.y}; }
  GcGeVector2d operator-() const { return {-x, -y}; }
  bool operator==(const GcGeVector2d& o) const { return x == o.x && y == o.y; }
  static const GcGeVector2d kXAxis, kYAxis;
};
// Defined after the class because a class can't hold a constant of its own, still incomplete, type
// with an initialiser; inline lets many sources include the header and share one object.
inline const GcGeVector2d GcGeVector2d::kXAxis{1, 0};
inline const GcGeVector2d GcGeVector2d::kYAxis{0, 1};

class GcGePoint2d {
 public:
  double x = 0.0, y = 0.0;
  GcGePoint2d() = default;
  GcGePoint2d(double px, double py) : x(px), y(py) {}
  bool isEqualTo(const GcGePoint2d& o, double tol = 1e-10) const { return std::hypot(x - o.x, y - o.y) <= tol; }
  double distanceTo(const GcGePoint2d& o) const { return std::hypot(x - o.x, y - o.y); }
  GcGePoint2d operator+(const GcGeVector2d& v) const { return {x + v.x, y + v.y}; }
  GcGePoint2d operator-(const GcGeVector2d& v) const { return {x - v.x, y - v.y}; }
  // The difference of two points is a vector, while a point minus a vector is again a point; the
  // overloads keep positions and directions apart.
  GcGeVector2d operator-(const GcGePoint2d& p) const { return {x - p.x, y - p.y}; }
  // Exact comparison: coordinates that went through arithmetic may differ in the last bit, for
  // which isEqualTo takes a tolerance.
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
  double lengthSqrd() const { return x * x + y * y + z * z; }
  GcGeVector3d normal() const {
    const double l = length();
    return l > 0 ? GcGeVector3d(x / l, y / l, z / l) : *this;
  }
  GcGeVector3d& normalize() { return *this = normal(); }
  bool isZeroLength(double tol = 1e-10) const { return length() <= tol; }
  bool isUnitLength(double tol = 1e-10) const { return std::fabs(length() - 1) <= tol; }
  double dotProduct(const GcGeVector3d& o) const { return x * o.x + y * o.y + z * o.z; }
  GcGeVector3d crossProduct(const GcGeVector3d& o) const {
    return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
  }
  // Angle between the two, 0 to pi.
  double angleTo(const GcGeVector3d& o) const { return std::atan2(crossProduct(o).length(), dotProduct(o)); }
  // Signed angle about the reference axis, 0 to 2 pi.
  double angleTo(const GcGeVector3d& o, const GcGeVector3d& ref) const {
    // The plain angle doesn't tell the side. When the cross product points against ref, the turn
    // runs the other way round: from X to -Y about Z the plain angle is pi / 2, the cross product
    // is -Z, and the result is 3 pi / 2.
    double a = angleTo(o);
    if (crossProduct(o).dotProduct(ref) < 0) a = 2 * 3.14159265358979323846 - a;
    return a;
  }
  // The tolerance grows with the product of the lengths once that exceeds 1 and is absolute below
  // it. A zero vector counts as parallel to any finite vector.
  bool isParallelTo(const GcGeVector3d& o, double tol = 1e-10) const {
    return crossProduct(o).length() <= tol * std::max(1.0, length() * o.length());
  }
  // The sign test also rules out zero vectors, which pass the parallel test.
  bool isCodirectionalTo(const GcGeVector3d& o, double tol = 1e-10) const {
    return isParallelTo(o, tol) && dotProduct(o) > 0;
  }
  // Uses the same scaled tolerance as isParallelTo, so a zero vector passes here too.
  bool isPerpendicularTo(const GcGeVector3d& o, double tol = 1e-10) const {
    return std::fabs(dotProduct(o)) <= tol * std::max(1.0, length() * o.length());
  }
  bool isEqualTo(const GcGeVector3d& o, double tol = 1e-10) const { return (*this - o).length() <= tol; }
  // A unit vector perpendicular to this one: the x axis of the plane it is the normal of (arbitrary axis rule).
  GcGeVector3d perpVector() const;
  GcGeVector3d& rotateBy(double angle, const GcGeVector3d& axis);
  GcGeVector3d& transformBy(const GcGeMatrix3d& m);
  GcGeVector3d operator*(double s) const { return {x * s, y * s, z * s}; }
  GcGeVector3d operator/(double s) const { return {x / s, y / s, z / s}; }
  GcGeVector3d operator+(const GcGeVector3d& o) const { return {x + o.x, y + o.y, z + o.z}; }
  GcGeVector3d operator-(const GcGeVector3d& o) const { return {x - o.x, y - o.y, z - o.z}; }
  GcGeVector3d operator-() const { return {-x, -y, -z}; }
  GcGeVector3d& operator+=(const GcGeVector3d& o) { return *this = *this + o; }
  GcGeVector3d& operator-=(const GcGeVector3d& o) { return *this = *this - o; }
  GcGeVector3d& operator*=(double s) { return *this = *this * s; }
  bool operator==(const GcGeVector3d& o) const { return x == o.x && y == o.y && z == o.z; }
  static const GcGeVector3d kXAxis, kYAxis, kZAxis, kIdentity;
};
inline const GcGeVector3d GcGeVector3d::kXAxis{1, 0, 0};
inline const GcGeVector3d GcGeVector3d::kYAxis{0, 1, 0};
inline const GcGeVector3d GcGeVector3d::kZAxis{0, 0, 1};
inline const GcGeVector3d GcGeVector3d::kIdentity{0, 0, 0};
inline GcGeVector3d operator*(double s, const GcGeVector3d& v) { return v * s; }

inline GcGeVector3d GcGeVector3d::perpVector() const {
  // The arbitrary axis rule of drawing files: near the Z axis take Y x N, else Z x N.
  const GcGeVector3d n = normal();
  // Z x N shrinks to nothing as N nears Z and its direction becomes unstable, hence the switch to
  // Y below 1/64. For N = Z this gives Y x Z = X, so the plain XY plane keeps the world X axis;
  // for N = X it gives Z x X = Y.
  const GcGeVector3d a =
      (std::fabs(n.x) < 1.0 / 64 && std::fabs(n.y) < 1.0 / 64) ? kYAxis.crossProduct(n) : kZAxis.crossProduct(n);
  return a.normal();
}

inline GcGeVector3d& GcGeVector3d::rotateBy(double angle, const GcGeVector3d& axis) {
  // The formula needs a unit axis, so just the direction of the argument counts. The axis must
  // have a length: with k zero, the cosine term alone would be left.
  const GcGeVector3d k = axis.normal();
  const double c = std::cos(angle), s = std::sin(angle);
  // Rodrigues: v cos + (k x v) sin + k (k.v)(1 - cos).
  return *this = *this * c + k.crossProduct(*this) * s + k * (k.dotProduct(*this) * (1 - c));
}

class GcGePoint3d {
 public:
  double x = 0.0, y = 0.0, z = 0.0;
  GcGePoint3d() = default;
  GcGePoint3d(double px, double py, double pz) : x(px), y(py), z(pz) {}
  GcGePoint3d operator+(const GcGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
  GcGePoint3d operator-(const GcGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
  GcGeVector3d operator-(const GcGePoint3d& p) const { return {x - p.x, y - p.y, z - p.z}; }
  GcGePoint3d& operator+=(const GcGeVector3d& v) { return *this = *this + v; }
  GcGePoint3d& operator-=(const GcGeVector3d& v) { return *this = *this - v; }
  bool operator==(const GcGePoint3d& o) const { return x == o.x && y == o.y && z == o.z; }
  double distanceTo(const GcGePoint3d& o) const { return (*this - o).length(); }
  bool isEqualTo(const GcGePoint3d& o, double tol = 1e-10) const { return distanceTo(o) <= tol; }
  GcGeVector3d asVector() const { return {x, y, z}; }
  // Drops z; this is no projection onto a tilted plane.
  GcGePoint2d convert2d() const { return {x, y}; }
  // Unlike the vector's transformBy, this one includes the matrix's translation.
  GcGePoint3d& transformBy(const GcGeMatrix3d& m);
  static const GcGePoint3d kOrigin;
};
inline const GcGePoint3d GcGePoint3d::kOrigin{};

// A plane by a point on it and its normal.
class GcGePlane {
 public:
  GcGePlane() = default;
  // The normal is stored as given, not brought to unit length.
  GcGePlane(const GcGePoint3d& origin, const GcGeVector3d& normal) : origin_(origin), normal_(normal) {}
  GcGePoint3d pointOnPlane() const { return origin_; }
  GcGeVector3d normal() const { return normal_; }

 private:
  GcGePoint3d origin_;
  // A default plane is the XY plane through the origin.
  GcGeVector3d normal_{0, 0, 1};
};
