/*
 * Tests how part of a drawing is cut out and saved as a drawing of its own. Two tables check the
 * geometry tests alone; the other tests draw into a fresh model space, call the window, frame,
 * curve or style functions, and mostly reopen the written file to see what it holds. Entities go
 * on layers named after their case, so the layer names read back tell which ones were taken. The
 * fixture points process-wide settings and the job at its own members and undoes that afterwards.
 * Faults, held files and message box answers are set up before a call; the transcript and the
 * dialog's call log are compared after it.
 */
#include "plot/dwg_extract.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/bplot_cfg.h"
#include "core/file_utils.h"
#include "core/folders.h"
#include "core/plot_setting.h"
#include "dialogs/plot_job.h"
#include "dxf/drawing_files.h"
#include "foundations/drawing_helper.h"
#include "foundations/ucs_context.h"
#include "frames/frame_markers.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_styles.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/ed/documents.h"
#include "plot/batch_dialog_link.h"
#include "plot/dwg_boxes.h"
#include "plot/dwg_styles.h"
#include "support/fake_batch_dialog.h"
#include "support/host_session.h"
#include "support/script.h"
#include "win/script_input.h"
#include "win/transcript.h"
#include "win/vfs.h"

namespace {

GcGePoint3d P(double x, double y) { return GcGePoint3d(x, y, 0); }

// The line through p and q counts as endless, not as a segment. In the last case both points lie
// far outside the square, yet the line passes y = -1 at x = 0 and y = 9.1 at x = 10, so corner (0,
// 10) is above it and (10, 0) below: it cuts. A corner on the line belongs to neither side, which
// is why a line touching one corner, or lying along an edge, does not cut.
TEST(Dwg_Boxes, LineCutsRectangleOnlyWithCornersStrictlyOnBothSides) {
  struct Case {
    GcGePoint3d p, q, c1, c2;
    bool cuts;
    const char* what;
  };
  const Case cases[] = {
      {P(5, -100), P(5, 100), P(0, 0), P(10, 10), true, "vertical line through"},
      {P(20, -100), P(20, 100), P(0, 0), P(10, 10), false, "vertical line beside"},
      // Within 1e-6 in x the line is vertical, at the mean of the two x; a corner within 1e-8 of it is on it.
      {P(10 - 4e-7, 0), P(10 + 4e-7, 50), P(0, 0), P(10, 10), false, "nearly vertical line on an edge"},
      {P(10 - 4e-7, 0), P(10 + 4e-7, 50), P(0, 0), P(10.1, 10), true, "nearly vertical line inside"},
      {P(0, 0), P(1, 1), P(0, 0), P(10, 10), true, "the diagonal: two corners on it, one on each side"},
      {P(0, 0), P(1, -1), P(0, 0), P(10, 10), false, "through one corner only"},
      {P(0, 1), P(1, 2), P(0, 0), P(10, 10), true, "a parallel of the diagonal"},
      {P(0, 10 + 5e-9), P(1, 10 + 5e-9), P(0, 0), P(10, 10), false, "top edge within 1e-8"},
      {P(0, 10 - 1e-6), P(1, 10 - 1e-6), P(0, 0), P(10, 10), true, "just below the top edge"},
      {P(-50, 20), P(50, 21), P(0, 0), P(10, 10), false, "above the rectangle"},
      {P(100, 100), P(200, 201), P(10, 10), P(0, 0), true, "corners in the other order"},
  };
  for (const Case& c : cases) EXPECT_EQ(Line_Cuts_Rectangle(c.p, c.q, c.c1, c.c2), c.cuts) << c.what;
}

// The overlap is measured against each box's own extent, and reaching the fraction on either one
// is enough. From 99.5 to 300 the shared width is 0.5, which is 0.5 % of 100 and about 0.25 % of
// 200.5: too little. From 99 it is 1 of 100, exactly the fraction, and that counts. A box without
// width has no share to measure, yet on the edge it still overlaps.
TEST(Dwg_Boxes, OverlapAndInsideFollowTheFractionAndTheTolerance) {
  struct Case {
    GcGePoint3d a1, a2, b1, b2;
    bool overlap, inside;
    const char* what;
  };
  const Case cases[] = {
      {P(0, 0), P(100, 100), P(10, 10), P(20, 20), true, true, "small box inside"},
      {P(0, 0), P(100, 100), P(99.5, 0), P(300, 100), false, false, "0.5 % of A and 0.25 % of B"},
      {P(0, 0), P(100, 100), P(99, 0), P(300, 100), true, false, "1 % of A's width"},
      {P(0, 0), P(100, 100), P(100, 0), P(300, 100), false, false, "touching boxes of some width"},
      {P(0, 0), P(100, 100), P(100, 10), P(100, 20), true, true, "a vertical segment on the edge"},
      {P(0, 0), P(100, 100), P(101, 10), P(200, 20), false, false, "apart"},
      {P(100, 100), P(0, 0), P(20, 20), P(10, 10), true, true, "corners in any order"},
      {P(0, 0), P(100, 100), P(-5e-7, 0), P(100 + 5e-7, 100), true, true, "inside within 1e-6"},
      {P(0, 0), P(100, 100), P(-2e-6, 0), P(100, 100), true, false, "out by 2e-6"},
      {P(0, 0), P(10, 10), P(-100, -100), P(200, 200), true, false, "B around A"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Boxes_Overlap_Either(c.a1, c.a2, c.b1, c.b2, 0.01), c.overlap) << c.what;
    // The order of the boxes matters here: the second is tested for lying in the first. With B
    // around A the overlap is true and this is false.
    EXPECT_EQ(Box_Inside_Box(c.a1, c.a2, c.b1, c.b2), c.inside) << c.what;
  }
}

using Fake_Dialog = test_support::Fake_Batch_Dialog;
using test_support::Script;

// Notes document events in the order they arrive, with the file name the document has at that
// moment, so a name set too late would show.
struct Reactor final : GcApDocManagerReactor {
  std::vector<std::wstring> heard;
  void documentCreated(GcApDocument* d) override { heard.push_back(L"created " + std::wstring(d->fileName())); }
  void documentBecameCurrent(GcApDocument* d) override { heard.push_back(L"current " + std::wstring(d->fileName())); }
};

class Dwg_Extract_Test : public ::testing::Test {
 protected:
  // Declared first, so it is built before the members below and destroyed after them.
  test_support::Host_Session host;
  DWG_PLOT_SETTING setting;
  // This and the next member copy the globals while the fixture is being constructed, before SetUp
  // changes them; TearDown writes the copies back.
  DWG_PLOT_SETTING* saved_setting = G_Dwg_Plot_Setting;
  BPlot_Cfg saved_cfg = G_BPlot_Cfg;
  Plot_Job job;
  Fake_Dialog dialog;
  // Not owned: SetUp takes it from the current document once that has its new database. Read any
  // earlier, it would point at the former one, and the tests would draw where no export looks.
  GcDbDatabase* db = nullptr;

