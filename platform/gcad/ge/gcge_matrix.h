// 4x4 matrices of the host SDK: moves, turns, scales, mirrors, block transforms and coordinate systems.
#pragma once

#include <cmath>
#include <utility>

#include "gcad/ge/gcge_basic.h"

// Row-major 4x4 matrix acting on column vectors.
class GcGeMatrix3d {
 public:
  // Indexed row first, then column. Column 3 holds the translation, columns 0 to 2 the images of
  // the axes, and a new matrix is the identity, so the factories below fill in just the entries
  // that differ.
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
    // Keeps the base point fixed, since base * s + base * (1 - s) = base. With base x = 10 and s =
    // 2 the offset is -10: 10 stays at 10 and 12 goes to 14.
    m.entry[0][3] = base.x * (1 - s);
    m.entry[1][3] = base.y * (1 - s);
    m.entry[2][3] = base.z * (1 - s);
    return m;
  }
  // Scaling by different factors along the axes, about a point.
  static GcGeMatrix3d scaling(const GcGeVector3d& s, const GcGePoint3d& base = GcGePoint3d::kOrigin) {
    GcGeMatrix3d m;
    m.entry[0][0] = s.x;
    m.entry[1][1] = s.y;
    m.entry[2][2] = s.z;
    m.entry[0][3] = base.x * (1 - s.x);
    m.entry[1][3] = base.y * (1 - s.y);
    m.entry[2][3] = base.z * (1 - s.z);
    return m;
  }
  // Rotation about an axis through a point (Rodrigues).
  static GcGeMatrix3d rotation(double angle, const GcGeVector3d& axis, const GcGePoint3d& base = GcGePoint3d::kOrigin) {
    // The entries below assume a unit axis, so the argument may have any length but zero.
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
    // Read from right to left: move the base to the origin, turn, move back. Swapping the outer
    // two would turn about the mirrored point -base.
    return translation(base - GcGePoint3d::kOrigin) * r * translation(GcGePoint3d::kOrigin - base);
  }
  // Mirror in the plane through the point with the given normal.
  static GcGeMatrix3d mirroring(const GcGePoint3d& point, const GcGeVector3d& normal) {
    const GcGeVector3d n = normal.normal();
    GcGeMatrix3d m;
    const double v[3] = {n.x, n.y, n.z};
    // Builds I - 2 n n^T, which reverses the part of a vector along n and leaves the rest alone.
    // This holds for a unit n, hence the normalising above.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m.entry[i][j] = (i == j ? 1.0 : 0.0) - 2 * v[i] * v[j];
    // Shifts the result so that points on the plane stay put. For the plane x = 5 with normal X, d
    // is 10 and x becomes 10 - x: 5 stays and 7 goes to 3.
    const double d = 2 * (point - GcGePoint3d::kOrigin).dotProduct(n);
    m.entry[0][3] = d * n.x;
    m.entry[1][3] = d * n.y;
    m.entry[2][3] = d * n.z;
    return m;
  }
  // The coordinate system with this origin and axes to world (its columns are the axes).
  static GcGeMatrix3d alignCoordSys(const GcGePoint3d& origin, const GcGeVector3d& x, const GcGeVector3d& y,
                                    const GcGeVector3d& z) {
    GcGeMatrix3d m;
    // The axes are taken as given, neither normalised nor checked for right angles, so scaled or
    // skewed axes give a scaled or skewed matrix.
    m.setCoordSystem(origin, x, y, z);
    return m;
  }
  // Coordinates in the plane of a normal (the drawing file's object coordinate system) to world.
  static GcGeMatrix3d planeToWorld(const GcGeVector3d& normal) {
    const GcGeVector3d n = normal.normal();
    const GcGeVector3d x = n.perpVector();
    // n x x completes a right-handed system. The origin stays at the world origin, so a plane's
    // height is carried by the z coordinate along the normal. For normal Z the result is the
    // identity.
    return alignCoordSys(GcGePoint3d::kOrigin, x, n.crossProduct(x), n);
  }
  static GcGeMatrix3d worldToPlane(const GcGeVector3d& normal) { return planeToWorld(normal).inverse(); }
  // Maps one coordinate system onto another: a point with coordinates c in the first gets c in the second.
  static GcGeMatrix3d alignCoordSys(const GcGePoint3d& fromOrigin, const GcGeVector3d& fromX, const GcGeVector3d& fromY,
                                    const GcGeVector3d& fromZ, const GcGePoint3d& toOrigin, const GcGeVector3d& toX,
                                    const GcGeVector3d& toY, const GcGeVector3d& toZ) {
    // The inverse on the right takes a world point to its coordinates in the first system, and the
    // left factor places those in the second. The first system's axes must be independent, or
    // inverse() yields the identity and the first step drops out.
    return alignCoordSys(toOrigin, toX, toY, toZ) * alignCoordSys(fromOrigin, fromX, fromY, fromZ).inverse();
  }

  GcGeMatrix3d& setToIdentity() { return *this = GcGeMatrix3d(); }
  GcGeMatrix3d& setToTranslation(const GcGeVector3d& v) { return *this = translation(v); }
  GcGeMatrix3d& setToRotation(double a, const GcGeVector3d& axis, const GcGePoint3d& base = GcGePoint3d::kOrigin) {
    return *this = rotation(a, axis, base);
  }
  GcGeMatrix3d& setToScaling(double s, const GcGePoint3d& base = GcGePoint3d::kOrigin) {
    return *this = scaling(s, base);
  }
  GcGeMatrix3d& setToMirroring(const GcGePoint3d& p, const GcGeVector3d& n) { return *this = mirroring(p, n); }
  GcGeMatrix3d& setCoordSystem(const GcGePoint3d& origin, const GcGeVector3d& x, const GcGeVector3d& y,
                               const GcGeVector3d& z) {
    *this = GcGeMatrix3d();
    // The axes become columns, matching the column-vector convention: (1, 0, 0) is then sent to x
    // plus the origin.
    const GcGeVector3d c[3] = {x, y, z};
    for (int j = 0; j < 3; ++j) {
      entry[0][j] = c[j].x;
      entry[1][j] = c[j].y;
      entry[2][j] = c[j].z;
    }
    entry[0][3] = origin.x;
    entry[1][3] = origin.y;
    entry[2][3] = origin.z;
    return *this;
  }
  // Reads back what setCoordSystem writes; the bottom row is not reported.
  void getCoordSystem(GcGePoint3d& origin, GcGeVector3d& x, GcGeVector3d& y, GcGeVector3d& z) const {
    origin = {entry[0][3], entry[1][3], entry[2][3]};
    x = {entry[0][0], entry[1][0], entry[2][0]};
    y = {entry[0][1], entry[1][1], entry[2][1]};
    z = {entry[0][2], entry[1][2], entry[2][2]};
  }
  GcGePoint3d translationPart() const { return {entry[0][3], entry[1][3], entry[2][3]}; }

  // The product applies o first and this matrix second. It is summed into a separate matrix, so
  // the operands stay intact and m = m * m works.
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
  // The new transformation acts after the existing one; with postMultBy it acts before.
  GcGeMatrix3d& preMultBy(const GcGeMatrix3d& o) { return *this = o * *this; }
  GcGeMatrix3d& postMultBy(const GcGeMatrix3d& o) { return *this = *this * o; }
  // Leaves out column 3, because a direction or distance doesn't change when things are moved.
  GcGeVector3d apply(const GcGeVector3d& v) const {
    return {entry[0][0] * v.x + entry[0][1] * v.y + entry[0][2] * v.z,
            entry[1][0] * v.x + entry[1][1] * v.y + entry[1][2] * v.z,
            entry[2][0] * v.x + entry[2][1] * v.y + entry[2][2] * v.z};
  }
  // Length change of a vector in the XY plane; the uniform scale of a similarity.
  double scale() const { return apply(GcGeVector3d::kXAxis).length(); }
  // The largest length change of the three axes.
  double norm() const {
    // Looks at the axes alone, so under a shear a diagonal vector may be stretched by more than
    // this.
    return std::max({apply(GcGeVector3d::kXAxis).length(), apply(GcGeVector3d::kYAxis).length(),
                     apply(GcGeVector3d::kZAxis).length()});
  }
  // Exact comparison: a matrix multiplied by its inverse can miss it through rounding, and
  // isEqualTo(kIdentity) suits that case better.
  bool isIdentity() const { return *this == GcGeMatrix3d(); }
  bool isEqualTo(const GcGeMatrix3d& o, double tol = 1e-10) const {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        if (std::fabs(entry[i][j] - o.entry[i][j]) > tol) return false;
    return true;
  }
  // Axes of equal length, at right angles: a similarity (move, turn, mirror, uniform scale).
  bool isUniScaledOrtho(double tol = 1e-10) const {
    const GcGeVector3d x = apply(GcGeVector3d::kXAxis), y = apply(GcGeVector3d::kYAxis),
                       z = apply(GcGeVector3d::kZAxis);
    const double l = x.length();
    // The first test rejects a collapsed x axis. The lengths are compared relative to l, so the
    // answer on equal scale doesn't depend on how large the scale is.
    return l > tol && std::fabs(y.length() - l) <= tol * l && std::fabs(z.length() - l) <= tol * l &&
           x.isPerpendicularTo(y, tol) && y.isPerpendicularTo(z, tol) && x.isPerpendicularTo(z, tol);
  }
  // One mirror makes the determinant negative and a second makes it positive again; a negative
  // scale factor on one axis counts as a mirror too.
  bool isMirroring() const { return det3() < 0; }
  bool operator==(const GcGeMatrix3d& o) const {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        if (entry[i][j] != o.entry[i][j]) return false;
    return true;
  }
  // Expands the upper left 3x3 part along its first row, giving the signed factor by which volumes
  // change; the translation plays no part.
  double det3() const {
    const auto& e = entry;
    return e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) - e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
           e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
  }
  double det() const {
    double a[4][4];
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) a[i][j] = entry[i][j];
    double d = 1;
    for (int c = 0; c < 4; ++c) {
      int p = c;
      for (int r = c + 1; r < 4; ++r)
        if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
      // The largest candidate in the column is zero, so no row can supply a pivot and the
      // determinant is 0.
      if (a[p][c] == 0) return 0;
      if (p != c) {
        for (int j = 0; j < 4; ++j) std::swap(a[p][j], a[c][j]);
        // Each row swap reverses the determinant's sign, which has to be tracked apart from the
        // product of the pivots.
        d = -d;
      }
      d *= a[c][c];
      for (int r = c + 1; r < 4; ++r) {
        const double f = a[r][c] / a[c][c];
        for (int j = c; j < 4; ++j) a[r][j] -= f * a[c][j];
      }
    }
    return d;
  }
  // The tolerance is absolute and thus depends on scale: a uniform scale of 1e-5 has determinant
  // 1e-15 and counts as singular, although inverse() can still invert it.
  bool isSingular(double tol = 1e-12) const { return std::fabs(det()) <= tol; }
  GcGeMatrix3d transpose() const {
    GcGeMatrix3d m;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) m.entry[i][j] = entry[j][i];
    return m;
  }
  GcGeMatrix3d& transposeIt() { return *this = transpose(); }
  // Inverse (Gauss-Jordan with pivoting, so projective rows work too); a singular matrix gives the identity.
  GcGeMatrix3d inverse() const {
    // The left half starts as this matrix and the right half as the identity. The row steps that
    // turn the left into the identity turn the right into the inverse.
    double a[4][8];
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        a[i][j] = entry[i][j];
        a[i][j + 4] = i == j ? 1.0 : 0.0;
      }
    for (int c = 0; c < 4; ++c) {
      int p = c;
      for (int r = c + 1; r < 4; ++r)
        if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
      // Only an exactly zero pivot ends up here. The identity returned looks like a valid inverse,
      // so a caller that must tell the cases apart has to test the matrix itself.
      if (a[p][c] == 0) return GcGeMatrix3d();
      if (p != c)
        for (int j = 0; j < 8; ++j) std::swap(a[p][j], a[c][j]);
      // Copied first, because the loop overwrites a[c][c] at j = c and the later columns still
      // need the old value; f below is copied for the same reason.
      const double d = a[c][c];
      for (int j = 0; j < 8; ++j) a[c][j] /= d;
      for (int r = 0; r < 4; ++r) {
        if (r == c || a[r][c] == 0) continue;
        const double f = a[r][c];
        for (int j = 0; j < 8; ++j) a[r][j] -= f * a[c][j];
      }
    }
    GcGeMatrix3d m;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) m.entry[i][j] = a[i][j + 4];
    return m;
  }
  GcGeMatrix3d& invert() { return *this = inverse(); }
  static const GcGeMatrix3d kIdentity;
};
inline const GcGeMatrix3d GcGeMatrix3d::kIdentity{};

