// Polylines with widths plotted as filled bands: constant, tapered, bent along arcs, and old-style polylines.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "sheet_fixture.h"

namespace gcad_plot::test {
namespace {

class Polyline_Width_Test : public Sheet_Test {};

// Ink on the page in square millimetres: each pixel counts by how dark it is.
double Inked_Area(const Page_Image& page) {
  double ink = 0;
  for (int y = 0; y < page.Height(); ++y)
    for (int x = 0; x < page.Width(); ++x) {
      const std::uint32_t p = page.Pixel(x, y);
      ink += 1 - ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / (3 * 255.0);
    }
  const double mm = 25.4 / page.dpi;
  return ink * mm * mm;
}

TEST_F(Polyline_Width_Test, WidePolylinesCoverTheAreaOfTheirBands) {
  struct Case {
    const char* what;
    std::function<GcDbEntity*()> make;
    double area;
  } cases[] = {
      {"tapered from 0 to 10 over 60: a triangle",
       [] {
         auto* pl = new GcDbPolyline();
         (void)pl->addVertexAt(0, GcGePoint2d(20, 50), 0, 0, 10);
         (void)pl->addVertexAt(1, GcGePoint2d(80, 50));
         return pl;
       },
       0.5 * 60 * 10},
      {"constant width 4 along a half circle of radius 20",
       [] {
         auto* pl = new GcDbPolyline();
         (void)pl->addVertexAt(0, GcGePoint2d(30, 40), 1);
         (void)pl->addVertexAt(1, GcGePoint2d(70, 40));
         (void)pl->setConstantWidth(4);
         return pl;
       },
       M_PI / 2 * (22 * 22 - 18 * 18)},
      {"an old-style polyline with default widths of 2 over 50",
       [] {
         auto* pl = new GcDb2dPolyline();
         (void)pl->setDefaultStartWidth(2);
         (void)pl->setDefaultEndWidth(2);
         return pl;
       },
       2 * 50},
  };
  for (const Case& c : cases) {
    const GcDbObjectId id = Add(c.make());
    if (GcDb2dPolyline::cast(id.stub()->object) != nullptr) {
      GcDb2dPolyline* old = nullptr;
      ASSERT_EQ(gcdbOpenObject(old, id, GcDb::kForWrite), Gcad::eOk);
      for (double x : {25.0, 75.0}) {
        auto* v = new GcDb2dVertex();
        (void)v->setPosition(GcGePoint3d(x, 50, 0));
        ASSERT_EQ(old->appendVertex(v), Gcad::eOk);
        v->close();
      }
      old->close();
    }
    const Page_Image page = Plot(L"png", 0, 0, 100, 100, 100, 100, 200);
    EXPECT_NEAR(Inked_Area(page), c.area, 0.02 * c.area) << c.what;
    GcDbEntity* e = nullptr;
    ASSERT_EQ(gcdbOpenObject(e, id, GcDb::kForWrite), Gcad::eOk);
    ASSERT_EQ(e->erase(), Gcad::eOk);
    e->close();
  }
}

TEST_F(Polyline_Width_Test, AWidePolylineIsFilledAndItsBareSegmentsStayLines) {
  auto* pl = new GcDbPolyline();
  (void)pl->addVertexAt(0, GcGePoint2d(10, 10), 0, 2, 2);
  (void)pl->addVertexAt(1, GcGePoint2d(50, 10), 0, 0, 0);
  (void)pl->addVertexAt(2, GcGePoint2d(50, 50));
  Add(pl);
  const auto lines = Record(0, 0, 100, 100, 100, 100);
  EXPECT_EQ(With(lines, "fill"), (std::vector<std::string>{"fill nonzero M10,11 L50,11 L50,9 L10,9 Z"}));
  EXPECT_EQ(With(lines, "stroke"), (std::vector<std::string>{"stroke M50,10 L50,50"}));
}

}  // namespace
}  // namespace gcad_plot::test
