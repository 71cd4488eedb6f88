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

// The share of a box of the page that is inked, 0 to 1.
double Inked_Share(const Page_Image& page, double x1, double y1, double x2, double y2) {
  double ink = 0, pixels = 0;
  for (int y = page.Row(y2); y <= page.Row(y1); ++y)
    for (int x = page.Px(x1); x <= page.Px(x2); ++x, ++pixels) {
      const std::uint32_t p = page.Pixel(x, y);
      ink += 1 - ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / (3 * 255.0);
    }
  return pixels > 0 ? ink / pixels : 0;
}

TEST_F(Polyline_Width_Test, WideCornersAreMitredAndACornerThatDoublesBackIsBevelled) {
  // Width 4 round a right angle at (60,50): the outer corner square 60..62 x 48..50 is filled whole (a bevel
  // would leave its outer half blank). A polyline that turns back at 9.6 degrees would reach 12 half widths
  // past its vertex with a mitre: that corner is bevelled, and nothing reaches past its bands.
  auto* right_angle = new GcDbPolyline();
  (void)right_angle->addVertexAt(0, GcGePoint2d(20, 50));
  (void)right_angle->addVertexAt(1, GcGePoint2d(60, 50));
  (void)right_angle->addVertexAt(2, GcGePoint2d(60, 90));
  (void)right_angle->setConstantWidth(4);
  Add(right_angle);
  auto* hairpin = new GcDbPolyline();
  (void)hairpin->addVertexAt(0, GcGePoint2d(10, 20));
  (void)hairpin->addVertexAt(1, GcGePoint2d(50, 20));
  (void)hairpin->addVertexAt(2, GcGePoint2d(10, 20 + 40 * std::tan(9.6 * M_PI / 180)));
  (void)hairpin->setConstantWidth(2);
  Add(hairpin);
  for (const wchar_t* driver : {L"png", L"pdf"}) {
    const Page_Image page = Plot(driver, 0, 0, 100, 100, 100, 100, 300);
    EXPECT_GT(Inked_Share(page, 61.5, 48.1, 61.9, 48.5), 0.97) << "the mitre's tip, " << driver;
    EXPECT_GT(Inked_Share(page, 60.1, 48.1, 61.9, 49.9), 0.97) << "the mitred corner, " << driver;
    EXPECT_LT(Inked_Share(page, 62.2, 44, 70, 49.8), 0.001) << "nothing past the mitre, " << driver;
    EXPECT_LT(Inked_Share(page, 50.3, 10, 99, 30), 0.001) << "no spike past the hairpin, " << driver;
    EXPECT_GT(Inked_Share(page, 49.5, 19.2, 49.9, 20.8), 0.97) << "the hairpin's bevel, " << driver;
  }
}

}  // namespace
}  // namespace gcad_plot::test