  void SetUp() override {
    GcApDocument* doc = gcDocManagerPtr()->curDocument();
    doc->Set_Database(std::make_shared<GcDbDatabase>(true));
    doc->Set_File_Name(L"C:\\proj\\plan.dwg");
    db = doc->database();
    (void)gcDocManagerPtr()->lockDocument(doc);
    // The window exports write straight into this folder. The frame exports write into DWG below
    // it, which only the held-file test makes beforehand; elsewhere the export has to make it.
    ASSERT_TRUE(Make_Folder_Path(L"C:\\proj"));
    G_Dwg_Plot_Setting = &setting;
    G_Plot_Job = &job;
    setting.Output_Type = gcad_plot::Output_Type::Dwg;
    // With this mode the frame extracts are expected in C:\proj\DWG, beside the drawing.
    setting.Folder_Mode = 1;
    G_BPlot_Cfg.Dwg_As_Block = 0;
    // Taken while the database is still new. A test that freezes a layer later must take the
    // snapshot again before it exports.
    G_Drawing_Helper.Snapshot_Hidden_Layers();
  }
  void TearDown() override {
    // Runs even when an assertion has ended the test early, so a file held by one test does not
    // stay held for the next.
    win::Release_All_Files();
    (void)gcDocManagerPtr()->unlockDocument(gcDocManagerPtr()->curDocument());
    G_Dwg_Plot_Setting = saved_setting;
    G_BPlot_Cfg = saved_cfg;
    // The job is a member and dies with the fixture, so the global may not keep pointing at it.
    G_Plot_Job = nullptr;
    // These ids belong to this test's database and would mean nothing in the next one.
    G_Drawing_Helper.Frozen_Layer_Ids.clear();
    G_Drawing_Helper.Off_Layer_Ids.clear();
  }