// The point counts as having a fourth coordinate of 1, which brings in the translation. The bottom
// row isn't used and nothing is divided by it, so a projective matrix has just its affine part
// applied here.
inline GcGePoint3d operator*(const GcGeMatrix3d& m, const GcGePoint3d& p) {
  const auto& e = m.entry;
  return {e[0][0] * p.x + e[0][1] * p.y + e[0][2] * p.z + e[0][3],
          e[1][0] * p.x + e[1][1] * p.y + e[1][2] * p.z + e[1][3],
          e[2][0] * p.x + e[2][1] * p.y + e[2][2] * p.z + e[2][3]};
}
// The argument's type picks the overload: a vector is turned and scaled but not moved.
inline GcGeVector3d operator*(const GcGeMatrix3d& m, const GcGeVector3d& v) { return m.apply(v); }
inline GcGePoint3d& GcGePoint3d::transformBy(const GcGeMatrix3d& m) { return *this = m * *this; }
inline GcGeVector3d& GcGeVector3d::transformBy(const GcGeMatrix3d& m) { return *this = m.apply(*this); }

// The matrix that places a block's contents: scale, turn about the normal's plane, move; the block's base
// point goes to the position. Scale and rotation act in the plane of the normal (its object coordinates).
inline GcGeMatrix3d gcgeBlockTransform(const GcGePoint3d& base, const GcGeVector3d& scale, double rotation,
                                       const GcGeVector3d& normal, const GcGePoint3d& positionInPlane) {
  // Read from right to left. With base (1, 0, 0), scale 2, a quarter turn, normal Z and position
  // (10, 0, 0), the point (2, 0, 0) goes to (1, 0, 0), (2, 0, 0), (0, 2, 0) and finally (10, 2,
  // 0), while the base lands on the position. Scaling before turning keeps unequal factors along
  // the block's own axes.
  return GcGeMatrix3d::planeToWorld(normal) * GcGeMatrix3d::translation(positionInPlane - GcGePoint3d::kOrigin) *
         GcGeMatrix3d::rotation(rotation, GcGeVector3d::kZAxis) * GcGeMatrix3d::scaling(scale) *
         GcGeMatrix3d::translation(GcGePoint3d::kOrigin - base);
}

// A user coordinate system given as origin and axes: to world and from world.
inline GcGeMatrix3d gcgeUcsToWorld(const GcGePoint3d& origin, const GcGeVector3d& xAxis, const GcGeVector3d& yAxis) {
  const GcGeVector3d x = xAxis.normal();
  // The given y axis just fixes the plane and the side; the final one is rebuilt as z x x, at
  // right angles to x. With x = (2, 0, 0) and y = (1, 1, 0) the axes become (1, 0, 0) and (0, 1,
  // 0). The two inputs must not be parallel, or z has no direction.
  const GcGeVector3d z = x.crossProduct(yAxis).normal();
  return GcGeMatrix3d::alignCoordSys(origin, x, z.crossProduct(x), z);
}
inline GcGeMatrix3d gcgeWorldToUcs(const GcGePoint3d& origin, const GcGeVector3d& xAxis, const GcGeVector3d& yAxis) {
  return gcgeUcsToWorld(origin, xAxis, yAxis).inverse();
}
