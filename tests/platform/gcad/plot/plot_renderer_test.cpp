// The host's plot renderer over a database: which entities reach the driver, with which pens, cut where.
#include "gcad/plot/host/plot_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/plot/recording_device.h"
#include "win/transcript.h"

namespace gcad_plot {
namespace {

struct Layer_Spec {
  const wchar_t* name;
  int colour;
  bool plottable, frozen, off;
};

class Renderer_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    GcDbLayerTable* table = nullptr;
    ASSERT_EQ(db_.getLayerTable(table, GcDb::kForWrite), Gcad::eOk);
    const Layer_Spec layers[] = {{L"RED", 1, true, false, false},
                                 {L"NOPLOT", 2, false, false, false},
                                 {L"FROZEN", 3, true, true, false},
                                 {L"OFF", 4, true, false, true}};
    for (const Layer_Spec& spec : layers) {
      auto* layer = new GcDbLayerTableRecord();
      (void)layer->setName(spec.name);
      layer->setColorIndex(static_cast<Gc::UInt16>(spec.colour));
      (void)layer->setIsPlottable(spec.plottable);
      (void)layer->setIsFrozen(spec.frozen);
      layer->setIsOff(spec.off);
      ASSERT_EQ(table->add(layer), Gcad::eOk);
      layer->close();
    }
    table->close();
  }

  GcDbObjectId Add(GcDbEntity* entity, const wchar_t* layer = L"0", GcDbObjectId block = GcDbObjectId()) {
    GcDbBlockTableRecord* space = nullptr;
    EXPECT_EQ(gcdbOpenObject(space, block.isNull() ? db_.modelSpaceId() : block, GcDb::kForWrite), Gcad::eOk);
    (void)entity->setLayer(layer);
    GcDbObjectId id;
    EXPECT_EQ(space->appendGcDbEntity(id, entity), Gcad::eOk);
    entity->close();
    space->close();
    return id;
  }

  GcDbLine* Line(double x1, double y1, double x2, double y2, int colour = 256) {
    auto* line = new GcDbLine(GcGePoint3d(x1, y1, 0), GcGePoint3d(x2, y2, 0));
    (void)line->setColorIndex(static_cast<Gc::UInt16>(colour));
    return line;
  }

  // The model window (0,0)-(100,100) on a 100 mm square page at 1:1.
  std::vector<std::string> Render(const Style_Table* table = nullptr) {
    Paper_Request request;
    request.x1 = 0, request.y1 = 0, request.x2 = 100, request.y2 = 100;
    request.paper_width_mm = 100, request.paper_height_mm = 100;
    Paper_Transform transform;
    EXPECT_TRUE(Window_To_Paper(request, transform).ok());
    Recording_Device device;
    device.Begin_Page(Page{100, 100});
    Render_Settings settings;
    settings.table = table;
    Plot_Renderer renderer(device, transform, Clip_Rect{0, 0, 100, 100}, settings);
    renderer.Draw_Space(db_.modelSpaceId(), Box{0, 0, 100, 100});
    drawn_ = renderer.Entities_Drawn();
    device.End_Page();
    EXPECT_TRUE(device.Finish().ok());
    return device.Lines();
  }

  static long Count(const std::vector<std::string>& lines, const std::string& prefix) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  }

  GcDbDatabase db_;
  std::uint64_t drawn_ = 0;
};

TEST_F(Renderer_Test, LayersThatDoNotPlotAndEntitiesOutsideTheWindowNeverReachTheDriver) {
  Add(Line(10, 10, 20, 10), L"RED");
  Add(Line(10, 20, 20, 20), L"NOPLOT");
  Add(Line(10, 30, 20, 30), L"FROZEN");
  Add(Line(10, 40, 20, 40), L"OFF");
  Add(Line(500, 500, 600, 500), L"RED");
  const auto lines = Render();
  EXPECT_EQ(Count(lines, "stroke"), 1) << ::testing::PrintToString(lines);
  EXPECT_EQ(drawn_, 1u) << "the entity far outside is not even visited";
}

TEST_F(Renderer_Test, ColoursFollowLayerBlockAndTheStyleTable) {
  Add(Line(10, 10, 20, 10), L"RED");  // by layer: red
  // A block whose line is "by block", referenced in green (index 3).
  GcDbBlockTable* blocks = nullptr;
  ASSERT_EQ(db_.getBlockTable(blocks, GcDb::kForWrite), Gcad::eOk);
  auto* record = new GcDbBlockTableRecord();
  (void)record->setName(L"MARK");
  ASSERT_EQ(blocks->add(record), Gcad::eOk);
  const GcDbObjectId block = record->objectId();
  record->close();
  blocks->close();
  Add(Line(0, 0, 5, 0, 0), L"0", block);
  auto* ref = new GcDbBlockReference(GcGePoint3d(50, 50, 0), block);
  (void)ref->setColorIndex(3);
  Add(ref, L"RED");

  const auto own = Render();
  EXPECT_NE(std::find(own.begin(), own.end(), "pen ff0000 0.25"), own.end()) << ::testing::PrintToString(own);
  EXPECT_NE(std::find(own.begin(), own.end(), "pen 00ff00 0.25"), own.end()) << ::testing::PrintToString(own);
  EXPECT_EQ(Count(own, "stroke"), 2);

  const Style_Table mono = Monochrome_Table();
  for (const std::string& l : Render(&mono)) {
    if (l.rfind("pen", 0) == 0) {
      EXPECT_EQ(l.substr(0, 10), "pen 000000") << l;
    }
  }
}

TEST_F(Renderer_Test, LinesCrossingTheWindowAreCutAtItsEdge) {
  Add(Line(50, 50, 150, 50), L"RED");
  const auto lines = Render();
  ASSERT_EQ(Count(lines, "stroke"), 1);
  const auto stroke = *std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("stroke", 0) == 0; });
  EXPECT_EQ(stroke, "stroke M50,50 L100,50");
}

TEST_F(Renderer_Test, TheIndexSeesEntitiesAddedAfterItWasBuilt) {
  Add(Line(10, 10, 20, 10), L"RED");
  EXPECT_EQ(Count(Render(), "stroke"), 1);
  Add(Line(10, 60, 20, 60), L"RED");
  EXPECT_EQ(Count(Render(), "stroke"), 2);
}

TEST_F(Renderer_Test, AnEntityWithCoordinatesThatAreNotFiniteIsLeftOutAndTheRestPlots) {
  Add(Line(10, 10, 20, 10), L"RED");
  const GcDbObjectId endless = Add(Line(10, 50, std::numeric_limits<double>::infinity(), 50), L"RED");
  auto* text = new GcDbText(GcGePoint3d(std::numeric_limits<double>::quiet_NaN(), 30, 0), L"T", GcDbObjectId(), 2.5);
  const GcDbObjectId lost = Add(text, L"RED");
  win::Transcript_Clear();
  const auto lines = Render();  // the page finishes without an error
  EXPECT_EQ(Count(lines, "stroke"), 1) << ::testing::PrintToString(lines);
  EXPECT_EQ(Count(lines, "text"), 0) << ::testing::PrintToString(lines);
  const std::wstring said = win::Transcript_Text();
  for (const GcDbObjectId& id : {endless, lost}) {
    GcDbEntity* e = nullptr;
    ASSERT_EQ(gcdbOpenObject(e, id, GcDb::kForRead), Gcad::eOk);
    EXPECT_NE(said.find(L"对象 " + e->getDbHandle().text() + L" 的坐标不是有限数，未打印。"), std::wstring::npos);
    e->close();
  }
}

}  // namespace
}  // namespace gcad_plot
