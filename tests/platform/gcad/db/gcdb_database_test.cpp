// The database: open states, erase with reactors, Xrecords, custom classes filing their fields, layouts.
#include "gcad/db/gcdb_database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "dxf/drawing_files.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_spatial_index.h"
#include "gcad/db/gcdb_symtab.h"
#include "support/dxf_builder.h"
#include "win/code_page.h"

namespace fs = std::filesystem;

namespace {

std::wstring Temp_Dxf(const char* name) {
  return win::Ansi_To_Wide((fs::temp_directory_path() / (std::to_string(::getpid()) + name)).string(), CP_UTF8);
}

GcDbObjectId Add_Line(GcDbDatabase& db, GcGePoint3d a, GcGePoint3d b) {
  GcDbBlockTableRecord* ms = nullptr;
  EXPECT_EQ(gcdbOpenObject(ms, db.modelSpaceId(), GcDb::kForWrite), Gcad::eOk);
  GcDbObjectId id;
  auto* line = new GcDbLine(a, b);
  EXPECT_EQ(ms->appendGcDbEntity(id, line), Gcad::eOk);
  line->close();
  ms->close();
  return id;
}

struct Erase_Log : GcDbDatabaseReactor {
  std::vector<bool> calls;
  void objectErased(const GcDbDatabase*, const GcDbObject*, bool erased) override { calls.push_back(erased); }
};

TEST(Database, Open_States_And_Erase_Notify) {
  GcDbDatabase db;
  const GcDbObjectId id = Add_Line(db, {0, 0, 0}, {1, 1, 0});
  GcDbLine* reader = nullptr;
  ASSERT_EQ(gcdbOpenObject(reader, id, GcDb::kForRead), Gcad::eOk);
  GcDbLine* writer = nullptr;
  EXPECT_EQ(gcdbOpenObject(writer, id, GcDb::kForWrite), Gcad::eWasOpenedForRead);
  GcDbCircle* wrongKind = nullptr;
  EXPECT_EQ(gcdbOpenObject(wrongKind, id, GcDb::kForRead), Gcad::eNotThatKindOfClass);
  EXPECT_EQ(reader->erase(), Gcad::eNotOpenForWrite);
  reader->close();

  Erase_Log log;
  db.addReactor(&log);
  ASSERT_EQ(gcdbOpenObject(writer, id, GcDb::kForWrite), Gcad::eOk);
  EXPECT_EQ(writer->erase(), Gcad::eOk);
  writer->close();
  EXPECT_EQ(gcdbOpenObject(reader, id, GcDb::kForRead), Gcad::eWasErased);
  ASSERT_EQ(gcdbOpenObject(writer, id, GcDb::kForWrite, true), Gcad::eOk);
  EXPECT_EQ(writer->erase(false), Gcad::eOk);
  writer->close();
  db.removeReactor(&log);
  EXPECT_EQ(log.calls, (std::vector<bool>{true, false}));
}

Gcad::ErrorStatus Refuse_All(const GcDbDatabase*) { return Gcad::eLockViolation; }

TEST(Database, Write_Guard_Refuses_Writes) {
  GcDbDatabase db;
  const GcDbObjectId id = Add_Line(db, {0, 0, 0}, {1, 0, 0});
  gcdbSetWriteGuard(&Refuse_All);
  GcDbLine* line = nullptr;
  EXPECT_EQ(gcdbOpenObject(line, id, GcDb::kForWrite), Gcad::eLockViolation);
  EXPECT_EQ(gcdbOpenObject(line, id, GcDb::kForRead), Gcad::eOk);
  line->close();
  gcdbSetWriteGuard(nullptr);
}

// A record as the plug-in stores one: NOD -> NAME (dictionary) -> NAME (Xrecord).
void Write_Record(GcDbDatabase& db, const wchar_t* name, resbuf* chain) {
  GcDbDictionary* nod = nullptr;
  ASSERT_EQ(db.getNamedObjectsDictionary(nod, GcDb::kForWrite), Gcad::eOk);
  GcDbObjectId dictId;
  auto* dict = new GcDbDictionary();
  ASSERT_EQ(nod->setAt(name, dict, dictId), Gcad::eOk);
  nod->close();
  auto* xrec = new GcDbXrecord();
  GcDbObjectId xid;
  ASSERT_EQ(dict->setAt(name, xrec, xid), Gcad::eOk);
  dict->close();
  ASSERT_EQ(xrec->setFromRbChain(*chain), Gcad::eOk);
  xrec->close();
}

TEST(Database, Xrecords_Survive_Save_And_Reopen) {
  GcDbDatabase db;
  resbuf* chain = gcutBuildList(90, 7, 40, 2.5, 1, L"A*?*B 标题", 90, -3, 0);
  Write_Record(db, L"PAPER_INFOR", chain);
  gcutRelRb(chain);
  const std::wstring path = Temp_Dxf("xrec.dwg");
  ASSERT_EQ(db.saveAs(path.c_str(), GcDb::kDHL_1018), Gcad::eOk) << win::Wide_To_Ansi(db.Last_Error(), CP_UTF8);

  std::wstring error;
  auto back = gcad_host::Open_Drawing(path, error);
  ASSERT_TRUE(back) << win::Wide_To_Ansi(error, CP_UTF8);
  GcDbDictionary* nod = nullptr;
  ASSERT_EQ(back->getNamedObjectsDictionary(nod), Gcad::eOk);
  GcDbDictionary* dict = nullptr;
  ASSERT_EQ(nod->getAt(L"PAPER_INFOR", dict, GcDb::kForRead), Gcad::eOk);
  nod->close();
  GcDbXrecord* xrec = nullptr;
  ASSERT_EQ(dict->getAt(L"PAPER_INFOR", xrec, GcDb::kForRead), Gcad::eOk);
  dict->close();
  resbuf* got = nullptr;
  ASSERT_EQ(xrec->rbChain(&got), Gcad::eOk);
  xrec->close();
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->restype, 90);
  EXPECT_EQ(got->resval.rlong, 7);
  ASSERT_NE(got->rbnext, nullptr);
  EXPECT_DOUBLE_EQ(got->rbnext->resval.rreal, 2.5);
  ASSERT_NE(got->rbnext->rbnext, nullptr);
  EXPECT_STREQ(got->rbnext->rbnext->resval.rstring, L"A*?*B 标题");
  ASSERT_NE(got->rbnext->rbnext->rbnext, nullptr);
  EXPECT_EQ(got->rbnext->rbnext->rbnext->resval.rlong, -3);
  gcutRelRb(got);
  fs::remove(win::Wide_To_Ansi(path, CP_UTF8));
}

