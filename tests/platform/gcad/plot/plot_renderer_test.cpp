// The host's plot renderer over a database: which entities reach the driver, with which pens, cut where.
#include "gcad/plot/host/plot_renderer.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/plot/device_registry.h"
#include "gcad/plot/recording_device.h"
#include "support/temp_folder.h"
#include "win/transcript.h"

namespace gcad_plot {
namespace {

// Fills a database with lines, texts, a solid and a block, plots the window (0,0)-(100,100)
// through Plot_Renderer and checks what arrives at the driver. The fixture makes the layers, and
// Add appends an entity and closes it, so that it is free to be opened again for plotting. Most
// tests use Render, whose recording device returns text lines such as "pen ff0000 0.25" and
// "stroke M50,50 L100,50"; a stroke belongs to the last pen before it. The drawing order test uses
// Render_To with the PNG and PDF drivers instead and looks at the colours of single pixels.
struct Layer_Spec {
  const wchar_t* name;
  int colour;
  bool plottable, frozen, off;
};

// The test framework builds a new fixture for each test, so every test starts with an empty model
// space and these layers.
class Renderer_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    GcDbLayerTable* table = nullptr;
    ASSERT_EQ(db_.getLayerTable(table, GcDb::kForWrite), Gcad::eOk);
    // RED plots. Each of the other three is kept from plotting by one flag alone, so a renderer
    // that overlooks one of the flags draws exactly one line too many.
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
      // From here on the database owns the record, so it is closed and not deleted.
      ASSERT_EQ(table->add(layer), Gcad::eOk);
      layer->close();
    }
    table->close();
  }

  // A null block means model space. The entity is closed on return, so callers must not use their
  // pointer afterwards and have to go through the returned id. The checks are EXPECT because
  // ASSERT cannot be used in a function that returns a value.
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

  // Colour 256 means by layer and 0 means by block. The line belongs to the caller until Add hands
  // it to the database.
  GcDbLine* Line(double x1, double y1, double x2, double y2, int colour = 256) {
    auto* line = new GcDbLine(GcGePoint3d(x1, y1, 0), GcGePoint3d(x2, y2, 0));
    (void)line->setColorIndex(static_cast<Gc::UInt16>(colour));
    return line;
  }

  // The model window (0,0)-(100,100) on a 100 mm square page at 1:1.
  std::vector<std::string> Render(const Style_Table* table = nullptr) {
    Paper_Request request;
    // 100 drawing units on 100 mm make one unit one millimetre, so the recorded coordinates can be
    // compared with the model coordinates directly.
    request.x1 = 0, request.y1 = 0, request.x2 = 100, request.y2 = 100;
    request.paper_width_mm = 100, request.paper_height_mm = 100;
    Paper_Transform transform;
    EXPECT_TRUE(Window_To_Paper(request, transform).ok());
    Recording_Device device;
    device.Begin_Page(Page{100, 100});
    Render_Settings settings;
    // A null table leaves the entities their own colours. The renderer gets only a pointer, so the
    // caller's table has to live until the rendering is done.
    settings.table = table;
    Plot_Renderer renderer(device, transform, Clip_Rect{0, 0, 100, 100}, settings);
    renderer.Draw_Space(db_.modelSpaceId(), Box{0, 0, 100, 100});
    // Kept in the fixture because the renderer is gone when the test looks at the count.
    drawn_ = renderer.Entities_Drawn();
    device.End_Page();
    EXPECT_TRUE(device.Finish().ok());
    return device.Lines();
  }

  // The same window through a real driver into a file.
  Status Render_To(const wchar_t* driver, const std::string& path, double dpi) {
    Paper_Request request;
    request.x1 = 0, request.y1 = 0, request.x2 = 100, request.y2 = 100;
    request.paper_width_mm = 100, request.paper_height_mm = 100;
    Paper_Transform transform;
    EXPECT_TRUE(Window_To_Paper(request, transform).ok());
    // The driver name must be a registered one, since the result is used at once. The options are
    // the output path, the resolution and a white background.
    std::unique_ptr<Device> device = Find_Driver(driver)->make(Device_Options{path, dpi, 0xFFFFFF});
    device->Begin_Page(Page{100, 100});
    Plot_Renderer renderer(*device, transform, Clip_Rect{0, 0, 100, 100}, Render_Settings{});
    renderer.Draw_Space(db_.modelSpaceId(), Box{0, 0, 100, 100});
    device->End_Page();
    // The status is handed back for the test to check, as a file driver can still fail when it
    // completes its output.
    return device->Finish();
  }

  static long Count(const std::vector<std::string>& lines, const std::string& prefix) {
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix without scanning the line.
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  }

  GcDbDatabase db_;
  // Set by Render only; Render_To leaves it as it was.
  std::uint64_t drawn_ = 0;
};