  // Adds a new record on each call and looks none up, so within a test every entity needs a layer
  // name of its own.
  GcDbObjectId Layer(const wchar_t* name, bool frozen = false) {
    GcDbLayerTable* table = nullptr;
    EXPECT_EQ(db->getLayerTable(table, GcDb::kForWrite), Gcad::eOk);
    auto* layer = new GcDbLayerTableRecord();
    (void)layer->setName(name);
    (void)layer->setIsFrozen(frozen);
    GcDbObjectId id;
    EXPECT_EQ(table->add(id, layer), Gcad::eOk);
    layer->close();
    table->close();
    return id;
  }
  // Appends to model space on a layer named after the case, so an extract tells its entities apart.
  GcDbObjectId Add(GcDbEntity* entity, const wchar_t* layer_name, bool frozen = false) {
    (void)entity->setLayer(Layer(layer_name, frozen));
    GcDbBlockTableRecord* model = nullptr;
    EXPECT_EQ(gcdbOpenObject(model, db->modelSpaceId(), GcDb::kForWrite), Gcad::eOk);
    GcDbObjectId id;
    EXPECT_EQ(model->appendGcDbEntity(id, entity), Gcad::eOk);
    // After the append the database owns the entity. Closing ends this access, and from here on
    // the tests go by the id.
    entity->close();
    model->close();
    return id;
  }
  // Makes a definition without entities, for a reference that has no extents.
  GcDbObjectId Block(const wchar_t* name) {
    GcDbBlockTable* table = nullptr;
    EXPECT_EQ(db->getBlockTable(table, GcDb::kForWrite), Gcad::eOk);
    auto* block = new GcDbBlockTableRecord();
    (void)block->setName(name);
    GcDbObjectId id;
    EXPECT_EQ(table->add(id, block), Gcad::eOk);
    block->close();
    table->close();
    return id;
  }
  GcDbObjectId Line(double x1, double y1, double x2, double y2, const wchar_t* layer) {
    return Add(new GcDbLine(P(x1, y1), P(x2, y2)), layer);
  }
  // A closed polyline gets a last segment from its final vertex back to the first without a
  // further vertex. Several cases differ in this flag alone.
  GcDbObjectId Polyline(std::vector<GcGePoint2d> points, bool closed, const wchar_t* layer) {
    auto* polyline = new GcDbPolyline();
    for (unsigned int i = 0; i < points.size(); ++i) (void)polyline->addVertexAt(i, points[i]);
    polyline->setClosed(closed);
    return Add(polyline, layer);
  }
  void Frame(double x, double y, double w, double h, const wchar_t* name) {
    auto frame = std::make_unique<Plot_Drawing1>();
    frame->Space = db->modelSpaceId();
    frame->Min_Corner = GcGePoint2d(x, y);
    frame->Max_Corner = GcGePoint2d(x + w, y + h);
    frame->File_Name = name;
    // The raw pointer is taken before the move, which leaves the unique_ptr empty. The frame
    // itself stays where it is, so the entry in Selected is good for as long as Frames holds the
    // frame.
    job.Selected.push_back(frame.get());
    job.Frames.push_back(std::move(frame));
  }
  // The layers of the loose entities of an extract's model space.
  static std::multiset<std::wstring> Model_Layers(const wchar_t* path) {
    std::wstring error;
    auto extract = gcad_host::Open_Drawing(path, error);
    // A multiset, so an entity written twice shows up as a second entry.
    std::multiset<std::wstring> layers;
    if (extract == nullptr) {
      // Stands in for the layer names, so a comparison fails with the reason in its output instead
      // of on a null pointer.
      layers.insert(L"unreadable: " + error);
      return layers;
    }
    auto* model = GcDbBlockTableRecord::cast(extract->modelSpaceId().stub()->object);
    for (const auto& id : model->Entities()) layers.insert(GcDbEntity::cast(id.stub()->object)->layer());
    return layers;
  }
  static bool Exists(const wchar_t* path) { return Get_Path_Kind(path) == 1; }
  static std::wstring Said() { return win::Transcript_Text(); }
};

TEST_F(Dwg_Extract_Test, AWindowTakesWhatItsBoxAndLineTestsAdmit) {
  // The window is 0..1000 x 0..1000.
  Line(100, 100, 200, 200, L"in_inside");
  // Reaches out of the window, but the line leaves it at (1000, 550), so it runs through the
  // inside.
  Line(500, 500, 1500, 600, L"in_cuts");
  // Its box covers the window's corner by far more than 1 %, its line passes above the window.
  Line(-200, 900, 200, 1300, L"out_line_misses");
  // Its box covers the whole window, so boxes alone would admit it. Its sides run at -100 and
  // 1100, and none of them enters.
  Polyline({{-100, -100}, {1100, -100}, {1100, 1100}, {-100, 1100}}, true, L"out_around");
  // One crossing segment is enough: the first runs outside at x = -100, the second at y = 500
  // straight through.
  Polyline({{-100, -100}, {-100, 500}, {1100, 500}}, false, L"in_segment_through");
  // Only its closing segment runs through the window.
  Polyline({{1200, 500}, {1200, 1200}, {-200, 1200}, {-200, 500}}, true, L"in_closing_segment");
  // The same vertices left open: the segments at x = 1200, y = 1200 and x = -200 all stay outside,
  // although the box overlaps the window.
  Polyline({{1200, 500}, {1200, 1200}, {-200, 1200}, {-200, 500}}, false, L"out_open_twin");
  // Without a segment it cannot cross anything; it is taken because its box, a single point, lies
  // inside the window.
  Polyline({{300, 300}}, false, L"in_one_vertex");
  Add(new GcDbCircle(P(500, 500), GcGeVector3d(0, 0, 1), 50), L"in_circle");
  // Overlaps the window by 0.5 % of its width and 0.25 % of its own.
  Add(new GcDbCircle(P(1995, 500), GcGeVector3d(0, 0, 1), 1000), L"out_small_overlap");
  Line(5000, 5000, 6000, 6000, L"out_far");
  // Its corners are well within the window, so its position would admit it. It is left out for
  // being a marker.
  auto* marker = new Temp_PlotRec();
  marker->Min_Corner = GcGePoint2d(10, 10);
  marker->Max_Corner = GcGePoint2d(990, 990);
  Add(marker, L"out_marker");
  const GcDbObjectId hidden = Line(100, 300, 200, 300, L"out_invisible");
  {
    // The line is already in the database, so it is reopened to be hidden, and closed again before
    // the export reads it.
    GcDbEntity* entity = nullptr;
    ASSERT_EQ(gcdbOpenObject(entity, hidden, GcDb::kForWrite), Gcad::eOk);
    (void)entity->setVisibility(GcDb::kInvisible);
    entity->close();
  }
  Add(new GcDbLine(P(100, 400), P(200, 400)), L"out_frozen", true);
  // The snapshot from SetUp knows nothing of the layer frozen just above, so without this one the
  // line on it would count as shown.
  G_Drawing_Helper.Snapshot_Hidden_Layers();
  // A reference to an empty block has no box: it reaches no window.
  Add(new GcDbBlockReference(P(500, 500), Block(L"EMPTY")), L"out_empty_block");

  ASSERT_TRUE(Export_Window_Dwg(GcGePoint2d(0, 0), GcGePoint2d(1000, 1000), L"C:\\proj\\w.dwg", false, true)) << Said();
  const std::multiset<std::wstring> expected = {L"in_inside",          L"in_cuts",       L"in_segment_through",
                                                L"in_closing_segment", L"in_one_vertex", L"in_circle"};
  EXPECT_EQ(Model_Layers(L"C:\\proj\\w.dwg"), expected);
}

// This asks only whether a straight piece runs through the window, not whether the curve lies in
// it. The single vertex at (5, 5) is inside and still gives false, having no segment. So does the
// circle, which surrounds the window with its radius of 50. A null id gives false as well.
TEST_F(Dwg_Extract_Test, CurveCrossesWindowByLinesAndPolylineSegmentsOnly) {
  const GcDbObjectId vertical = Line(5, -100, 5, 100, L"a");
  const GcDbObjectId one_vertex = Polyline({{5, 5}}, false, L"b");
  // The segment from (-20, 5) back to (20, 5) is the only one through the window, and the open
  // twin below lacks it.
  const GcDbObjectId closing = Polyline({{20, 5}, {20, 30}, {-20, 30}, {-20, 5}}, true, L"c");
  const GcDbObjectId open = Polyline({{20, 5}, {20, 30}, {-20, 30}, {-20, 5}}, false, L"d");
  const GcDbObjectId circle = Add(new GcDbCircle(P(5, 5), GcGeVector3d(0, 0, 1), 50), L"e");
  EXPECT_TRUE(Curve_Crosses_Window(vertical, P(0, 0), P(10, 10)));
  EXPECT_FALSE(Curve_Crosses_Window(one_vertex, P(0, 0), P(10, 10)));
  EXPECT_TRUE(Curve_Crosses_Window(closing, P(0, 0), P(10, 10)));
  EXPECT_FALSE(Curve_Crosses_Window(open, P(0, 0), P(10, 10)));
  EXPECT_FALSE(Curve_Crosses_Window(circle, P(0, 0), P(10, 10)));
  EXPECT_FALSE(Curve_Crosses_Window(GcDbObjectId(), P(0, 0), P(10, 10)));
}

TEST_F(Dwg_Extract_Test, ExtractsAsBlockHoldOneReferenceToTheBkBlock) {
  Line(100, 100, 200, 200, L"x");
  Line(300, 100, 400, 200, L"y");
  G_BPlot_Cfg.Dwg_As_Block = 1;
  ASSERT_TRUE(Export_Window_Dwg(GcGePoint2d(0, 0), GcGePoint2d(1000, 1000), L"C:\\proj\\b.dwg", false, true));
  std::wstring error;
  auto extract = gcad_host::Open_Drawing(L"C:\\proj\\b.dwg", error);
  ASSERT_NE(extract, nullptr) << error;
  auto* model = GcDbBlockTableRecord::cast(extract->modelSpaceId().stub()->object);
  const auto entities = model->Entities();
  // Two lines were drawn, but model space holds a single entity: both went into the block.
  ASSERT_EQ(entities.size(), 1u);
  auto* reference = GcDbBlockReference::cast(entities[0].stub()->object);
  ASSERT_NE(reference, nullptr);
  const std::wstring name = reference->Block_Name();
  // BK and twelve digits.
  EXPECT_EQ(name.size(), 14u) << name;
  EXPECT_EQ(name.substr(0, 2), L"BK");
  EXPECT_TRUE(std::all_of(name.begin() + 2, name.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; })) << name;
  // About the window's middle.
  auto* block = GcDbBlockTableRecord::cast(reference->blockTableRecord().stub()->object);
  ASSERT_NE(block, nullptr);
  auto* line = GcDbLine::cast(block->Entities()[0].stub()->object);
  ASSERT_NE(line, nullptr);
  // The block's origin is the middle of the window, (500, 500), so the line that starts at (100,
  // 100) starts at (-400, -400) in the block. The second line would give x = -200, so this also
  // shows that the drawing order is kept.
  EXPECT_NEAR(line->startPoint().x, -400, 1e-9);
  EXPECT_NEAR(line->startPoint().y, -400, 1e-9);
}

