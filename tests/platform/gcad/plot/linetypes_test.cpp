// Strokes plotted in their linetypes: dashes, gaps and dots of the linetype table at the plot's scale.
#include <gtest/gtest.h>

#include <cmath>

#include "sheet_fixture.h"

namespace gcad_plot::test {
namespace {

class Linetype_Test : public Sheet_Test {
 protected:
  GcDbLine* Line(double x1, double y1, double x2, double y2, const wchar_t* linetype = L"ByLayer", double scale = 1) {
    auto* line = new GcDbLine(GcGePoint3d(x1, y1, 0), GcGePoint3d(x2, y2, 0));
    (void)line->setLinetype(linetype);
    (void)line->setLinetypeScale(scale);
    return line;
  }
};

// Runs of inked columns along a row band of the page: (first column, length).
std::vector<std::pair<int, int>> Ink_Runs(const Page_Image& page, double y_mm) {
  std::vector<std::pair<int, int>> runs;
  const int row = page.Row(y_mm);
  int start = -1;
  for (int x = 0; x <= page.Width(); ++x) {
    double ink = 0;  // a thin line may share its ink between two rows
    for (int y = row - 2; x < page.Width() && y <= row + 2; ++y) {
      const std::uint32_t p = page.Pixel(x, y);
      ink += 1 - ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / (3 * 255.0);
    }
    const bool inked = ink >= 0.5;
    if (inked && start < 0) start = x;
    if (!inked && start >= 0) {
      runs.emplace_back(start, x - start);
      start = -1;
    }
  }
  return runs;
}

TEST_F(Linetype_Test, ADashedLinePlotsTheDashesAndGapsOfTheShippedLinetypeAtThePlotScale) {
  Load_Linetype(L"DASHED");  // acad.lin: dash 0.5, gap 0.25 drawing units
  GcDbLine* line = Line(0, 5, 100, 5, L"DASHED");
  (void)line->setLineWeight(GcDb::kLnWt000);  // the device's thinnest line: one pixel
  Add(line);
  constexpr double kDpi = 300;
  // 100 units onto 400 mm: 4 mm a unit, so a dash is 2 mm (23.6 px) and a gap 1 mm (11.8 px).
  const Page_Image page = Plot(L"png", 0, 0, 100, 10, 400, 40, kDpi);
  const auto runs = Ink_Runs(page, 20);
  ASSERT_EQ(runs.size(), 134u) << "100 / 0.75 patterns: 133 whole dashes and a last one of 0.25";
  const double dash_px = 2 * kDpi / 25.4, period_px = 3 * kDpi / 25.4;
  // The thinnest line is one pixel wide; its round caps add half a pixel at either end of a dash.
  // The first dash's cap is cut by the page's edge, the last dash is short.
  for (std::size_t i = 1; i + 1 < runs.size(); ++i) {
    EXPECT_NEAR(runs[i].second, dash_px + 1, 1.0) << "dash " << i;
    if (i > 1) {
      EXPECT_NEAR(runs[i].first - runs[i - 1].first, period_px, 1.0) << "dash " << i;
    }
  }
  EXPECT_NEAR(runs.back().first - runs[1].first, 132 * period_px, 1.0) << "no drift along the line";
  EXPECT_NEAR(runs.back().second, 1 * kDpi / 25.4 + 0.5, 1.0) << "the last dash: 0.25 units, cut by the page";
}

TEST_F(Linetype_Test, APolylinePatternRunsOnThroughItsVerticesOnlyWithLinetypeGeneration) {
  Load_Linetype(L"DASHED");
  for (const bool generated : {true, false}) {
    auto* pl = new GcDbPolyline();
    (void)pl->addVertexAt(0, GcGePoint2d(10, 50));
    (void)pl->addVertexAt(1, GcGePoint2d(16, 50));
    (void)pl->addVertexAt(2, GcGePoint2d(16, 56));
    (void)pl->setLinetype(L"DASHED");
    (void)pl->setLinetypeScale(10);  // dash 5, gap 2.5
    pl->setPlinegen(generated);
    const GcDbObjectId id = Add(pl);
    const auto strokes = With(Record(0, 0, 100, 100, 100, 100), "stroke");
    if (generated) {
      // The first segment ends 1 into a gap; the second finishes that gap, then a dash to its end.
      EXPECT_EQ(strokes, (std::vector<std::string>{"stroke M10,50 L15,50 M16,51.5 L16,56"}));
    } else {
      EXPECT_EQ(strokes, (std::vector<std::string>{"stroke M10,50 L15,50", "stroke M16,50 L16,55"}));
    }
    GcDbEntity* e = nullptr;
    ASSERT_EQ(gcdbOpenObject(e, id, GcDb::kForWrite), Gcad::eOk);
    ASSERT_EQ(e->erase(), Gcad::eOk);
    e->close();
  }
}

TEST_F(Linetype_Test, LinetypesFollowLayerAndBlockAndScaleWithTheEntityAndTheDrawing) {
  Load_Linetype(L"DASHED");
  GcDbLayerTable* layers = nullptr;
  ASSERT_EQ(db_.getLayerTable(layers, GcDb::kForWrite), Gcad::eOk);
  auto* hidden = new GcDbLayerTableRecord();
  (void)hidden->setName(L"HIDDEN");
  GcDbLinetypeTable* linetypes = nullptr;
  ASSERT_EQ(db_.getLinetypeTable(linetypes, GcDb::kForRead), Gcad::eOk);
  GcDbObjectId dashed;
  ASSERT_EQ(linetypes->getAt(L"DASHED", dashed), Gcad::eOk);
  linetypes->close();
  ASSERT_EQ(hidden->setLinetypeObjectId(dashed), Gcad::eOk);
  ASSERT_EQ(layers->add(hidden), Gcad::eOk);
  hidden->close();
  layers->close();
  const GcDbObjectId block = New_Block(L"MARK");
  Add(Line(0, 0, 30, 0, L"ByBlock", 10), block);

  // A line of 30 units at 1 mm a unit; DASHED at scale 10 is a 7.5 pattern: four dashes.
  struct Case {
    const char* what;
    std::function<GcDbEntity*()> make;
    double ltscale;  // the drawing's LTSCALE
    long figures;
  } cases[] = {
      {"by layer",
       [&] {
         auto* l = Line(10, 10, 40, 10, L"ByLayer", 10);
         (void)l->setLayer(L"HIDDEN");
         return l;
       },
       1, 4},
      {"explicit", [&] { return Line(10, 10, 40, 10, L"DASHED", 10); }, 1, 4},
      {"entity scale", [&] { return Line(10, 10, 40, 10, L"DASHED", 20); }, 1, 2},
      {"drawing scale", [&] { return Line(10, 10, 40, 10, L"DASHED", 10); }, 2, 2},
      {"continuous on a dashed layer",
       [&] {
         auto* l = Line(10, 10, 40, 10, L"Continuous", 10);
         (void)l->setLayer(L"HIDDEN");
         return l;
       },
       1, 1},
      {"by block at the top level", [&] { return Line(10, 10, 40, 10, L"ByBlock", 10); }, 1, 1},
      {"by block in a dashed reference",
       [&] {
         auto* ref = new GcDbBlockReference(GcGePoint3d(10, 10, 0), block);
         (void)ref->setLinetype(L"DASHED");
         return ref;
       },
       1, 4},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(db_.setLtscale(c.ltscale), Gcad::eOk);
    const GcDbObjectId id = Add(c.make());
    const auto lines = Record(0, 0, 100, 100, 100, 100);
    EXPECT_EQ(Figures(lines), c.figures) << c.what << ": " << ::testing::PrintToString(lines);
    GcDbEntity* e = nullptr;
    ASSERT_EQ(gcdbOpenObject(e, id, GcDb::kForWrite), Gcad::eOk);
    ASSERT_EQ(e->erase(), Gcad::eOk);
    e->close();
  }
}

TEST_F(Linetype_Test, InALayoutsViewportDashesKeepTheirPaperLengthWithPsltscale) {
  Load_Linetype(L"DASHED");
  // A viewport at 1:10 showing a model line of 600 units as 60 mm of paper.
  auto* viewport = new GcDbViewport();
  (void)viewport->setCenterPoint(GcGePoint3d(50, 50, 0));
  (void)viewport->setWidth(80);
  (void)viewport->setHeight(80);
  (void)viewport->setViewCenter(GcGePoint2d(500, 500));
  (void)viewport->setViewHeight(800);
  Add(viewport, db_.paperSpaceId());
  Add(Line(200, 500, 800, 500, L"DASHED", 10));  // dash 5, gap 2.5 drawing units
  struct Case {
    int psltscale;
    long figures;
  } cases[] = {{1, 8}, {0, 80}};  // 60 mm of 7.5 mm patterns; 600 units of 7.5 at a tenth
  for (const Case& c : cases) {
    db_.Set_Header_Var(L"$PSLTSCALE", {GcDbGroup::Int(70, c.psltscale)});
    Recording_Device device;
    Paper_Request request;
    request.x1 = 0, request.y1 = 0, request.x2 = 100, request.y2 = 100;
    request.paper_width_mm = 100, request.paper_height_mm = 100;
    Paper_Transform transform;
    ASSERT_TRUE(Window_To_Paper(request, transform).ok());
    device.Begin_Page(Page{100, 100});
    Plot_Renderer renderer(device, transform, Clip_Rect{0, 0, 100, 100}, Render_Settings{});
    renderer.Draw_Space(db_.paperSpaceId(), Box{0, 0, 100, 100});
    device.End_Page();
    ASSERT_TRUE(device.Finish().ok());
    EXPECT_EQ(Figures(device.Lines()), c.figures) << "PSLTSCALE " << c.psltscale;
  }
}

}  // namespace
}  // namespace gcad_plot::test