// A plug-in's entity class, registered at run time, filing fields of its own.
class Test_Sign : public GcDbEntity {
 public:
  GCRX_DECLARE_MEMBERS(Test_Sign);
  std::vector<GcGePoint3d> points;
  std::wstring name = L"A";
  Gc::Int32 code = 0;
  bool passed = true;
  Gcad::ErrorStatus dwgOutFields(GcDbDwgFiler* f) const override {
    GcDbEntity::dwgOutFields(f);
    f->writeInt16(static_cast<Gc::Int16>(points.size()));
    for (const auto& p : points) f->writePoint3d(p);
    f->writeString(name);
    f->writeInt32(code);
    f->writeBool(passed);
    return f->filerStatus();
  }
  Gcad::ErrorStatus dwgInFields(GcDbDwgFiler* f) override {
    GcDbEntity::dwgInFields(f);
    Gc::Int16 n = 0;
    f->readInt16(&n);
    points.assign(static_cast<std::size_t>(std::max<Gc::Int16>(n, 0)), {});
    for (auto& p : points) f->readPoint3d(&p);
    f->readString(name);
    f->readInt32(&code);
    f->readBool(&passed);
    return f->filerStatus();
  }
};
GCRX_DXF_DEFINE_MEMBERS(Test_Sign, GcDbEntity, 33, 155, 3071, Test_Sign, L"\"KV_Test\"")