TEST_F(Renderer_Test, LayersThatDoNotPlotAndEntitiesOutsideTheWindowNeverReachTheDriver) {
  Add(Line(10, 10, 20, 10), L"RED");
  Add(Line(10, 20, 20, 20), L"NOPLOT");
  Add(Line(10, 30, 20, 30), L"FROZEN");
  Add(Line(10, 40, 20, 40), L"OFF");
  // It lies on a layer that plots, so only its position can keep it out.
  Add(Line(500, 500, 600, 500), L"RED");
  const auto lines = Render();
  EXPECT_EQ(Count(lines, "stroke"), 1) << ::testing::PrintToString(lines);
  // The count of 1 also covers the three lines on the hidden layers: they are inside the window
  // and still do not count as drawn.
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
  // The id is taken while the record is open, because the pointer may not be used after close.
  const GcDbObjectId block = record->objectId();
  record->close();
  blocks->close();
  Add(Line(0, 0, 5, 0, 0), L"0", block);
  auto* ref = new GcDbBlockReference(GcGePoint3d(50, 50, 0), block);
  (void)ref->setColorIndex(3);
  // The reference is green itself but sits on RED. If the line in the block took the layer's
  // colour instead of the reference's, no green pen would appear.
  Add(ref, L"RED");

  const auto own = Render();
  EXPECT_NE(std::find(own.begin(), own.end(), "pen ff0000 0.25"), own.end()) << ::testing::PrintToString(own);
  EXPECT_NE(std::find(own.begin(), own.end(), "pen 00ff00 0.25"), own.end()) << ::testing::PrintToString(own);
  // One stroke for the line and one for the reference; the block's definition does not plot by
  // itself.
  EXPECT_EQ(Count(own, "stroke"), 2);

  const Style_Table mono = Monochrome_Table();
  for (const std::string& l : Render(&mono)) {
    if (l.rfind("pen", 0) == 0) {
      // The ten characters cover "pen " and the colour but not the width, which the monochrome
      // table may set as it likes.
      EXPECT_EQ(l.substr(0, 10), "pen 000000") << l;
    }
  }
}

TEST_F(Renderer_Test, EntitiesTakingTurnsAmongManyTraitsEachGetTheirOwnPen) {
  // More sets of traits than the renderer's memos hold, each line's unlike the one before it.
  const int lineweights[] = {13, 35, 53};
  const char* const widths[] = {"0.13", "0.35", "0.53"};
  std::vector<std::string> expected;
  // 12 colours times 3 lineweights give 36 sets, and 72 lines go through them twice, so each set
  // returns after 35 others. For i = 13 the colour is 0x102030 * 2 = 0x204060 and the weight is
  // lineweights[1], giving "pen 204060 0.35".
  for (int i = 0; i < 72; ++i) {
    const int set = i % 36;
    GcDbLine* line = Line(10, 1 + i, 20, 1 + i);
    const unsigned rgb = 0x102030u * static_cast<unsigned>(set % 12 + 1) & 0xFFFFFF;
    line->Set_True_Color(rgb);
    (void)line->setLineWeight(static_cast<GcDb::LineWeight>(lineweights[set / 12]));
    // The layer changes from line to line, but each line has its own colour and weight, so the
    // expected pen does not depend on it.
    Add(line, i % 2 != 0 ? L"RED" : L"0");
    char pen[32];
    std::snprintf(pen, sizeof pen, "pen %06x %s", rgb, widths[set / 12]);
    expected.push_back(pen);
  }
  const auto lines = Render();
  std::vector<std::string> pens;
  std::string pen;
  for (const std::string& l : lines) {
    // The latest pen is remembered and noted at each stroke, so the comparison holds whether or
    // not the renderer repeats a pen that has not changed.
    if (l.rfind("pen", 0) == 0) pen = l;
    if (l.rfind("stroke", 0) == 0) pens.push_back(pen);
  }
  // The lists are compared in order, so strokes that come out in another sequence than the lines
  // were added fail as well.
  EXPECT_EQ(pens, expected) << ::testing::PrintToString(lines);
}