// In a user coordinate system the window's corners are the user's; the extract is centred on the window's
// middle in the world, where the new drawing's view looks.
TEST_F(Dwg_Extract_Test, TheBasePointIsTheWindowsMiddleInWorldCoordinates) {
  Line(1100, 100, 1200, 200, L"x");
  G_Ucs_Context.Active = true;
  // The two matrices must be inverses of each other. The user's x from 0 to 1000 is 1000 to 2000
  // in the world, so the line at world x = 1100 lies in the window.
  G_Ucs_Context.Ucs_To_World = GcGeMatrix3d::translation(GcGeVector3d(1000, 0, 0));
  G_Ucs_Context.World_To_Ucs = GcGeMatrix3d::translation(GcGeVector3d(-1000, 0, 0));
  const bool written = Export_Window_Dwg(GcGePoint2d(0, 0), GcGePoint2d(1000, 1000), L"C:\\proj\\u.dwg", false, true);
  // The fixture does not reset this context, so it is done before any assertion can leave the
  // test; the result waits in a variable until then.
  G_Ucs_Context.Reset();
  ASSERT_TRUE(written) << Said();
  std::wstring error;
  auto extract = gcad_host::Open_Drawing(L"C:\\proj\\u.dwg", error);
  ASSERT_NE(extract, nullptr) << error;
  auto* model = GcDbBlockTableRecord::cast(extract->modelSpaceId().stub()->object);
  ASSERT_EQ(model->Entities().size(), 1u);
  auto* line = GcDbLine::cast(model->Entities()[0].stub()->object);
  ASSERT_NE(line, nullptr);
  // The middle in the world is (1500, 500), and 1100 - 1500 = -400. A middle left in user
  // coordinates would give 1100 - 500 = 600.
  EXPECT_NEAR(line->startPoint().x, -400, 1e-9);
  EXPECT_NEAR(line->startPoint().y, -400, 1e-9);
}