TEST(Database, Runtime_Class_Files_Its_Fields_Through_Save) {
  Test_Sign::rxInit();
  GcDbDatabase db;
  GcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(gcdbOpenObject(ms, db.modelSpaceId(), GcDb::kForWrite), Gcad::eOk);
  auto* sign = new Test_Sign();
  sign->points = {{1, 2, 3}, {4, 5, 6}};
  sign->name = L"张 三";
  sign->code = 424242;
  sign->passed = false;
  GcDbObjectId id;
  ASSERT_EQ(ms->appendGcDbEntity(id, sign), Gcad::eOk);
  sign->close();
  ms->close();
  const std::wstring path = Temp_Dxf("sign.dxf");
  ASSERT_EQ(db.saveAs(path.c_str()), Gcad::eOk);

  std::wstring error;
  auto back = gcad_host::Open_Drawing(path, error);
  ASSERT_TRUE(back) << win::Wide_To_Ansi(error, CP_UTF8);
  GcDbObjectId backId;
  ASSERT_EQ(back->getGcDbObjectId(backId, false, id.handle()), Gcad::eOk);
  Test_Sign* read = nullptr;
  ASSERT_EQ(gcdbOpenObject(read, backId, GcDb::kForRead), Gcad::eOk);
  EXPECT_EQ(read->points.size(), 2u);
  EXPECT_EQ(read->points[1], GcGePoint3d(4, 5, 6));
  EXPECT_EQ(read->name, L"张 三");
  EXPECT_EQ(read->code, 424242);
  EXPECT_FALSE(read->passed);
  read->close();
  fs::remove(win::Wide_To_Ansi(path, CP_UTF8));
  deleteGcRxClass(Test_Sign::desc());
  Test_Sign::gpDesc = nullptr;
}

TEST(Database, Layout_Manager_Swaps_Paper_Space_And_Sets_Tilemode) {
  std::wstring error;
  auto db = gcad_host::Open_Drawing(
      win::Ansi_To_Wide(std::string(GC_PUBLIC_DXF_DIR) + "/libredwg_2000_PolyLine2D.dxf", CP_UTF8), error);
  ASSERT_TRUE(db) << win::Wide_To_Ansi(error, CP_UTF8);
  auto* lm = gcdbLayoutManager();
  std::vector<std::wstring> names;
  for (const auto& id : lm->Layouts_In_Tab_Order(db.get())) {
    std::wstring n;
    (void)GcDbLayout::cast(id.stub()->object)->getLayoutName(n);
    names.push_back(n);
  }
  EXPECT_EQ(names, (std::vector<std::wstring>{L"Model", L"Layout1", L"Layout2", L"A4", L"A3", L"A2", L"A1", L"A0"}));
  ASSERT_EQ(lm->setCurrentLayout(L"A0", db.get()), Gcad::eOk);
  EXPECT_FALSE(db->tilemode());
  EXPECT_EQ(db->cvport(), 1);
  const GcDbObjectId a0 = lm->findLayoutNamed(L"A0", db.get());
  EXPECT_EQ(GcDbLayout::cast(a0.stub()->object)->getBlockTableRecordId(), db->paperSpaceId());
  EXPECT_EQ(db->currentSpaceId(), db->paperSpaceId());
  ASSERT_EQ(lm->setCurrentLayout(L"Model", db.get()), Gcad::eOk);
  EXPECT_TRUE(db->tilemode());
  EXPECT_EQ(db->currentSpaceId(), db->modelSpaceId());
}

// A layout (Layout1) holding a 420 x 297 frame and one viewport of 200 x 150 at its centre, as a file keeps it:
// number (69), status (68) and the view it shows.
std::wstring Layout_Drawing(const char* name, bool current, int number, double view_x, double view_y,
                            double view_height) {
  test_support::Dxf_Builder d;
  d.Section("HEADER").Variable("$ACADVER", 1, "AC1015").Variable("$TILEMODE", 70, current ? 0 : 1).End_Section();
  d.Section("ENTITIES").Rectangle(0, 0, 420, 297, {.handle = "A0", .paper_space = true});
  d.Entity("VIEWPORT", {.handle = "A1", .paper_space = true}).Point(10, 210, 148.5, 0).Pair(40, 200).Pair(41, 150);
  d.Pair(68, number > 0 ? number : 0).Pair(69, number).Point(12, view_x, view_y).Pair(45, view_height);
  const std::wstring path = Temp_Dxf(name);
  std::ofstream(win::Wide_To_Ansi(path, CP_UTF8)) << d.End_Section().Eof();
  return path;
}

std::vector<GcDbViewport*> Paper_Viewports(GcDbDatabase& db) {
  std::vector<GcDbViewport*> out;
  auto* space = GcDbBlockTableRecord::cast(db.paperSpaceId().stub()->object);
  for (const auto& id : space->Entities())
    if (auto* vp = GcDbViewport::cast(id.stub()->object)) out.push_back(vp);
  return out;
}

