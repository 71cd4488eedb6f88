// A public drawing's dashed centre line and pattern hatch reach the driver as their patterns' pieces.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "dxf/drawing_files.h"
#include "sheet_fixture.h"
#include "win/unicode.h"

namespace gcad_plot::test {
namespace {

class Public_Drawing_Test : public Sheet_Test {
 protected:
  // Keeps one model-space entity of the drawing by its handle and erases the rest.
  void Keep_Only(GcDbDatabase* db, const wchar_t* handle) {
    GcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(gcdbOpenObject(space, db->modelSpaceId(), GcDb::kForRead), Gcad::eOk);
    const GcDbObjectIdArray ids = space->Entities();
    space->close();
    bool found = false;
    for (const GcDbObjectId& id : ids) {
      GcDbEntity* e = nullptr;
      ASSERT_EQ(gcdbOpenObject(e, id, GcDb::kForWrite), Gcad::eOk);
      if (e->getDbHandle().text() == handle)
        found = true;
      else
        ASSERT_EQ(e->erase(), Gcad::eOk);
      e->close();
    }
    ASSERT_TRUE(found) << "no entity " << win::Wide_To_Utf8(handle);
  }
  std::shared_ptr<GcDbDatabase> Open(const char* name) {
    std::wstring error;
    auto db = gcad_host::Open_Drawing(win::Utf8_To_Wide(std::string(GC_PUBLIC_DXF_DIR) + "/" + name), error);
    EXPECT_TRUE(db) << win::Wide_To_Utf8(error);
    return db;
  }
};

// The straight pieces of the recorded strokes (figures of moves and lines).
std::vector<double> Piece_Lengths(const std::vector<std::string>& lines) {
  std::vector<double> out;
  for (const std::string& l : lines) {
    if (l.rfind("stroke ", 0) != 0) continue;
    double x = 0, y = 0;
    const char* p = l.c_str() + 7;
    while (*p) {
      char kind = *p;
      double nx = 0, ny = 0;
      int used = 0;
      if (std::sscanf(p, "%c%lf,%lf%n", &kind, &nx, &ny, &used) != 3) break;
      if (kind == 'L') out.push_back(std::hypot(nx - x, ny - y));
      x = nx, y = ny;
      p += used;
      while (*p == ' ') ++p;
    }
  }
  return out;
}

TEST_F(Public_Drawing_Test, TheFlangesCentreLinePlotsInItsLayersDashDotPattern) {
  auto db = Open("qcad_flange.dxf");
  ASSERT_TRUE(db);
  // Line 10F2 on layer "center" (DASHDOT: 12, gap 5.95, 0.1, gap 5.95; a 24 pattern) from (-37,0) to (37,0):
  // three whole patterns and 2 of a fourth dash: 7 pieces, 3 x 12 + 3 x 0.1 + 2 long.
  Keep_Only(db.get(), L"10F2");
  plotted_ = db.get();
  const auto pieces = Piece_Lengths(Record(-40, -40, 40, 40, 80, 80));
  ASSERT_EQ(pieces.size(), 7u) << ::testing::PrintToString(Record(-40, -40, 40, 40, 80, 80));
  double total = 0;
  for (double p : pieces) total += p;
  EXPECT_NEAR(total, 3 * 12 + 3 * 0.1 + 2, 0.05);
}

TEST_F(Public_Drawing_Test, TheFlangesAnsi31HatchPlotsItsLinesAtThePatternsSpacing) {
  auto db = Open("qcad_flange.dxf");
  ASSERT_TRUE(db);
  Keep_Only(db.get(), L"114A");
  GcDbBlockTableRecord* space = nullptr;
  ASSERT_EQ(gcdbOpenObject(space, db->modelSpaceId(), GcDb::kForRead), Gcad::eOk);
  GcDbHatch* hatch = nullptr;
  for (const GcDbObjectId& id : space->Entities())
    if (auto* h = GcDbHatch::cast(id.stub()->object); h && !h->isErased()) hatch = h;
  space->close();
  ASSERT_NE(hatch, nullptr);
  const auto families = hatch->Pattern_Lines();
  ASSERT_EQ(families.size(), 1u);
  const double spacing = std::fabs(families[0].offset.x * -std::sin(families[0].angle) +
                                   families[0].offset.y * std::cos(families[0].angle));
  EXPECT_NEAR(spacing, 0.125 * 25.4 * 0.5, 1e-6) << "ANSI31 at scale 0.5 of a metric drawing";
  // Lines of one family at spacing s cover an area A with A / s of length, up to a spacing at each end.
  double area = 0;
  GcDbExtents box;
  for (const auto& loop : hatch->Loops()) {
    double twice = 0;
    for (std::size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++)
      twice += loop[j].x * loop[i].y - loop[i].x * loop[j].y;
    area += std::fabs(twice) / 2 * (area == 0 ? 1 : -1);  // the first loop is the outer one
    for (const auto& p : loop) box.addPoint(p);
  }
  plotted_ = db.get();
  const double x1 = box.minPoint().x - 1, y1 = box.minPoint().y - 1, x2 = box.maxPoint().x + 1,
               y2 = box.maxPoint().y + 1;
  const double side = std::max(x2 - x1, y2 - y1);
  const auto pieces = Piece_Lengths(Record(x1, y1, x1 + side, y1 + side, side, side));
  double total = 0;
  for (double p : pieces) total += p;
  ASSERT_GT(pieces.size(), 5u);
  EXPECT_NEAR(total, area / spacing, 0.05 * area / spacing) << pieces.size() << " pieces";
}

}  // namespace
}  // namespace gcad_plot::test