TEST_F(Dwg_Extract_Test, TheStandardStylesCarryTheTimeStampedNameOnlyInsideTheGuard) {
  auto dimension_style = [&](const wchar_t* name) {
    GcDbDimStyleTable* table = nullptr;
    EXPECT_EQ(db->getDimStyleTable(table, GcDb::kForRead), Gcad::eOk);
    const bool has = table->has(name);
    table->close();
    return has;
  };
  auto entry = [&](const wchar_t* dictionary, const wchar_t* name) {
    auto* dict = GcDbDictionary::cast(db->Named_Dictionary(dictionary, false).stub()->object);
    // A missing dictionary counts as a missing entry.
    return dict != nullptr && dict->has(name);
  };
  // Declared outside the guard's scope, so the temporary name can still be looked up once the
  // guard is gone.
  CString saved;
  {
    // Its constructor renames the styles and the end of this scope names them back, so the checks
    // below the scope see the restored state.
    Style_Rename_Guard guard;
    saved = guard.Saved_Name();
    EXPECT_EQ(saved.GetLength(), 14);
    EXPECT_EQ(saved.Left(2), CString(L"KV"));
    EXPECT_TRUE(dimension_style(saved));
    EXPECT_FALSE(dimension_style(L"Standard"));
    EXPECT_TRUE(entry(GCDB_MLEADERSTYLE_DICTIONARY, saved));
    EXPECT_TRUE(entry(GCDB_MLINESTYLE_DICTIONARY, saved));
    EXPECT_FALSE(entry(GCDB_MLINESTYLE_DICTIONARY, L"Standard"));
    // The table style keeps its name.
    EXPECT_TRUE(entry(GCDB_TABLESTYLE_DICTIONARY, L"Standard"));
  }
  EXPECT_TRUE(dimension_style(L"Standard"));
  EXPECT_FALSE(dimension_style(saved));
  EXPECT_TRUE(entry(GCDB_MLEADERSTYLE_DICTIONARY, L"Standard"));
  EXPECT_TRUE(entry(GCDB_MLINESTYLE_DICTIONARY, L"Standard"));
  EXPECT_FALSE(entry(GCDB_MLINESTYLE_DICTIONARY, saved));
}