// A layout's own viewport is numbered 1 and comes first in its block. One saved while its layout was not
// current (unnumbered, showing its own place on the paper at full size) is known as such on reading; a layout
// with only floating viewports gets its own when it is shown, and the floating ones are left as they were.
TEST(Database, A_Layout_Shown_Has_Its_Own_Viewport_And_Leaves_Floating_Ones_Alone) {
  struct Case {
    const char* name;
    bool current;
    int number;
    double view_x, view_y, view_height;
    bool own_on_reading;
  };
  const Case cases[] = {
      {"own_saved_aside.dxf", false, 0, 210, 148.5, 150, true},
      {"own_current.dxf", true, 1, 210, 148.5, 150, true},
      {"floating_aside.dxf", false, 0, 5000, 3000, 600, false},
      {"floating_current.dxf", true, 2, 5000, 3000, 600, false},
      // Numbered as a floating viewport, though it shows the paper.
      {"floating_numbered.dxf", false, 2, 210, 148.5, 150, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring path = Layout_Drawing(c.name, c.current, c.number, c.view_x, c.view_y, c.view_height);
    std::wstring error;
    auto db = gcad_host::Open_Drawing(path, error);
    ASSERT_TRUE(db) << win::Wide_To_Ansi(error, CP_UTF8);
    ASSERT_EQ(Paper_Viewports(*db).size(), 1u);
    EXPECT_EQ(Paper_Viewports(*db)[0]->number(), c.own_on_reading ? 1 : c.number);
    EXPECT_EQ(db->paperSpaceVportId().isNull(), !c.own_on_reading);

    ASSERT_EQ(db->setTilemode(false), Gcad::eOk);
    ASSERT_EQ(db->setTilemode(false), Gcad::eOk);  // shown again: nothing more is made
    const std::vector<GcDbViewport*> viewports = Paper_Viewports(*db);
    ASSERT_EQ(viewports.size(), c.own_on_reading ? 1u : 2u);
    EXPECT_EQ(viewports[0]->number(), 1);
    EXPECT_EQ(db->paperSpaceVportId(), viewports[0]->objectId());
    if (!c.own_on_reading) {
      // Made to show the layout's limits and all it holds; the floating viewport keeps its place and view.
      EXPECT_EQ(viewports[0]->centerPoint(), GcGePoint3d(210, 148.5, 0));
      EXPECT_EQ(viewports[0]->viewCenter(), GcGePoint2d(210, 148.5));
      EXPECT_EQ(viewports[0]->height(), 297);
      EXPECT_EQ(viewports[0]->viewHeight(), 297);
      const GcDbViewport* floating = viewports[1];
      EXPECT_EQ(floating->number(), c.number);
      EXPECT_EQ(floating->centerPoint(), GcGePoint3d(210, 148.5, 0));
      EXPECT_EQ(floating->width(), 200);
      EXPECT_EQ(floating->height(), 150);
      EXPECT_EQ(floating->viewCenter(), GcGePoint2d(c.view_x, c.view_y));
      EXPECT_EQ(floating->viewHeight(), c.view_height);
    }
    // The layout's view is no part of the sheet: zoomed out past the frame, the extents are still the frame's.
    GcDbViewport* own = nullptr;
    ASSERT_EQ(gcdbOpenObject(own, db->paperSpaceVportId(), GcDb::kForWrite), Gcad::eOk);
    (void)own->setWidth(1000);
    (void)own->setHeight(800);
    own->close();
    const gcad_host::Spatial_Index& index = gcad_host::Index_Of(db->paperSpaceId());
    ASSERT_TRUE(index.Has_Extents());
    EXPECT_EQ(index.Bounds().x1, 0);
    EXPECT_EQ(index.Bounds().y1, 0);
    EXPECT_EQ(index.Bounds().x2, 420);
    EXPECT_EQ(index.Bounds().y2, 297);

    // Saved with the drawing, it is the layout's own viewport when the drawing opens again.
    const std::wstring saved = Temp_Dxf((std::string("saved_") + c.name).c_str());
    ASSERT_EQ(db->saveAs(saved.c_str(), GcDb::kDHL_1018), Gcad::eOk) << win::Wide_To_Ansi(db->Last_Error(), CP_UTF8);
    auto back = gcad_host::Open_Drawing(saved, error);
    ASSERT_TRUE(back) << win::Wide_To_Ansi(error, CP_UTF8);
    ASSERT_EQ(back->setTilemode(false), Gcad::eOk);
    const std::vector<GcDbViewport*> reopened = Paper_Viewports(*back);
    ASSERT_EQ(reopened.size(), viewports.size());
    EXPECT_EQ(reopened[0]->number(), 1);
    if (reopened.size() > 1) {
      EXPECT_EQ(reopened[1]->number(), c.number);
    }
    fs::remove(win::Wide_To_Ansi(path, CP_UTF8));
    fs::remove(win::Wide_To_Ansi(saved, CP_UTF8));
  }
}

// A file's layouts saved while not current know their own viewports, as the current one does.
TEST(Database, Every_Layout_Of_A_Public_Drawing_Has_Its_Own_Viewport_On_Reading) {
  std::wstring error;
  auto db = gcad_host::Open_Drawing(
      win::Ansi_To_Wide(std::string(GC_PUBLIC_DXF_DIR) + "/libredwg_example_2007.dxf", CP_UTF8), error);
  ASSERT_TRUE(db) << win::Wide_To_Ansi(error, CP_UTF8);
  auto* lm = gcdbLayoutManager();
  for (const wchar_t* name : {L"Layout1", L"Layout2"}) {
    ASSERT_EQ(lm->setCurrentLayout(name, db.get()), Gcad::eOk);
    const std::vector<GcDbViewport*> viewports = Paper_Viewports(*db);
    ASSERT_EQ(viewports.size(), 1u);
    EXPECT_EQ(viewports[0]->number(), 1);
  }
}

// Entities appended to a space join its index instead of costing a new one, in drawing order; one outside the
// grid's bounds, or changed after its append, has the index built again, and every query still finds it.
TEST(Database, An_Appended_Entity_Joins_The_Spaces_Index) {
  GcDbDatabase db;
  for (int i = 0; i < 10; ++i) Add_Line(db, {i * 10.0, 0, 0}, {i * 10.0 + 5, 5, 0});
  const std::uint64_t built = gcad_host::Indexes_Built();
  const gcad_host::Box all{-1e9, -1e9, 1e9, 1e9};
  ASSERT_EQ(gcad_host::Index_Of(db.modelSpaceId()).Query(all).size(), 10u);
  EXPECT_EQ(gcad_host::Indexes_Built(), built + 1);

  const GcDbObjectId inside = Add_Line(db, {20, 1, 0}, {22, 3, 0});
  const GcDbObjectId also = Add_Line(db, {91, 1, 0}, {92, 2, 0});
  auto found = gcad_host::Index_Of(db.modelSpaceId()).Query({19, 0, 23, 4});
  EXPECT_EQ(gcad_host::Indexes_Built(), built + 1);
  ASSERT_EQ(found.size(), 2u);  // the line at 20 and the one appended over it, in that order
  EXPECT_EQ(found[1], inside);
  found = gcad_host::Index_Of(db.modelSpaceId()).Query(all);
  ASSERT_EQ(found.size(), 12u);
  EXPECT_EQ(found[10], inside);
  EXPECT_EQ(found[11], also);

  const GcDbObjectId outside = Add_Line(db, {500, 500, 0}, {501, 501, 0});
  found = gcad_host::Index_Of(db.modelSpaceId()).Query({499, 499, 502, 502});
  EXPECT_EQ(gcad_host::Indexes_Built(), built + 2);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], outside);

  // Appended and then moved before it was closed: found where it ended up.
  GcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(gcdbOpenObject(ms, db.modelSpaceId(), GcDb::kForWrite), Gcad::eOk);
  GcDbObjectId moved;
  auto* line = new GcDbLine({1, 1, 0}, {2, 2, 0});
  ASSERT_EQ(ms->appendGcDbEntity(moved, line), Gcad::eOk);
  ms->close();
  (void)line->setStartPoint({300, 300, 0});
  (void)line->setEndPoint({301, 301, 0});
  line->close();
  found = gcad_host::Index_Of(db.modelSpaceId()).Query({299, 299, 302, 302});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], moved);
  EXPECT_TRUE(gcad_host::Index_Of(db.modelSpaceId()).Query({0.5, 0.5, 2.5, 2.5}).size() == 1u);

  // An indexed line moved within the grid is found at its new place only, one erased nowhere; neither costs
  // a new index.
  const std::uint64_t before = gcad_host::Indexes_Built();
  GcDbLine* first = nullptr;
  ASSERT_EQ(gcdbOpenObject(first, found[0], GcDb::kForWrite), Gcad::eOk);
  (void)first->setStartPoint({400, 400, 0});
  (void)first->setEndPoint({401, 401, 0});
  first->close();
  GcDbLine* gone = nullptr;
  ASSERT_EQ(gcdbOpenObject(gone, inside, GcDb::kForWrite), Gcad::eOk);
  ASSERT_EQ(gone->erase(), Gcad::eOk);
  gone->close();
  EXPECT_TRUE(gcad_host::Index_Of(db.modelSpaceId()).Query({299, 299, 302, 302}).empty());
  found = gcad_host::Index_Of(db.modelSpaceId()).Query({399, 399, 402, 402});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], moved);
  EXPECT_EQ(gcad_host::Index_Of(db.modelSpaceId()).Query({19, 0, 23, 4}).size(), 1u);
  EXPECT_EQ(gcad_host::Index_Of(db.modelSpaceId()).Query(all).size(), 13u);
  EXPECT_EQ(gcad_host::Indexes_Built(), before);
}

