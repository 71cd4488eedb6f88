// Block references with a spatial filter plot only what lies inside its boundary; nested clips cut in turn.
#include <gtest/gtest.h>

#include <cmath>

#include "gcad/db/gcdb_dictionary.h"
#include "sheet_fixture.h"

namespace gcad_plot::test {
namespace {

class Clipped_Reference_Test : public Sheet_Test {
 protected:
  // A reference of the block with a spatial filter of the given boundary (block coordinates).
  GcDbObjectId Clipped(GcDbObjectId block, GcGePoint3d at, std::vector<GcGePoint2d> boundary,
                       GcDbObjectId owner = GcDbObjectId()) {
    const GcDbObjectId ref = Add(new GcDbBlockReference(at, block), owner);
    GcDbEntity* e = nullptr;
    EXPECT_EQ(gcdbOpenObject(e, ref, GcDb::kForWrite), Gcad::eOk);
    EXPECT_EQ(e->createExtensionDictionary(), Gcad::eOk);
    const GcDbObjectId xdict = e->extensionDictionary();
    e->close();
    GcDbDictionary* xd = nullptr;
    EXPECT_EQ(gcdbOpenObject(xd, xdict, GcDb::kForWrite), Gcad::eOk);
    auto* filters = new GcDbDictionary();
    GcDbObjectId filters_id, spatial_id;
    EXPECT_EQ(xd->setAt(L"ACAD_FILTER", filters, filters_id), Gcad::eOk);
    auto* spatial = new GcDbSpatialFilter();
    EXPECT_EQ(filters->setAt(L"SPATIAL", spatial, spatial_id), Gcad::eOk);
    EXPECT_EQ(spatial->Set_Boundary(std::move(boundary), true), Gcad::eOk);
    spatial->close();
    filters->close();
    xd->close();
    return ref;
  }
  // A block of a filled 40 x 40 square and lines across it every 5 units.
  GcDbObjectId Grid_Block() {
    const GcDbObjectId block = New_Block(L"GRID");
    auto* solid = new GcDbSolid();
    const GcGePoint3d corners[4] = {{0, 0, 0}, {40, 0, 0}, {0, 40, 0}, {40, 40, 0}};
    for (Gc::UInt16 i = 0; i < 4; ++i) (void)solid->setPointAt(i, corners[i]);
    (void)solid->setColorIndex(3);
    Add(solid, block);
    for (double y = 0; y <= 40; y += 5) Add(new GcDbLine(GcGePoint3d(-10, y, 0), GcGePoint3d(50, y, 0)), block);
    return block;
  }
};

TEST_F(Clipped_Reference_Test, AReferenceClippedToATriangleShowsNothingOutsideIt) {
  // The triangle (0,0) (40,0) (0,40) of the block, placed at (10,10): on paper x + y <= 60 above (10,10).
  Clipped(Grid_Block(), GcGePoint3d(10, 10, 0), {{0, 0}, {40, 0}, {0, 40}});
  const Page_Image page = Plot(L"png", 0, 0, 100, 100, 100, 100, 100);
  long outside = 0, inside = 0, inside_probes = 0;
  for (int py = 0; py < page.Height(); ++py)
    for (int px = 0; px < page.Width(); ++px) {
      const double x = (px + 0.5) * 25.4 / page.dpi, y = (page.Height() - py - 0.5) * 25.4 / page.dpi;
      // Half a millimetre of margin takes the pen's width and the edge's smoothing.
      const bool in = x > 10.5 && y > 10.5 && x + y < 60 - 0.75;
      const bool out = x < 9.5 || y < 9.5 || x + y > 60 + 0.75;
      if (out) outside += page.Dark(px, py) || page.Pixel(px, py) != 0xFFFFFF;
      if (in) {
        ++inside_probes;
        inside += page.Pixel(px, py) != 0xFFFFFF;
      }
    }
  EXPECT_EQ(outside, 0) << "ink outside the triangle";
  EXPECT_EQ(inside, inside_probes) << "the filled square shows inside the triangle";
}

TEST_F(Clipped_Reference_Test, NestedClippedReferencesCutInTurn) {
  const GcDbObjectId grid = Grid_Block();
  // The inner reference keeps x 0..20 of the grid; the outer block's reference keeps y 0..12 of the inner.
  const GcDbObjectId outer = New_Block(L"OUTER");
  Clipped(grid, GcGePoint3d(0, 0, 0), {{0, 0}, {20, 40}}, outer);
  Clipped(outer, GcGePoint3d(10, 10, 0), {{-5, 0}, {30, 12}});
  const auto lines = Record(0, 0, 100, 100, 100, 100);
  // Lines of the grid at y 0, 5, 10 survive both, each from x 10 to 30 on paper.
  const auto strokes = With(lines, "stroke");
  EXPECT_EQ(strokes, (std::vector<std::string>{"stroke M10,10 L30,10", "stroke M10,15 L30,15", "stroke M10,20 L30,20"}))
      << ::testing::PrintToString(lines);
  ASSERT_EQ(Count(lines, "fill"), 1);
  // The filled square cut to 20 x 12: two triangles of one rectangle.
  double area = 0;
  for (const std::string& l : With(lines, "fill")) {
    std::vector<std::pair<double, double>> ring;
    const char* p = l.c_str() + std::string("fill evenodd ").size();
    while (*p) {
      char kind = 0;
      double x = 0, y = 0;
      int used = 0;
      if (std::sscanf(p, "%c%lf,%lf%n", &kind, &x, &y, &used) == 3) {
        if (kind == 'M' && ring.size() >= 3) {
          for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
            area += (ring[j].first * ring[i].second - ring[i].first * ring[j].second) / 2;
          ring.clear();
        }
        if (kind == 'M') ring.clear();
        ring.emplace_back(x, y);
        p += used;
      } else {
        ++p;
      }
      while (*p == ' ') ++p;
    }
    for (std::size_t i = 0, j = ring.size() - 1; ring.size() >= 3 && i < ring.size(); j = i++)
      area += (ring[j].first * ring[i].second - ring[i].first * ring[j].second) / 2;
  }
  EXPECT_NEAR(std::fabs(area), 20 * 12, 1e-6);
}

}  // namespace
}  // namespace gcad_plot::test