// The style comes back open in the given mode, and the caller must close it. The result is null
// when the dictionary is missing; a failed lookup is also reported as a test failure.
GcDbTableStyle* Standard_Table_Style(GcDbDatabase* db, GcDb::OpenMode mode) {
  auto* dict = GcDbDictionary::cast(db->Named_Dictionary(GCDB_TABLESTYLE_DICTIONARY, false).stub()->object);
  GcDbTableStyle* style = nullptr;
  if (dict != nullptr) {
    EXPECT_EQ(dict->getAt(L"Standard", style, mode), Gcad::eOk);
  }
  return style;
}

GcCmColor Colour(int index) {
  GcCmColor colour;
  (void)colour.setColorIndex(static_cast<Gc::UInt16>(index));
  return colour;
}

TEST_F(Dwg_Extract_Test, CopyStandardTableStyleCopiesEveryListedPropertyButTheRowsTextStyle) {
  GcDbTableStyle* source = Standard_Table_Style(db, GcDb::kForWrite);
  ASSERT_NE(source, nullptr);
  (void)source->setDescription(L"图纸目录");
  (void)source->setBitFlags(3);
  (void)source->setFlowDirection(GcDb::kBtoT);
  (void)source->setHorzCellMargin(1.5);
  (void)source->setVertCellMargin(2.5);
  (void)source->suppressTitleRow(true);
  (void)source->suppressHeaderRow(true);
  // The values step with the index, so rows mixed up in the copy would show: text heights 3, 4 and
  // 5, colours 1, 2 and 3, backgrounds 4, 5 and 6 for the data, title and header row.
  const int rows[] = {GcDb::kDataRow, GcDb::kTitleRow, GcDb::kHeaderRow};
  for (int i = 0; i < 3; ++i) {
    (void)source->setTextHeight(3.0 + i, rows[i]);
    (void)source->setAlignment(static_cast<GcDb::CellAlignment>(GcDb::kBottomLeft + i), rows[i]);
    (void)source->setColor(Colour(1 + i), rows[i]);
    (void)source->setBackgroundColor(Colour(4 + i), rows[i]);
    (void)source->setBackgroundColorNone(i != 1, rows[i]);
    (void)source->Set_Text_Style_Name(L"HZ", rows[i]);
  }
  (void)source->setDataType(GcValue::kDouble, GcValue::kDistance, GcDb::kDataRow);
  (void)source->setFormat(L"%lu2%pr3", GcDb::kDataRow);
  (void)source->setGridLineWeight(GcDb::LineWeight(35), GcDb::kAllGridLines, GcDb::kDataRow);
  (void)source->setGridColor(Colour(30), GcDb::kAllGridLines, GcDb::kDataRow);
  (void)source->setGridVisibility(GcDb::kInvisible, GcDb::kAllGridLines, GcDb::kDataRow);
  // It was open for writing, so it has to be closed before the copy can open it.
  source->close();

  GcDbDatabase target(true, true);
  // Only the target is passed; the source is the current document's style, which was filled above.
  Copy_Standard_Table_Style(&target);
  // Through a file, so what the copy holds is what an extract keeps.
  ASSERT_EQ(target.saveAs(L"C:\\proj\\t.dwg", false, GcDb::kDHL_1018), Gcad::eOk);
  std::wstring error;
  auto back = gcad_host::Open_Drawing(L"C:\\proj\\t.dwg", error);
  ASSERT_NE(back, nullptr) << error;
  GcDbTableStyle* copy = Standard_Table_Style(back.get(), GcDb::kForRead);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(std::wstring(copy->description()), L"图纸目录");
  EXPECT_EQ(copy->bitFlags(), 3u);
  EXPECT_EQ(copy->flowDirection(), GcDb::kBtoT);
  EXPECT_EQ(copy->horzCellMargin(), 1.5);
  EXPECT_EQ(copy->vertCellMargin(), 2.5);
  EXPECT_TRUE(copy->isTitleSuppressed());
  EXPECT_TRUE(copy->isHeaderSuppressed());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(copy->textHeight(rows[i]), 3.0 + i) << i;
    EXPECT_EQ(copy->alignment(rows[i]), GcDb::kBottomLeft + i) << i;
    EXPECT_EQ(copy->color(rows[i]).colorIndex(), 1 + i) << i;
    EXPECT_EQ(copy->backgroundColor(rows[i]).colorIndex(), 4 + i) << i;
    EXPECT_EQ(copy->isBackgroundColorNone(rows[i]), i != 1) << i;
    // The source rows name HZ, but the copy stays on Standard.
    EXPECT_EQ(copy->Text_Style_Name(rows[i]), L"Standard") << i;
    GcValue::DataType type;
    GcValue::UnitType unit;
    // Data type, format and grid were set on the data row alone, yet all three rows of the copy
    // are expected to carry them.
    ASSERT_EQ(copy->getDataType(type, unit, rows[i]), Gcad::eOk);
    EXPECT_EQ(type, GcValue::kDouble) << i;
    EXPECT_EQ(unit, GcValue::kDistance) << i;
    EXPECT_EQ(std::wstring(copy->format(rows[i])), L"%lu2%pr3") << i;
    // Doubling from 1 to 32 visits the six single grid line bits one at a time; the source set
    // them together through kAllGridLines.
    for (int line = 1; line <= 32; line <<= 1) {
      EXPECT_EQ(copy->gridLineWeight(line, rows[i]), 35) << i << " " << line;
      EXPECT_EQ(copy->gridColor(line, rows[i]).colorIndex(), 30) << i << " " << line;
      EXPECT_EQ(copy->gridVisibility(line, rows[i]), GcDb::kInvisible) << i << " " << line;
    }
  }
  copy->close();
}

