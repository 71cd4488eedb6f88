// Regions: made from closed lightweight polylines, copied, subtracted and measured.
#include "gcad/db/gcdb_region.h"

#include <gtest/gtest.h>

#include <memory>

#include "gcad/db/gcdb_entities.h"

namespace {

// Bulges may be left out or be fewer than the points; a vertex without one gets 0, a straight
// segment. The vertices go in by index from 0 up, so the boundary runs in the order the points are
// listed.
std::unique_ptr<GcDbPolyline> Polyline(const std::vector<GcGePoint2d>& points, bool closed = true,
                                       const std::vector<double>& bulges = {}) {
  auto line = std::make_unique<GcDbPolyline>();
  for (unsigned int i = 0; i < points.size(); ++i)
    (void)line->addVertexAt(i, points[i], i < bulges.size() ? bulges[i] : 0);
  line->setClosed(closed);
  return line;
}

// Runs counter-clockwise from the lower left corner: Square(2, 2, 3) goes (2, 2), (5, 2), (5, 5),
// (2, 5) and encloses 9.
std::unique_ptr<GcDbPolyline> Square(double x, double y, double side) {
  return Polyline({{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}});
}

// The one region made from a curve, or null.
std::unique_ptr<GcDbRegion> Region_Of(const GcDbPolyline& line) {
  // The array holds plain void pointers, so the const has to be cast away to pass the curve in.
  GcDbVoidPtrArray curves{const_cast<GcDbPolyline*>(&line)}, regions;
  if (GcDbRegion::createFromCurves(curves, regions) != Gcad::eOk) return nullptr;
  EXPECT_EQ(regions.size(), 1u);
  // The pointer comes back untyped, so it is cast to the base class before going down to the
  // region. The caller owns the result.
  return std::unique_ptr<GcDbRegion>(static_cast<GcDbRegion*>(static_cast<GcDbObject*>(regions[0])));
}

// Starts from -1, so an area that was never written cannot pass for the 0 of an empty region.
double Area(const GcDbRegion& region) {
  double area = -1;
  EXPECT_EQ(region.getArea(area), Gcad::eOk);
  return area;
}

TEST(GcDbRegion, AreaIsPositiveWhicheverWayTheBoundaryRuns) {
  const auto ccw = Region_Of(*Polyline({{0, 0}, {10, 0}, {10, 5}, {0, 5}}));
  const auto cw = Region_Of(*Polyline({{0, 0}, {0, 5}, {10, 5}, {10, 0}}));
  ASSERT_TRUE(ccw && cw);
  EXPECT_DOUBLE_EQ(Area(*ccw), 50);
  EXPECT_DOUBLE_EQ(Area(*cw), 50);
  // Two vertices with bulge 1 make a circle of radius 1; its chords stay within a thousandth of pi.
  const auto circle = Region_Of(*Polyline({{-1, 0}, {1, 0}}, true, {1, 1}));
  ASSERT_TRUE(circle);
  EXPECT_NEAR(Area(*circle), gcge::kPi, 2e-3);
}

TEST(GcDbRegion, BoundariesThatEncloseNothingMakeNoRegion) {
  // The same rectangle that makes a region in the test above; only the missing closing segment
  // differs.
  const auto open = Polyline({{0, 0}, {10, 0}, {10, 5}, {0, 5}}, false);
  const auto flat = Polyline({{0, 0}, {10, 0}, {5, 0}});
  // The diagonals cross at (5, 5), so the two halves of the bow tie run in opposite ways and their
  // signed areas cancel to 0.
  const auto crossing = Polyline({{0, 0}, {10, 10}, {10, 0}, {0, 10}});
  GcDbLine line({0, 0, 0}, {1, 1, 0});
  for (GcDbEntity* curve : std::vector<GcDbEntity*>{open.get(), flat.get(), crossing.get(), &line}) {
    // Fresh arrays for each curve, so a region left by one cannot be taken for the result of the
    // next.
    GcDbVoidPtrArray curves{curve}, regions;
    EXPECT_EQ(GcDbRegion::createFromCurves(curves, regions), Gcad::eInvalidInput) << curve->isA()->name();
    EXPECT_TRUE(regions.empty());
  }
}

TEST(GcDbRegion, SubtractionTakesTheOverlapAndEmptiesTheOther) {
  auto outer = Region_Of(*Square(0, 0, 10));
  auto inner = Region_Of(*Square(2, 2, 3));
  auto beside = Region_Of(*Square(20, 0, 3));
  ASSERT_TRUE(outer && inner && beside);
  const double whole = Area(*outer);
  ASSERT_EQ(outer->booleanOper(GcDb::kBoolSubtract, beside.get()), Gcad::eOk);
  EXPECT_EQ(Area(*outer), whole);  // exactly: a subtraction that touches nothing changes nothing
  // A successful subtraction empties its operand even where the two do not overlap: this one
  // starts at x = 20, the outer one ends at 10.
  EXPECT_TRUE(beside->isNull());
  ASSERT_EQ(outer->booleanOper(GcDb::kBoolSubtract, inner.get()), Gcad::eOk);
  // 10 * 10 less the hole's 3 * 3.
  EXPECT_DOUBLE_EQ(Area(*outer), 91);
  EXPECT_TRUE(inner->isNull());
  // Taking the outer region from the inner one leaves nothing.
  auto small = Region_Of(*Square(2, 2, 3));
  auto big = Region_Of(*Square(0, 0, 10));
  ASSERT_EQ(small->booleanOper(GcDb::kBoolSubtract, big.get()), Gcad::eOk);
  EXPECT_TRUE(small->isNull());
  // An empty region can still be measured: Area() also expects the call to succeed.
  EXPECT_EQ(Area(*small), 0);
}

TEST(GcDbRegion, ACopyIsIndependentOfItsSource) {
  const auto outer = Region_Of(*Square(0, 0, 10));
  std::unique_ptr<GcDbRegion> copy(static_cast<GcDbRegion*>(outer->clone()));
  auto hole = Region_Of(*Square(1, 1, 2));
  ASSERT_EQ(copy->booleanOper(GcDb::kBoolSubtract, hole.get()), Gcad::eOk);
  // 100 less the 2 * 2 hole, while the source below keeps its 100.
  EXPECT_DOUBLE_EQ(Area(*copy), 96);
  EXPECT_DOUBLE_EQ(Area(*outer), 100);
}

TEST(GcDbRegion, SubtractionInAnotherPlaneFailsAndChangesNothing) {
  auto outer = Region_Of(*Square(0, 0, 10));
  const auto raised_line = Square(2, 2, 3);
  // Set before the region is made, so that the region lies at z = 5. Seen from above it is inside
  // the outer square, which leaves the plane as the only reason to fail.
  raised_line->setElevation(5);
  auto raised = Region_Of(*raised_line);
  ASSERT_TRUE(outer && raised);
  EXPECT_NE(outer->booleanOper(GcDb::kBoolSubtract, raised.get()), Gcad::eOk);
  EXPECT_DOUBLE_EQ(Area(*outer), 100);
  // Unlike a successful subtraction, a failed one leaves the operand as it was.
  EXPECT_FALSE(raised->isNull());
}

TEST(GcDbRegion, RegionsOfVeryDifferentSizesShareOneGrid) {
  auto field = Region_Of(*Square(-1e6, -1e6, 2e6));
  auto speck = Region_Of(*Square(5e5, 5e5, 1));
  ASSERT_TRUE(field && speck);
  ASSERT_EQ(field->booleanOper(GcDb::kBoolSubtract, speck.get()), Gcad::eOk);
  // A double near 4e12 still resolves steps of about 0.0005, so losing the speck's area of 1 would
  // show.
  EXPECT_DOUBLE_EQ(Area(*field), 4e12 - 1);
  auto tiny_hole = Region_Of(*Square(0.25, 0.25, 0.5));
  auto tiny = Region_Of(*Square(0, 0, 1));
  auto far = Region_Of(*Square(1e7, 1e7, 1));
  // The far square goes first: its coordinates near 1e7 must not coarsen the unit square so much
  // that the quarter-unit corners of the next hole are lost.
  ASSERT_EQ(tiny->booleanOper(GcDb::kBoolSubtract, far.get()), Gcad::eOk);
  EXPECT_EQ(Area(*tiny), 1);
  ASSERT_EQ(tiny->booleanOper(GcDb::kBoolSubtract, tiny_hole.get()), Gcad::eOk);
  // 1 less 0.5 * 0.5.
  EXPECT_DOUBLE_EQ(Area(*tiny), 0.75);
}

}  // namespace