// A text style's change changes the boxes of every text of the style: the index does not keep the old ones.
TEST(Database, A_Text_Styles_Change_Refiles_Its_Texts) {
  GcDbDatabase db;
  GcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(gcdbOpenObject(ms, db.modelSpaceId(), GcDb::kForWrite), Gcad::eOk);
  GcDbObjectId text;
  auto* entity = new GcDbText({0, 0, 0}, L"iiii", db.textstyle(), 10);
  ASSERT_EQ(ms->appendGcDbEntity(text, entity), Gcad::eOk);
  entity->close();
  ms->close();
  const gcad_host::Box tail{25, 1, 29, 2};  // within the SHX cells of the four letters, past TrueType ones
  ASSERT_EQ(gcad_host::Index_Of(db.modelSpaceId()).Query(tail).size(), 1u);

  GcDbTextStyleTableRecord* style = nullptr;
  ASSERT_EQ(gcdbOpenObject(style, db.textstyle(), GcDb::kForWrite), Gcad::eOk);
  (void)style->setFileName(L"simhei.ttf");
  style->close();
  EXPECT_TRUE(gcad_host::Index_Of(db.modelSpaceId()).Query(tail).empty());
}

// The drawing's extents come from the model space's index while nothing changed since its build; any change,
// one not yet closed too, has them measured again, as every entity is.
TEST(Database, Extents_Follow_Every_Change_After_The_Index_Measured_Them) {
  struct Case {
    const char* name;
    std::function<void(GcDbDatabase&, GcDbObjectId)> change;
    GcGePoint3d min, max;
  };
  const auto move_line = [](GcDbObjectId id, bool close) {
    GcDbLine* line = nullptr;
    ASSERT_EQ(gcdbOpenObject(line, id, GcDb::kForWrite), Gcad::eOk);
    (void)line->setEndPoint({50, 60, 0});
    if (close) line->close();
  };
  const std::vector<Case> cases = {
      {"nothing", [](GcDbDatabase&, GcDbObjectId) {}, {0, 0, -3}, {20, 10, 7}},
      {"moved", [&](GcDbDatabase&, GcDbObjectId id) { move_line(id, true); }, {0, 0, -3}, {50, 60, 7}},
      {"moved, still open", [&](GcDbDatabase&, GcDbObjectId id) { move_line(id, false); }, {0, 0, -3}, {50, 60, 7}},
      {"erased",
       [](GcDbDatabase&, GcDbObjectId id) {
         GcDbLine* line = nullptr;
         ASSERT_EQ(gcdbOpenObject(line, id, GcDb::kForWrite), Gcad::eOk);
         ASSERT_EQ(line->erase(), Gcad::eOk);
         line->close();
       },
       {0, 0, -3},
       {10, 10, 7}},
      {"appended",
       [](GcDbDatabase& db, GcDbObjectId) {
         Add_Line(db, {-5, -6, 0}, {1, 1, 9});
       },
       {-5, -6, -3},
       {20, 10, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GcDbDatabase db;
    Add_Line(db, {0, 0, -3}, {10, 10, 7});
    const GcDbObjectId changed = Add_Line(db, {5, 5, 0}, {20, 5, 0});
    ASSERT_EQ(db.updateExt(), Gcad::eOk);
    EXPECT_TRUE(db.extmin() == GcGePoint3d(0, 0, -3));
    EXPECT_TRUE(db.extmax() == GcGePoint3d(20, 10, 7));
    c.change(db, changed);
    ASSERT_EQ(db.updateExt(), Gcad::eOk);
    EXPECT_TRUE(db.extmin() == c.min) << db.extmin().x << " " << db.extmin().y << " " << db.extmin().z;
    EXPECT_TRUE(db.extmax() == c.max) << db.extmax().x << " " << db.extmax().y << " " << db.extmax().z;
  }
}

}  // namespace