TEST_F(Dwg_Extract_Test, AHeldExtractIsReportedAndSkippedWithoutAStep) {
  Line(100, 100, 200, 200, L"first");
  Line(1100, 100, 1200, 200, L"second");
  Frame(0, 0, 1000, 1000, L"A-01");
  Frame(1000, 0, 1000, 1000, L"A-02");
  ASSERT_TRUE(Make_Folder_Path(L"C:\\proj\\DWG"));
  ASSERT_TRUE(Write_Text_File(L"C:\\proj\\DWG\\A-01.dwg", "in a viewer"));
  win::Hold_File(win::To_Host_Path(L"C:\\proj\\DWG\\A-01.dwg"));
  // One answer for the one message box expected. The check at the end that the script is used up
  // shows that the box did come.
  Script(L"@answer ok\n");
  CString folder;
  // One extract written is enough for success, even though the other frame was skipped.
  EXPECT_TRUE(Export_Frames_Dwg(job, dialog, folder));
  EXPECT_EQ(folder, CString(L"C:\\proj\\DWG"));
  EXPECT_NE(Said().find(L"[消息框 Kovrin打印] 文件 < C:\\proj\\DWG\\A-01.dwg >\n\n可能处于打开状态，无法覆盖 ！"),
            std::wstring::npos)
      << Said();
  // Two frames are announced but only the second makes a step: the held one is passed over before
  // its step.
  EXPECT_EQ(dialog.Calls(), "begin 2, step, end");
  std::string kept;
  ASSERT_TRUE(Read_Text_File(L"C:\\proj\\DWG\\A-01.dwg", kept));
  EXPECT_EQ(kept, "in a viewer");
  EXPECT_EQ(Model_Layers(L"C:\\proj\\DWG\\A-02.dwg"), std::multiset<std::wstring>{L"second"});
  EXPECT_TRUE(win::Script_At_End());
}

TEST_F(Dwg_Extract_Test, AFailedSaveIsReportedAndTheNextFrameWritten) {
  Line(100, 100, 200, 200, L"first");
  Line(1100, 100, 1200, 200, L"second");
  Frame(0, 0, 1000, 1000, L"A-01");
  Frame(1000, 0, 1000, 1000, L"A-02");
  // Only the next write fails, which is the first frame's; the second frame is saved normally.
  win::Fail_Next(win::Fault::Write);
  Script(L"@answer ok\n");
  CString folder;
  EXPECT_TRUE(Export_Frames_Dwg(job, dialog, folder));
  EXPECT_NE(Said().find(L"[消息框 Kovrin] 文件 < C:\\proj\\DWG\\A-01.dwg > 写入操作有误"), std::wstring::npos)
      << Said();
  // A failed save leaves no partial file under the final name.
  EXPECT_FALSE(Exists(L"C:\\proj\\DWG\\A-01.dwg"));
  EXPECT_TRUE(Exists(L"C:\\proj\\DWG\\A-02.dwg"));
  // Unlike a held file, a failed save still counts as a step.
  EXPECT_EQ(dialog.Calls(), "begin 2, step, step, end");
  EXPECT_TRUE(win::Script_At_End());
}

