// Geometry: matrices (inverse, coordinate systems, block transforms), exact arc boxes, bulges, NURBS.
#include "gcad/ge/gcge.h"

#include <gtest/gtest.h>

namespace {

void Expect_Box(const GcDbExtents& e, double x0, double y0, double x1, double y1) {
  EXPECT_NEAR(e.minPoint().x, x0, 1e-9);
  EXPECT_NEAR(e.minPoint().y, y0, 1e-9);
  EXPECT_NEAR(e.maxPoint().x, x1, 1e-9);
  EXPECT_NEAR(e.maxPoint().y, y1, 1e-9);
}

TEST(Matrix, Inverse_Undoes_Turns_Scales_Mirrors_And_Projections) {
  GcGeMatrix3d m = GcGeMatrix3d::translation({5, -3, 2}) * GcGeMatrix3d::rotation(0.7, {1, 2, 3}, {1, 1, 1}) *
                   GcGeMatrix3d::scaling({2, -0.5, 3}) * GcGeMatrix3d::mirroring({0, 4, 0}, {0, 1, 0});
  EXPECT_TRUE((m * m.inverse()).isEqualTo(GcGeMatrix3d(), 1e-12));
  m.entry[3][0] = 0.25;  // a projective row: the affine shortcut would be wrong
  EXPECT_TRUE((m.inverse() * m).isEqualTo(GcGeMatrix3d(), 1e-12));
  EXPECT_TRUE(GcGeMatrix3d::mirroring({0, 4, 0}, {0, 1, 0}).isMirroring());
  const GcGePoint3d p = GcGeMatrix3d::mirroring({0, 4, 0}, {0, 1, 0}) * GcGePoint3d(1, 1, 0);
  EXPECT_TRUE(p.isEqualTo({1, 7, 0}));
}

TEST(Matrix, Ucs_And_Plane_Coordinates) {
  // A UCS turned 45 degrees about Z: world (1, 1) lies on its x axis at sqrt 2.
  const GcGeMatrix3d toWorld = gcgeUcsToWorld({0, 0, 0}, {1, 1, 0}, {-1, 1, 0});
  const GcGePoint3d u = gcgeWorldToUcs({0, 0, 0}, {1, 1, 0}, {-1, 1, 0}) * GcGePoint3d(1, 1, 0);
  EXPECT_NEAR(u.x, std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(u.y, 0, 1e-12);
  EXPECT_TRUE((toWorld * u).isEqualTo({1, 1, 0}, 1e-12));
  // The file's arbitrary axis rule: a normal of -Z has its x axis along world -X.
  EXPECT_TRUE((GcGeMatrix3d::planeToWorld({0, 0, -1}) * GcGePoint3d(2, 3, 4)).isEqualTo({-2, 3, -4}));
  EXPECT_TRUE(GcGeMatrix3d::planeToWorld({0, 0, 1}).isIdentity());
  // Block transform: base point to position, scaled then turned.
  const GcGeMatrix3d b = gcgeBlockTransform({1, 1, 0}, {2, 2, 1}, gcge::kPi / 2, {0, 0, 1}, {10, 0, 0});
  EXPECT_TRUE((b * GcGePoint3d(1, 1, 0)).isEqualTo({10, 0, 0}, 1e-12));
  EXPECT_TRUE((b * GcGePoint3d(2, 1, 0)).isEqualTo({10, 2, 0}, 1e-12));
}

TEST(Curves, Exact_Boxes_Of_Arcs_And_Ellipses) {
  struct Case {
    GcGeVector3d u, v;
    double t0, sweep, x0, y0, x1, y1;
  };
  const double s3 = std::sqrt(3.0) / 2;
  const Case cases[] = {
      // 30 to 120 degrees: the top quadrant point is inside, the others are not.
      {{10, 0, 0}, {0, 10, 0}, gcge::kPi / 6, gcge::kPi / 2, -5, 5, 10 * s3, 10},
      // A full turn of an ellipse with its major axis along (3, 4): half sizes sqrt(9 + 2.56), sqrt(16 + 1.44).
      {{3, 4, 0}, {-1.6, 1.2, 0}, 0, gcge::kTwoPi, -3.4, -std::sqrt(17.44), 3.4, std::sqrt(17.44)},
      // From 350 degrees over 20: crossing zero takes in the right quadrant point.
      {{1, 0, 0},
       {0, 1, 0},
       gcge::kPi * 35 / 18,
       gcge::kPi / 9,
       std::cos(gcge::kPi / 18),
       -std::sin(gcge::kPi / 18),
       1,
       std::sin(gcge::kPi / 18)},
  };
  for (const auto& c : cases) {
    GcDbExtents e;
    gcge::Add_Elliptic_Arc(e, {0, 0, 0}, c.u, c.v, c.t0, c.sweep);
    Expect_Box(e, c.x0, c.y0, c.x1, c.y1);
  }
}

TEST(Curves, Bulges_Turn_The_Right_Way) {
  gcge::Bulge_Arc a;
  // Bulge 1 from (0,0) to (10,0) is a half circle counter-clockwise: below the chord.
  ASSERT_TRUE(gcge::Arc_Of_Bulge({0, 0}, {10, 0}, 1, a));
  EXPECT_NEAR(a.centre.x, 5, 1e-12);
  EXPECT_NEAR(a.centre.y, 0, 1e-12);
  EXPECT_NEAR(a.radius, 5, 1e-12);
  EXPECT_NEAR(gcge::Sweep(a.start, a.end), gcge::kPi, 1e-12);
  EXPECT_NEAR(std::sin(a.start + gcge::kPi / 2), -1, 1e-12);  // the middle of the sweep is at the bottom
  // A quarter turn clockwise (bulge -tan 22.5) from (0,0) to (1,1) has its centre at (1,0).
  ASSERT_TRUE(gcge::Arc_Of_Bulge({0, 0}, {1, 1}, -std::tan(gcge::kPi / 8), a));
  EXPECT_NEAR(a.centre.x, 1, 1e-12);
  EXPECT_NEAR(a.centre.y, 0, 1e-12);
  EXPECT_FALSE(gcge::Arc_Of_Bulge({0, 0}, {1, 1}, 0, a));
}

TEST(Curves, Rational_Spline_Approximation_Lies_On_Its_Circle) {
  // A quarter circle as a rational quadratic: every approximation point is at radius 1.
  gcge::Nurbs s;
  s.degree = 2;
  s.knots = {0, 0, 0, 1, 1, 1};
  s.control = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  s.weights = {1, std::sqrt(0.5), 1};
  std::vector<GcGePoint3d> pts;
  ASSERT_TRUE(gcge::Nurbs_To_Polyline(s, 20, 10000, pts));
  EXPECT_EQ(pts.size(), 21u);
  for (const auto& p : pts) EXPECT_NEAR(p.distanceTo({0, 0, 0}), 1, 1e-12);
  EXPECT_TRUE(pts.back().isEqualTo({0, 1, 0}, 1e-12));
  // The limit caps the points: two spans of 20 pieces in 11 points.
  s.knots = {0, 0, 0, 0.5, 1, 1, 1};
  s.control.push_back({-1, 1, 0});
  s.weights.push_back(1);
  ASSERT_TRUE(gcge::Nurbs_To_Polyline(s, 20, 11, pts));
  EXPECT_EQ(pts.size(), 11u);
  s.knots.pop_back();
  EXPECT_FALSE(gcge::Nurbs_To_Polyline(s, 20, 100, pts));
}

}  // namespace