TEST_F(Renderer_Test, LinesCrossingTheWindowAreCutAtItsEdge) {
  Add(Line(50, 50, 150, 50), L"RED");
  const auto lines = Render();
  // Exactly one stroke must exist before the search result below is dereferenced.
  ASSERT_EQ(Count(lines, "stroke"), 1);
  const auto stroke =
      *std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("stroke", 0) == 0; });
  EXPECT_EQ(stroke, "stroke M50,50 L100,50");
}

TEST_F(Renderer_Test, TheIndexSeesEntitiesAddedAfterItWasBuilt) {
  Add(Line(10, 10, 20, 10), L"RED");
  // This first rendering must come before the second Add. Otherwise both lines would be there from
  // the start and nothing would show that a later addition is noticed.
  EXPECT_EQ(Count(Render(), "stroke"), 1);
  Add(Line(10, 60, 20, 60), L"RED");
  EXPECT_EQ(Count(Render(), "stroke"), 2);
}

TEST_F(Renderer_Test, AnEntityWithCoordinatesThatAreNotFiniteIsLeftOutAndTheRestPlots) {
  Add(Line(10, 10, 20, 10), L"RED");
  // Only one coordinate is infinite; the start of the line lies well inside the window.
  const GcDbObjectId endless = Add(Line(10, 50, std::numeric_limits<double>::infinity(), 50), L"RED");
  auto* text = new GcDbText(GcGePoint3d(std::numeric_limits<double>::quiet_NaN(), 30, 0), L"T", GcDbObjectId(), 2.5);
  const GcDbObjectId lost = Add(text, L"RED");
  // Emptied right before rendering, so the messages found below come from this page.
  win::Transcript_Clear();
  const auto lines = Render();  // the page finishes without an error
  EXPECT_EQ(Count(lines, "stroke"), 1) << ::testing::PrintToString(lines);
  EXPECT_EQ(Count(lines, "text"), 0) << ::testing::PrintToString(lines);
  const std::wstring said = win::Transcript_Text();
  for (const GcDbObjectId& id : {endless, lost}) {
    GcDbEntity* e = nullptr;
    ASSERT_EQ(gcdbOpenObject(e, id, GcDb::kForRead), Gcad::eOk);
    // The message names the object by its handle, so each of the two entities must have its own
    // line in the transcript.
    EXPECT_NE(said.find(L"对象 " + e->getDbHandle().text() + L" 的坐标不是有限数，未打印。"), std::wstring::npos);
    e->close();
  }
}

enum class Ink { Red, Green, Blue, Other };

Ink Ink_At(cairo_surface_t* s, double x_mm, double y_mm, double dpi) {
  // Cairo counts rows from the top while the page counts millimetres from the bottom, hence the
  // flip. At 100 dpi, x = 15 mm is column 59 (15 * 100 / 25.4 = 59.06). The point must lie on the
  // page, as the bounds are not checked.
  const int x = static_cast<int>(x_mm * dpi / 25.4),
            y = cairo_image_surface_get_height(s) - 1 - static_cast<int>(y_mm * dpi / 25.4);
  // The stride is in bytes and may be larger than the width times four, so the row is found in
  // bytes and only then read as 32-bit pixels.
  const unsigned char* row =
      cairo_image_surface_get_data(s) + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(s);
  const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
  const unsigned r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
  // One channel must be strong and the other two weak. Blended pixels at the edge of a shape fall
  // between the limits and count as Other.
  if (r > 200 && g < 80 && b < 80) return Ink::Red;
  if (g > 200 && r < 80 && b < 80) return Ink::Green;
  if (b > 200 && r < 80 && g < 80) return Ink::Blue;
  return Ink::Other;
}