TEST_F(Dwg_Extract_Test, NoExtractWrittenIsAFailure) {
  Line(100, 100, 200, 200, L"first");
  Frame(0, 0, 1000, 1000, L"A-01");
  win::Fail_Next(win::Fault::Write);
  Script(L"@answer ok\n");
  CString folder;
  // The only frame failed, so nothing was written and the result is false.
  EXPECT_FALSE(Export_Frames_Dwg(job, dialog, folder));
  EXPECT_FALSE(Exists(L"C:\\proj\\DWG\\A-01.dwg"));
  EXPECT_TRUE(win::Script_At_End());
}

TEST_F(Dwg_Extract_Test, TheStopButtonAsksAndYesEndsWithStylesAndSpaceBack) {
  for (const bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "yes" : "no");
    // Frame appends, so the second pass would otherwise run four frames. Selected points into
    // Frames and is emptied first.
    job.Selected.clear();
    job.Frames.clear();
    dialog = Fake_Dialog();
    // The stop is seen at the first step, with the first frame still to be finished: its file
    // exists whichever answer is given.
    dialog.abort_at_step = 1;
    Line(100, 100, 200, 200, stop ? L"y" : L"n");
    // File names differ between the passes, so files left by the first cannot satisfy the checks
    // of the second.
    Frame(0, 0, 1000, 1000, stop ? L"Y-01" : L"N-01");
    Frame(1000, 0, 1000, 1000, stop ? L"Y-02" : L"N-02");
    // The batch starts in the layout; its frames are in model space.
    ASSERT_EQ(gcdbLayoutManager()->setCurrentLayout(L"Layout1"), Gcad::eOk);
    // Otherwise the question asked in the first pass would still be found in the second.
    win::Transcript_Clear();
    Script(stop ? L"@answer yes\n" : L"@answer no\n");
    CString folder;
    EXPECT_TRUE(Export_Frames_Dwg(job, dialog, folder));
    EXPECT_NE(Said().find(L"[消息框 Kovrin] 是否中断 ？"), std::wstring::npos) << Said();
    EXPECT_EQ(dialog.Calls(), stop ? "begin 2, step, end" : "begin 2, step, step, end");
    EXPECT_TRUE(Exists(stop ? L"C:\\proj\\DWG\\Y-01.dwg" : L"C:\\proj\\DWG\\N-01.dwg"));
    // No entity lies in the second frame, yet after a no its file is written all the same.
    EXPECT_EQ(Exists(stop ? L"C:\\proj\\DWG\\Y-02.dwg" : L"C:\\proj\\DWG\\N-02.dwg"), !stop);
    // The export has to return to the layout it started from, after a stop as well as after a full
    // run.
    EXPECT_EQ(std::wstring(gcdbLayoutManager()->findActiveLayout(true)), L"Layout1");
    GcDbDimStyleTable* table = nullptr;
    ASSERT_EQ(db->getDimStyleTable(table, GcDb::kForRead), Gcad::eOk);
    EXPECT_TRUE(table->has(L"Standard"));
    table->close();
    EXPECT_TRUE(win::Script_At_End());
  }
}

TEST_F(Dwg_Extract_Test, WithTheOpenFlagTheExtractBecomesTheCurrentDocument) {
  Line(100, 100, 200, 200, L"first");
  GcApDocument* before = gcDocManagerPtr()->curDocument();
  const int count = gcDocManagerPtr()->documentCount();
  Reactor reactor;
  gcDocManagerPtr()->addReactor(&reactor);
  ASSERT_TRUE(Export_Window_Dwg(GcGePoint2d(0, 0), GcGePoint2d(1000, 1000), L"C:\\proj\\open.dwg", true, false));
  gcDocManagerPtr()->removeReactor(&reactor);
  GcApDocument* opened = gcDocManagerPtr()->curDocument();
  ASSERT_NE(opened, before);
  EXPECT_EQ(gcDocManagerPtr()->documentCount(), count + 1);
  EXPECT_EQ(std::wstring(opened->fileName()), L"C:\\proj\\open.dwg");
  // Exactly two events, creation first, and the file name is already set when the creation is
  // heard.
  EXPECT_EQ(reactor.heard, (std::vector<std::wstring>{L"created C:\\proj\\open.dwg", L"current C:\\proj\\open.dwg"}));
  auto* model = GcDbBlockTableRecord::cast(opened->database()->modelSpaceId().stub()->object);
  EXPECT_EQ(model->Entities().size(), 1u);
  // Outside the application context the callback opens nothing.
  Open_Document_Callback(const_cast<wchar_t*>(L"C:\\proj\\open.dwg"));
  EXPECT_EQ(gcDocManagerPtr()->documentCount(), count + 1);
  gcDocManagerPtr()->Close_Document(opened);
  // TearDown unlocks whichever document is current, so the one SetUp locked must be current again.
  ASSERT_EQ(gcDocManagerPtr()->setCurDocument(before), Gcad::eOk);
}

}  // namespace