TEST_F(Renderer_Test, ThePageShowsLinesUnderASolidUnderATextInDrawingOrder) {
  // Two red lines, a green solid over them, a blue text on the solid, then a third red line across the solid:
  // the lines in one pen are drawn together, yet never past the solid and text between them.
  const auto thick = [](GcDbEntity* e) {
    (void)e->setLineWeight(static_cast<GcDb::LineWeight>(200));
    return e;
  };
  // Lineweight 200 is 2 mm, about 8 pixels at 100 dpi, so a probe on the axis of a line lands in
  // full colour and not on a blended edge.
  Add(thick(Line(10, 30, 90, 30, 1)));
  Add(thick(Line(10, 70, 90, 70, 1)));
  auto* solid = new GcDbSolid();
  // A solid takes its corners in zigzag order, the last two running the same way as the first two.
  // Listed around the outline, they would give a bow tie instead of a square.
  const GcGePoint3d corners[4] = {{20, 20, 0}, {80, 20, 0}, {20, 80, 0}, {80, 80, 0}};
  for (Gc::UInt16 i = 0; i < 4; ++i) (void)solid->setPointAt(i, corners[i]);
  (void)solid->setColorIndex(3);
  Add(solid);
  auto* text = new GcDbText(GcGePoint3d(25, 40, 0), L"H", GcDbObjectId(), 20);
  (void)text->setColorIndex(5);
  Add(text);
  Add(thick(Line(70, 10, 70, 90, 1)));

  test_support::Temp_Folder dir;
  constexpr double kDpi = 100;
  struct Case {
    const wchar_t* driver;
    const char* file;
  } cases[] = {{L"png", "sheet.png"}, {L"pdf", "sheet.pdf"}};
  for (const Case& c : cases) {
    const std::string out = dir / c.file;
    ASSERT_TRUE(Render_To(c.driver, out, kDpi).ok()) << c.file;
    std::string png = out;
    // The view compares the characters; comparing the pointer with the literal would compare
    // addresses.
    if (std::wstring_view(c.driver) == L"pdf") {
      // poppler renders the PDF as a viewer shows it.
      png = dir / "pdf-page.png";
      // pdftoppm adds ".png" to the given root, which yields the file name set above. Its
      // resolution of 100 must match kDpi, or the probes would hit other places. If the tool is
      // not installed, the check below fails.
      const std::string command = "pdftoppm -png -r 100 -singlefile '" + out + "' '" + dir / "pdf-page" + "'";
      ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS) << png;
    // The loaded surface can have another pixel format. Painting it onto an RGB24 image gives
    // Ink_At the one layout it can read.
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(s),
                                                        cairo_image_surface_get_height(s));
    cairo_t* cr = cairo_create(image);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    // Cairo requires a flush before the pixels are read directly.
    cairo_surface_flush(image);
    // The solid covers 20 to 80 mm both ways. The probes at x = 15 and y = 15 see lines outside
    // it, those at (50,30) and (50,70) would turn red if the first lines came out on top, and
    // (60,50) lies between the text and the last line.
    struct Probe {
      double x, y;
      Ink want;
      const char* what;
    } probes[] = {{15, 30, Ink::Red, "a first line beside the solid"},
                  {50, 30, Ink::Green, "a first line under the solid"},
                  {50, 70, Ink::Green, "the other first line under the solid"},
                  {70, 50, Ink::Red, "the last line over the solid"},
                  {70, 15, Ink::Red, "the last line below the solid"},
                  {60, 50, Ink::Green, "the solid"}};
    for (const Probe& p : probes) EXPECT_EQ(Ink_At(image, p.x, p.y, kDpi), p.want) << c.file << ": " << p.what;
    // The raster takes 80 by 80 samples, about one per pixel. The limit of 100 is low on purpose,
    // since the shape of the letter depends on the font.
    long blue = 0;
    for (double x = 25; x < 45; x += 0.25)
      for (double y = 40; y < 60; y += 0.25) blue += Ink_At(image, x, y, kDpi) == Ink::Blue;
    EXPECT_GT(blue, 100) << c.file << ": the text over the solid";
    cairo_surface_destroy(image);
  }
}

}  // namespace
}  // namespace gcad_plot
