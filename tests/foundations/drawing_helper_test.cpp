/*
 * Exercises the drawing helper inside a test host: system variables, appending and erasing
 * entities, point bounds, exported drawings, text extraction and views. Tests that change a
 * drawing hold a document lock for their whole run, pass new entities to the helper, and reopen
 * them by id to see what was stored. Exported files are read back into a database of their own, so
 * the checks do not lean on the source drawing. Objects opened along the way have to be closed
 * before a later call needs them for writing. The view tests fix the screen at 16 to 9, and their
 * expected sizes follow from that.
 */
#include "foundations/drawing_helper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "dxf/drawing_files.h"
#include "foundations/ucs_context.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/ed/documents.h"
#include "gcad/ed/sysvars.h"
#include "gcad/ed/views.h"
#include "support/host_session.h"
#include "support/temp_folder.h"
#include "support/vendor_texts.h"
#include "win/unicode.h"

namespace {

// A host session with a new drawing in its current document, locked as the commands that change a drawing
// hold it.
class Locked_Session {
 public:
  Locked_Session() {
    gcDocManagerPtr()->curDocument()->Set_Database(std::make_shared<GcDbDatabase>(true));
    (void)gcDocManagerPtr()->lockDocument(gcDocManagerPtr()->curDocument());
  }
  ~Locked_Session() { (void)gcDocManagerPtr()->unlockDocument(gcDocManagerPtr()->curDocument()); }
  GcDbDatabase* db() const { return gcdbCurDwg(); }

 private:
  // As a member it is built before the constructor's body and destroyed after the destructor's, so
  // the document manager is there both for taking the lock and for giving it back.
  test_support::Host_Session host_;
};

// Once add succeeds the drawing owns the record, so it is closed and not deleted. The name is set
// before add because the table files the record under it. Record and table are both closed before
// the id is returned, which leaves the layer free for the helper to open for writing.
GcDbObjectId Add_Layer(GcDbDatabase* db, const wchar_t* name, bool locked) {
  GcDbLayerTable* table = nullptr;
  EXPECT_EQ(db->getLayerTable(table, GcDb::kForWrite), Gcad::eOk);
  auto* layer = new GcDbLayerTableRecord();
  (void)layer->setName(name);
  layer->setIsLocked(locked);
  GcDbObjectId id;
  EXPECT_EQ(table->add(id, layer), Gcad::eOk);
  layer->close();
  table->close();
  return id;
}

// The point passes to the drawing when the append succeeds, so callers keep just the id and reopen
// the point to look at it. Without a layer argument a null id goes through, leaving the choice to
// Append_Entity.
GcDbObjectId Add_Point(const GcGePoint3d& at, GcDbObjectId layer = GcDbObjectId()) {
  return G_Drawing_Helper.Append_Entity(new GcDbPoint(at), kKeep_Colour, true, layer);
}

// Holds an object open for reading until the end of the scope. The last argument of the open call
// lets erased objects be opened too. A failed open, for instance on an object of another class, is
// recorded as a test failure and leaves the pointer null, which the destructor then skips.
template <class T>
struct Opened {
  T* object = nullptr;
  explicit Opened(GcDbObjectId id) { EXPECT_EQ(gcdbOpenObject(object, id, GcDb::kForRead, true), Gcad::eOk); }
  ~Opened() {
    if (object) object->close();
  }
  T* operator->() const { return object; }
};

// The helper takes Windows paths while the temporary folder is a Linux one, seen here as drive Z.
// "/tmp/a.dwg" becomes "Z:\tmp\a.dwg".
std::wstring Windows_Path(const std::string& linux_path) {
  std::wstring path = L"Z:" + win::Utf8_To_Wide(linux_path);
  for (auto& c : path)
    if (c == L'/') c = L'\\';
  return path;
}

TEST(Drawing_Helper, DrawingNameDropsOnlyTheLastExtension) {
  test_support::Host_Session host;
  // The folder and the last extension go, so "Z:\tmp\plan.a.dwg" shows as "plan.a". In ".dwg" the
  // dot opens the name, so nothing is cut and the result is not empty.
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"plan.a.dwg", L"plan.a"}, {L".dwg", L".dwg"}, {L"plan", L"plan"}, {L"图纸.dwg", L"图纸"}};
  for (const auto& [name, shown] : cases) {
    gcDocManagerPtr()->curDocument()->Set_File_Name(std::wstring(L"Z:\\tmp\\") + name);
    EXPECT_EQ(G_Drawing_Helper.Drawing_Name(), CString(shown)) << name;
  }
}

TEST(Drawing_Helper, VariablesFillBoundedBuffersAndUnknownOnesLeaveThem) {
  test_support::Host_Session host;
  gcDocManagerPtr()->curDocument()->Set_File_Name(L"C:\\0123456789.dwg");
  // The size passed counts the terminating zero: five places hold the four characters "0123" of
  // "0123456789.dwg". Filling the buffer with x beforehand makes a lacking terminator show.
  wchar_t small[5] = {L'x', L'x', L'x', L'x', L'x'};
  EXPECT_TRUE(G_Drawing_Helper.Get_String_Var(L"DWGNAME", small, 5));
  EXPECT_EQ(std::wstring(small), L"0123");
  // From here on, "old" and 7 are marks: a failed read has to leave the caller's value as it was,
  // so callers can set a default first.
  wchar_t kept[4] = L"old";
  EXPECT_FALSE(G_Drawing_Helper.Get_String_Var(L"NOSUCHVAR", kept, 4));
  EXPECT_EQ(std::wstring(kept), L"old");
  double real = 7;
  EXPECT_NE(G_Drawing_Helper.Get_Real_Var(L"NOSUCHVAR", real), RTNORM);
  EXPECT_EQ(real, 7);
  // CMDECHO is an integer variable, so the real reader has to convert: 1 arrives as 1.0.
  EXPECT_EQ(G_Drawing_Helper.Get_Real_Var(L"CMDECHO", real), RTNORM);
  EXPECT_EQ(real, 1);
  int number = 7;
  EXPECT_FALSE(G_Drawing_Helper.Get_Int_Var(L"NOSUCHVAR", number));
  EXPECT_EQ(number, 7);
  EXPECT_FALSE(G_Drawing_Helper.Get_Int_Var(L"DWGNAME", number)) << "a text is no integer";
  EXPECT_EQ(number, 7);
  EXPECT_TRUE(G_Drawing_Helper.Get_Int_Var(L"CMDECHO", number));
  EXPECT_EQ(number, 1);
}

TEST(Drawing_Helper, AppendSetsColourOnlyUpTo256AndTheLayerGiven) {
  Locked_Session session;
  const GcDbObjectId layer = Add_Layer(session.db(), L"Frames", false);
  // The line starts with colour 5, so an expected 5 means the argument was ignored. 256 is
  // ByLayer, the highest index accepted, and 257 is left out. 0 is ByBlock, a colour in its own
  // right, and must not be taken for "no colour given".
  const struct {
    int colour;
    int expected;
  } cases[] = {{kKeep_Colour, 5}, {256, 256}, {0, 0}, {1, 1}, {257, 5}};
  for (const auto& c : cases) {
    auto* line = new GcDbLine(GcGePoint3d(0, 0, 0), GcGePoint3d(1, 1, 0));
    (void)line->setColorIndex(5);
    const GcDbObjectId id = G_Drawing_Helper.Append_Entity(line, c.colour, true, layer);
    ASSERT_FALSE(id.isNull()) << c.colour;
    Opened<GcDbEntity> e(id);
    EXPECT_EQ(e->colorIndex(), c.expected) << c.colour;
    EXPECT_EQ(e->layerId(), layer);
    // No owner was passed, so the entity lands in the current space, which is model space in a new
    // drawing.
    EXPECT_EQ(e->ownerId(), session.db()->modelSpaceId());
  }
}

TEST(Drawing_Helper, AppendToAnOwnerThatIsNoBlockLeavesTheEntityToTheCaller) {
  Locked_Session session;
  const GcDbObjectId layer = Add_Layer(session.db(), L"NotABlock", false);
  auto* line = new GcDbLine(GcGePoint3d(0, 0, 0), GcGePoint3d(1, 1, 0));
  // The owner is a layer's id, which cannot hold entities. The call returns a null id and does not
  // take the line over, so the caller still has to delete it.
  EXPECT_TRUE(G_Drawing_Helper.Append_Entity(line, 1, true, GcDbObjectId(), layer).isNull());
  EXPECT_EQ(line->database(), nullptr);
  // 256 is ByLayer, the colour a new entity has. The requested 1 must not stick to an entity whose
  // append was refused.
  EXPECT_EQ(line->colorIndex(), 256);
  delete line;
  GcDbObjectIdArray all;
  G_Drawing_Helper.Collect_Block_Entities(all, GcDbObjectId(), true);
  EXPECT_TRUE(all.empty());
}

TEST(Drawing_Helper, AppendWithoutTheDocumentLockIsRefused) {
  // A plain host session is used on purpose: unlike Locked_Session it takes no document lock, and
  // that is what the append is refused for.
  test_support::Host_Session host;
  const GcDbObjectId id = G_Drawing_Helper.Add_Line(0, 0, 10, 10, 1, GcDbObjectId(), GcDbObjectId());
  EXPECT_TRUE(id.isNull());
}

TEST(Drawing_Helper, CurrentSpaceFollowsThePaperSpaceViewport) {
  Locked_Session session;
  GcDbDatabase* db = session.db();
  // Current_Space hands back an open block record, so the id is taken and the record closed at
  // once. Left open, it would get in the way of the layout changes that follow. No space at all
  // shows as a null id, which matches neither space.
  const auto current = [&] {
    GcDbBlockTableRecord* space = G_Drawing_Helper.Current_Space(nullptr, false);
    const GcDbObjectId id = space ? space->objectId() : GcDbObjectId();
    if (space) space->close();
    return id;
  };
  EXPECT_EQ(current(), db->modelSpaceId());
  G_Drawing_Helper.Activate_Layout_Of(db->paperSpaceId());
  EXPECT_TRUE(G_Drawing_Helper.In_Paper_Space());
  EXPECT_EQ(current(), db->paperSpaceId());
  // A floating viewport made current draws into model space.
  ASSERT_TRUE(G_Drawing_Helper.Set_Int_Var(L"CVPORT", 2));
  EXPECT_FALSE(G_Drawing_Helper.In_Paper_Space());
  EXPECT_EQ(current(), db->modelSpaceId());
  G_Drawing_Helper.Activate_Layout_Of(db->modelSpaceId());
  // TILEMODE 1 means the model tab is showing, 0 a layout.
  EXPECT_EQ(G_Drawing_Helper.Get_Int_Var(L"TILEMODE"), 1);
  // Neither a null id nor a layer's id leads to a layout. Both calls have to leave the model tab
  // showing instead of switching or failing.
  G_Drawing_Helper.Activate_Layout_Of(GcDbObjectId());
  G_Drawing_Helper.Activate_Layout_Of(db->layerZero());
  EXPECT_EQ(G_Drawing_Helper.Get_Int_Var(L"TILEMODE"), 1);
}

TEST(Drawing_Helper, AddLineAndPolylineMakeTheGeometryAsked) {
  Locked_Session session;
  // Whatever the variable's name says, this is the Continuous linetype. New entities start as
  // ByLayer, so finding Continuous on the line proves that the id passed was applied.
  const GcDbObjectId dashed = session.db()->continuousLinetype();
  const GcDbObjectId line_id = G_Drawing_Helper.Add_Line(1, 2, 3, 4, 3, GcDbObjectId(), dashed);
  Opened<GcDbLine> line(line_id);
  EXPECT_EQ(line->startPoint(), GcGePoint3d(1, 2, 0));
  EXPECT_EQ(line->endPoint(), GcGePoint3d(3, 4, 0));
  EXPECT_EQ(line->colorIndex(), 3);
  EXPECT_EQ(std::wstring(line->linetype()), L"Continuous");

  // One width is given for the whole polyline and must reach both ends of a segment. The three
  // points stay an open path, since the helper does not close it.
  const GcDbObjectId pl_id =
      G_Drawing_Helper.Add_Polyline({{0, 0}, {10, 0}, {10, 5}}, 0.5, kKeep_Colour, GcDbObjectId(), GcDbObjectId());
  Opened<GcDbPolyline> pl(pl_id);
  ASSERT_EQ(pl->numVerts(), 3u);
  EXPECT_FALSE(pl->isClosed());
  GcGePoint2d p;
  // The bulge starts at 1 so that the expected 0, a straight segment, has to come from the
  // polyline.
  double start = 0, end = 0, bulge = 1;
  EXPECT_EQ(pl->getPointAt(2, p), Gcad::eOk);
  EXPECT_EQ(p, GcGePoint2d(10, 5));
  EXPECT_EQ(pl->getWidthsAt(1, start, end), Gcad::eOk);
  EXPECT_EQ(start, 0.5);
  EXPECT_EQ(end, 0.5);
  EXPECT_EQ(pl->getBulgeAt(0, bulge), Gcad::eOk);
  EXPECT_EQ(bulge, 0);
}

TEST(Drawing_Helper, EraseOnALayerGivesTheLayerItsLockBack) {
  Locked_Session session;
  // An entity on a locked layer can be erased only while the lock is lifted. The locked pass shows
  // that the lock comes back, the open pass that no lock is left on a layer that had none.
  for (const bool locked : {true, false}) {
    const GcDbObjectId layer = Add_Layer(session.db(), locked ? L"Locked" : L"Open", locked);
    const GcDbObjectId id = Add_Point({1, 1, 0}, layer);
    EXPECT_TRUE(G_Drawing_Helper.Erase_Entity(id)) << locked;
    EXPECT_TRUE(id.isErased());
    EXPECT_EQ(G_Drawing_Helper.Layer_Flag(layer, Layer_State::Locked), locked);
    // The second attempt fails because the entity is already gone, and the layer's lock must be
    // right after that failure as well.
    EXPECT_FALSE(G_Drawing_Helper.Erase_Entity(id)) << "erased twice";
    EXPECT_EQ(G_Drawing_Helper.Layer_Flag(layer, Layer_State::Locked), locked);
  }
  // Shows what Layer_Flag answers for the cast value 5: true, on a layer that nothing in this test
  // has hidden or locked.
  EXPECT_TRUE(G_Drawing_Helper.Layer_Flag(session.db()->layerZero(), static_cast<Layer_State>(5)));
}

TEST(Drawing_Helper, EraseEntitiesReportsAnyEntityItCouldNotErase) {
  Locked_Session session;
  EXPECT_TRUE(G_Drawing_Helper.Erase_Entities({}));
  const GcDbObjectId layer = Add_Layer(session.db(), L"Locked", true);
  // The third point, erased beforehand, goes between the other two in the list. An implementation
  // that stopped at the first failure would leave b standing.
  const GcDbObjectId a = Add_Point({0, 0, 0}, layer), b = Add_Point({1, 0, 0}, layer), gone = Add_Point({2, 0, 0});
  ASSERT_TRUE(G_Drawing_Helper.Erase_Entity(gone));
  const GcDbObjectIdArray ids = {a, gone, b};
  // The result covers the whole list: two of three entities are erased, yet the answer is false.
  EXPECT_FALSE(G_Drawing_Helper.Erase_Entities(ids));
  EXPECT_TRUE(a.isErased());
  EXPECT_TRUE(b.isErased());
  EXPECT_EQ(ids.size(), 3u);
  EXPECT_TRUE(G_Drawing_Helper.Layer_Flag(layer, Layer_State::Locked));
}

TEST(Drawing_Helper, RotateAboutABasePointAndCollectSkipsErased) {
  Locked_Session session;
  const GcDbObjectId point = Add_Point({20, 0, 0});
  const GcDbObjectId other = Add_Point({5, 5, 0});
  // The point lies 10 to the right of the base (10, 0). A quarter turn in radians,
  // counterclockwise, puts it 10 above the base, at (10, 10).
  G_Drawing_Helper.Rotate_Entity(point, std::numbers::pi / 2, GcGePoint3d(10, 0, 0));
  {
    // The braces end the read before the helper opens the same point again further down.
    Opened<GcDbPoint> p(point);
    EXPECT_TRUE(p->position().isEqualTo(GcGePoint3d(10, 10, 0), 1e-9));
  }
  // A null id in the list is passed over without disturbing the erasure of the other point.
  G_Drawing_Helper.Erase_Each({other, GcDbObjectId()});
  // The list starts with one null entry to show that collecting appends to what the caller has.
  // The erased point is left out, so the result is that entry plus the remaining point.
  GcDbObjectIdArray ids = {GcDbObjectId()};
  G_Drawing_Helper.Collect_Block_Entities(ids, session.db()->modelSpaceId(), false);
  EXPECT_EQ(ids, (GcDbObjectIdArray{GcDbObjectId(), point}));
  // A null id and a layer's id name no block, so both calls add nothing and the list stays at two.
  G_Drawing_Helper.Collect_Block_Entities(ids, GcDbObjectId(), false);
  G_Drawing_Helper.Collect_Block_Entities(ids, session.db()->layerZero(), true);
  EXPECT_EQ(ids.size(), 2u);
  CString name;
  EXPECT_TRUE(G_Drawing_Helper.Block_Name(name, session.db()->modelSpaceId()));
  EXPECT_EQ(name, L"*Model_Space");
  EXPECT_FALSE(G_Drawing_Helper.Block_Name(name, session.db()->layerZero()));
  EXPECT_EQ(G_Drawing_Helper.Set_Undo_Recording(point, false), Gcad::eOk);
  Opened<GcDbPoint> p(point);
  EXPECT_TRUE(p->isUndoRecordingDisabled());
}

TEST(Drawing_Helper, BoundsAndSizesOfPoints) {
  // The sum of 28 is four times the starting 7: an empty list leaves all four bounds alone.
  double min_x = 7, max_x = 7, min_y = 7, max_y = 7;
  G_Drawing_Helper.Bounds_Of_Points2d({}, min_x, max_x, min_y, max_y);
  EXPECT_EQ(min_x + max_x + min_y + max_y, 28);
  G_Drawing_Helper.Bounds_Of_Points2d({{3, -1}, {-2, 4}, {1, 1}}, min_x, max_x, min_y, max_y);
  EXPECT_EQ(min_x, -2);
  EXPECT_EQ(max_x, 3);
  EXPECT_EQ(min_y, -1);
  EXPECT_EQ(max_y, 4);
  double width = 9, height = 9;
  GcGePoint3d centre(9, 9, 9);
  // Unlike the bounds above, the sizes of an empty list are written, as zeros, and the centre
  // becomes the origin.
  G_Drawing_Helper.Size_Of_Points3d({}, width, height, centre);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  EXPECT_EQ(centre, GcGePoint3d::kOrigin);
  // Heights above the plane are dropped: x from 0 to 10 and y from 0 to 4 give the centre (5, 2,
  // 0), although the points lie at z 5 and 8.
  G_Drawing_Helper.Size_Of_Points3d({{0, 0, 5}, {10, 4, 8}}, width, height, centre);
  EXPECT_EQ(width, 10);
  EXPECT_EQ(height, 4);
  EXPECT_EQ(centre, GcGePoint3d(5, 2, 0));
  EXPECT_EQ(Point3d_Of(Point2d_Of(GcGePoint3d(1, 2, 3))), GcGePoint3d(1, 2, 0));
}

// ---- Writing drawings ----

struct Written {
  std::shared_ptr<GcDbDatabase> db;
  std::vector<std::wstring> blocks;  // names of the blocks that are no spaces
  // These ids belong to the database held in db and can be opened only as long as it lives, so the
  // two travel together.
  GcDbObjectIdArray model;
};

// Loads a written file into a database apart from the current drawing. If it cannot be read, the
// failure is recorded and db stays null, so callers check db before using the lists. Model and
// paper space are block records too and are filtered out by isLayout, leaving the blocks the
// export made.
Written Read_Back(const std::string& path) {
  Written out;
  std::wstring error;
  out.db = gcad_host::Open_Drawing(win::Utf8_To_Wide(path), error);
  EXPECT_TRUE(out.db) << win::Wide_To_Utf8(error);
  if (!out.db) return out;
  GcDbBlockTable* table = nullptr;
  EXPECT_EQ(out.db->getBlockTable(table), Gcad::eOk);
  for (const auto& id : table->Records()) {
    Opened<GcDbBlockTableRecord> r(id);
    if (!r->isLayout()) out.blocks.push_back(r->Name());
  }
  table->close();
  Opened<GcDbBlockTableRecord> ms(out.db->modelSpaceId());
  out.model = ms->Entities();
  return out;
}

TEST(Drawing_Helper, WriteDwgCentresTheEntitiesAndKeepsThemAsABlock) {
  Locked_Session session;
  test_support::Temp_Folder folder;
  (void)session.db()->setLtscale(20);
  {
    // Standard gets its own fonts and a width of 0.7 so that the file can tell whether this
    // definition travelled with the export. A default style of the same name in the new file would
    // show neither.
    GcDbTextStyleTable* table = nullptr;
    ASSERT_EQ(session.db()->getTextStyleTable(table), Gcad::eOk);
    GcDbTextStyleTableRecord* standard = nullptr;
    ASSERT_EQ(table->getAt(L"Standard", standard, GcDb::kForWrite), Gcad::eOk);
    table->close();
    (void)standard->setFileName(L"gbenor.shx");
    (void)standard->setBigFontFileName(L"gbcbig.shx");
    (void)standard->setXScale(0.7);
    standard->close();
  }
  const GcDbObjectId line = G_Drawing_Helper.Add_Line(100, 100, 300, 200, 2, GcDbObjectId(), GcDbObjectId());
  gcad_host::Set_Screen_Size(1600, 900);

  // Exploding decides whether loose entities are put in model space. In both passes the file keeps
  // one block with the entities.
  for (const bool explode : {true, false}) {
    const std::string path = folder / (explode ? "loose.dwg" : "block.dwg");
    ASSERT_TRUE(G_Drawing_Helper.Write_Dwg({line}, Windows_Path(path).c_str(), L"KV_TK_", explode));
    const Written w = Read_Back(path);
    ASSERT_TRUE(w.db);
    // 1018 is the number in AC1018, the version mark of the 2004 drawing format.
    EXPECT_EQ(w.db->Dxf_Release(), 1018);
    EXPECT_EQ(w.db->ltscale(), 20);
    ASSERT_EQ(w.blocks.size(), 1u);
    // The block's name is the six characters of the prefix followed by twelve that the helper
    // adds, 18 in all.
    EXPECT_EQ(w.blocks[0].size(), 6u + 12u) << win::Wide_To_Utf8(w.blocks[0]);
    EXPECT_EQ(w.blocks[0].substr(0, 6), L"KV_TK_");
    GcDbObjectId style;
    {
      GcDbTextStyleTable* table = nullptr;
      ASSERT_EQ(w.db->getTextStyleTable(table), Gcad::eOk);
      EXPECT_EQ(table->getAt(L"Standard", style), Gcad::eOk);
      table->close();
    }
    Opened<GcDbTextStyleTableRecord> standard(style);
    const GCHAR* font = nullptr;
    (void)standard->bigFontFileName(font);
    EXPECT_EQ(std::wstring(font), L"gbcbig.shx");
    EXPECT_DOUBLE_EQ(standard->xScale(), 0.7);
    // Without exploding, the file holds just the block definition: model space has no entity and
    // no reference to it, so there is no copy to measure.
    if (!explode) {
      EXPECT_TRUE(w.model.empty());
      continue;
    }
    ASSERT_EQ(w.model.size(), 1u);
    Opened<GcDbLine> copy(w.model[0]);
    // The line runs from (100, 100) to (300, 200), so its middle is (200, 150). Subtracting that
    // gives (-100, -50) and (100, 50).
    EXPECT_TRUE(copy->startPoint().isEqualTo(GcGePoint3d(-100, -50, 0), 1e-9));
    EXPECT_TRUE(copy->endPoint().isEqualTo(GcGePoint3d(100, 50, 0), 1e-9));
    // The view is 1.05 times the extents (200 by 100), heightened to the screen's proportions.
    GcDbViewportTable* vports = nullptr;
    ASSERT_EQ(w.db->getViewportTable(vports), Gcad::eOk);
    GcDbViewportTableRecord* active = nullptr;
    ASSERT_EQ(vports->getAt(L"*Active", active, GcDb::kForRead), Gcad::eOk);
    vports->close();
    // 200 times 1.05 is 210. At 16 to 9 that needs a height of 118.125, more than the 105 that
    // 1.05 times the extents' height would give, so the width decides.
    EXPECT_NEAR(active->width(), 210, 1e-9);
    EXPECT_NEAR(active->height(), 210 * 9 / 16.0, 1e-9);
    EXPECT_EQ(active->centerPoint(), GcGePoint2d(0, 0));
    active->close();
  }
  // The folder does not exist, so the file cannot be saved, and the helper has to report this by
  // its result.
  EXPECT_FALSE(G_Drawing_Helper.Write_Dwg({line}, Windows_Path(folder / "no/such/folder/x.dwg").c_str(), L"B", true));
}

// The base is the middle of what shows, measured in the view's system: a text box as wide as its words, not as
// its defined width, and in a turned UCS the same world point.
TEST(Drawing_Helper, WriteDwgCentresTheTrueExtentsInTheViewSystem) {
  Locked_Session session;
  test_support::Temp_Folder folder;
  const GcDbObjectId line = G_Drawing_Helper.Add_Line(0, 0, 100, 0, 2, GcDbObjectId(), GcDbObjectId());
  auto* mtext = new GcDbMText();
  (void)mtext->setContents(L"AB");
  mtext->setLocation(GcGePoint3d(0, 50, 0));
  mtext->setTextHeight(10);
  // Far wider than the two letters. If this width counted, the box would reach x = 1000 and its
  // middle would move from 50 to 500.
  mtext->setWidth(1000);
  (void)mtext->setAttachment(GcDbMText::kTopLeft);
  const GcDbObjectId words = G_Drawing_Helper.Append_Entity(mtext, kKeep_Colour, true);
  // The turned system has its origin at (30, -20), its x axis along world Y and its y axis along
  // minus world X. The world middle (50, 25) therefore reads (45, -20) in it, and the export has
  // to carry that back to the same world point.
  const GcGeMatrix3d turned = GcGeMatrix3d::alignCoordSys(GcGePoint3d(30, -20, 0), GcGeVector3d::kYAxis,
                                                          -GcGeVector3d::kXAxis, GcGeVector3d::kZAxis);
  for (const bool turn : {false, true}) {
    SCOPED_TRACE(turn ? "turned UCS" : "world");
    if (turn) {
      ASSERT_EQ(gcedSetCurrentUCS(turned), Gcad::eOk);
    }
    // The context takes up the current UCS at this call, so it has to follow the change of UCS and
    // come before the write.
    G_Ucs_Context.Enter_View_Ucs(false);
    EXPECT_EQ(G_Ucs_Context.Active, turn);
    const std::string path = folder / (turn ? "turned.dwg" : "world.dwg");
    const bool written = G_Drawing_Helper.Write_Dwg({line, words}, Windows_Path(path).c_str(), L"B", true);
    // The context is global, so it is reset before the assertion below, which would otherwise
    // leave the test with it still active.
    G_Ucs_Context.Reset();
    ASSERT_TRUE(written);
    const Written w = Read_Back(path);
    ASSERT_TRUE(w.db);
    // The box runs from the line's start to the words' top: the middle is (50, 25).
    bool found = false;
    for (const auto& id : w.model) {
      // Opening as a line fails for the words, whose class is different, and that is how they are
      // passed over. The flag makes sure the loop did not end without meeting a line.
      GcDbLine* copy = nullptr;
      if (gcdbOpenObject(copy, id, GcDb::kForRead) != Gcad::eOk) continue;
      found = true;
      EXPECT_TRUE(copy->startPoint().isEqualTo(GcGePoint3d(-50, -25, 0), 1e-9))
          << copy->startPoint().x << "," << copy->startPoint().y;
      copy->close();
    }
    EXPECT_TRUE(found);
  }
}

// ---- Texts ----

using test_support::Iaec_MText;
using test_support::Iaec_Text;
using test_support::Piece;
using test_support::Tch_MText;
using test_support::Tch_Text;

// The vendor classes have to be registered before a test creates such an entity. Entities that are
// locals of a test body are destroyed before TearDown removes the classes again.
class Drawing_Helper_Vendor_Texts : public testing::Test {
 protected:
  void SetUp() override { test_support::Register_Vendor_Texts(); }
  void TearDown() override { test_support::Delete_Vendor_Texts(); }
};

TEST_F(Drawing_Helper_Vendor_Texts, HostTextsAndOtherEntities) {
  GcDbText text(GcGePoint3d(0, 0, 0), L"A B");
  GcDbMText mtext;
  (void)mtext.setContents(L"{\\fSimSun;L1}\\PL2");
  GcDbAttribute attribute;
  (void)attribute.setTextString(L"值");
  GcDbLine line;
  // MText comes back raw, with its font and paragraph codes, and an attribute counts as plain
  // text.
  const struct {
    const GcDbEntity* entity;
    Text_Kind kind;
    const wchar_t* text;
  } cases[] = {{&text, Text_Kind::Text, L"A B"},
               {&mtext, Text_Kind::MText, L"{\\fSimSun;L1}\\PL2"},
               {&attribute, Text_Kind::Text, L"值"},
               {&line, Text_Kind::None, L""},
               {nullptr, Text_Kind::None, L""}};
  for (const auto& c : cases) {
    // Both outputs start with old contents, since the helper has to clear them even for a line or
    // a null entity. For the host's own texts the second output stays empty.
    CString first = L"stale", second = L"stale";
    EXPECT_EQ(G_Drawing_Helper.Text_Of_Entity(c.entity, first, second), c.kind) << c.text;
    EXPECT_EQ(first, c.text);
    EXPECT_EQ(second, L"");
  }
}

TEST_F(Drawing_Helper_Vendor_Texts, MultiLinePiecesOffTheLineStartANewParagraph) {
  Tch_MText two_lines, one_line, turned;
  // The pieces sit at heights 10, 5 and 0. The empty one in the middle adds neither characters nor
  // a break, so a single \P stands between the two lines.
  two_lines.pieces = {Piece(L"第一行", 0, 10), Piece(L"", 0, 5), Piece(L"第二行", 0, 0)};
  // B sits one unit higher than A, which is still close enough to count as the same line.
  one_line.pieces = {Piece(L"A", 0, 0), Piece(L"B", 20, 1)};
  // Pieces running upwards: the second one lies on the same vertical line.
  turned.pieces = {[] { return new GcDbText(GcGePoint3d(0, 0, 0), L"U", GcDbObjectId(), 3.5, std::numbers::pi / 2); },
                   [] { return new GcDbText(GcGePoint3d(0, 30, 0), L"V", GcDbObjectId(), 3.5, std::numbers::pi / 2); }};
  // In the third case the texts are turned by a quarter, so 30 upwards is along the writing
  // direction and the distance across it is 0. Comparing heights alone would wrongly break "UV" in
  // two.
  const struct {
    const GcDbEntity* entity;
    const wchar_t* text;
  } cases[] = {{&two_lines, L"第一行\\P第二行"}, {&one_line, L"AB"}, {&turned, L"UV"}};
  for (const auto& c : cases) {
    CString first, second;
    EXPECT_EQ(G_Drawing_Helper.Text_Of_Entity(c.entity, first, second), Text_Kind::Vendor_MText) << c.text;
    EXPECT_EQ(first, c.text);
    EXPECT_EQ(second, c.text);
  }
}

TEST_F(Drawing_Helper_Vendor_Texts, SingleLineJoinsWithoutBreakAndDropsCaretCFromTheFirstOutput) {
  Tch_Text single;
  // The pieces are 50 apart in height, yet a single-line text gets no \P between them. The first
  // output drops "^C" and gives "12", while the second keeps the characters as stored.
  single.pieces = {Piece(L"^C1", 0, 0), Piece(L"2", 0, 50)};
  CString first, second;
  EXPECT_EQ(G_Drawing_Helper.Text_Of_Entity(&single, first, second), Text_Kind::Vendor_Text);
  EXPECT_EQ(first, L"12");
  EXPECT_EQ(second, L"^C12");
  EXPECT_EQ(G_Drawing_Helper.Text_Content(&single, first), Text_Kind::Vendor_Text);
  EXPECT_EQ(first, L"12");
}

TEST_F(Drawing_Helper_Vendor_Texts, IaecMultiLineJoinsItsTextPiecesByParagraphs) {
  Iaec_MText block;
  // Builds a maker for a nested text, whose own pieces have to be taken apart in turn. The parts
  // are captured by value because the maker is called after this function has returned, when its
  // argument no longer exists.
  const auto line_of = [](std::vector<std::function<GcDbEntity*()>> parts) {
    return [parts] {
      auto* t = new Iaec_Text();
      t->pieces = parts;
      return static_cast<GcDbEntity*>(t);
    };
  };
  // The first line's two pieces share height 10 and join without a break, the empty text adds no
  // paragraph, and "^C" is dropped from the later paragraph too.
  block.pieces = {line_of({Piece(L"甲", 0, 10), Piece(L"乙", 5, 10)}), line_of({}), line_of({Piece(L"^C丙", 0, 0)})};
  CString first, second;
  EXPECT_EQ(G_Drawing_Helper.Text_Of_Entity(&block, first, second), Text_Kind::Vendor_MText);
  EXPECT_EQ(first, L"甲乙\\P丙");
  EXPECT_EQ(second, L"甲乙\\P^C丙");
}

TEST(Drawing_Helper, MakeTextAlignsByTheJustificationCode) {
  // The last two columns are the alignment expected for each code: 4, for instance, is centred at
  // the top and 7 centred both ways.
  const struct {
    int code;
    GcDb::TextHorzMode horizontal;
    GcDb::TextVertMode vertical;
  } cases[] = {{0, GcDb::kTextLeft, GcDb::kTextBottom},
               {4, GcDb::kTextCenter, GcDb::kTextTop},
               {5, GcDb::kTextRight, GcDb::kTextTop},
               {7, GcDb::kTextCenter, GcDb::kTextVertMid}};
  for (const auto& c : cases) {
    // The text is in no database yet, so the test owns it and the pointer deletes it. The first
    // two pairs are a base and an offset that add up to (11, 22), the width factor 0 stands for 1,
    // and the angle is in degrees: 90 is stored as pi / 2.
    std::unique_ptr<GcDbText> t(G_Drawing_Helper.Make_Text(1, 2, 10, 20, L"文字", 3.5, 0, c.code, 90, GcDbObjectId()));
    EXPECT_EQ(t->horizontalMode(), c.horizontal) << c.code;
    EXPECT_EQ(t->verticalMode(), c.vertical) << c.code;
    EXPECT_EQ(t->position(), GcGePoint3d(11, 22, 0));
    // For alignments other than the default the host places a text by its alignment point, so
    // setting the position alone would not be enough.
    EXPECT_EQ(t->alignmentPoint(), GcGePoint3d(11, 22, 0));
    EXPECT_EQ(t->height(), 3.5);
    EXPECT_EQ(t->widthFactor(), 1);
    EXPECT_NEAR(t->rotation(), std::numbers::pi / 2, 1e-12);
    EXPECT_EQ(t->normal(), GcGeVector3d::kZAxis);
  }
  std::unique_ptr<GcDbText> narrow(G_Drawing_Helper.Make_Text(0, 0, 0, 0, L"x", 2, 0.7, 0, 0, GcDbObjectId()));
  EXPECT_EQ(narrow->widthFactor(), 0.7);
}

TEST(Drawing_Helper, AddTextAppendsToTheCurrentSpace) {
  Locked_Session session;
  const GcDbObjectId layer = Add_Layer(session.db(), L"Texts", false);
  // The arguments after the text are height 2.5, width factor 0.8, justification code 7, angle 0
  // and colour 1. No owner can be named, so the text goes where Current_Space points.
  const GcDbObjectId id = G_Drawing_Helper.Add_Text(5, 6, L"图号", 2.5, 0.8, 7, 0, 1, layer, session.db()->textstyle());
  Opened<GcDbText> t(id);
  EXPECT_EQ(std::wstring(t->textString()), L"图号");
  EXPECT_EQ(t->ownerId(), session.db()->modelSpaceId());
  EXPECT_EQ(t->colorIndex(), 1);
  EXPECT_EQ(t->layerId(), layer);
  EXPECT_EQ(t->textStyle(), session.db()->textstyle());
}

// ---- Views ----

struct View_Box {
  // The centre of the view and its height. VIEWSIZE measures height, so the width follows from the
  // screen's proportions.
  double x, y, size;
};

View_Box Current_View() {
  // VIEWCTR is a point and does not fit the helper's real reader, so it is fetched from the host
  // directly.
  resbuf rb{};
  EXPECT_EQ(gcedGetVar(L"VIEWCTR", &rb), RTNORM);
  View_Box box{rb.resval.rpoint[0], rb.resval.rpoint[1], 0};
  double size = 0;
  EXPECT_EQ(G_Drawing_Helper.Get_Real_Var(L"VIEWSIZE", size), RTNORM);
  box.size = size;
  return box;
}

class Drawing_Helper_Views : public testing::Test {
 protected:
  void SetUp() override { gcad_host::Set_Screen_Size(1600, 900); }
  Locked_Session session;
};

TEST_F(Drawing_Helper_Views, SetViewSizeWidensTheBoxToTheScreen) {
  // The screen is 16 to 9. A box of 100 by 100 is too narrow, so its width grows to 177.8. One of
  // 400 by 100 is too flat, so its height grows to 225.
  const struct {
    double width, height, shown_width, shown_height;
  } cases[] = {{100, 100, 1600.0 / 9, 100}, {400, 100, 400, 225}};
  for (const auto& c : cases) {
    Set_View_Size(session.db(), c.width, c.height, 30, 40, false);
    GcDbViewportTable* table = nullptr;
    ASSERT_EQ(session.db()->getViewportTable(table), Gcad::eOk);
    GcDbViewportTableRecord* active = nullptr;
    ASSERT_EQ(table->getAt(L"*Active", active, GcDb::kForRead), Gcad::eOk);
    table->close();
    EXPECT_NEAR(active->width(), c.shown_width, 1e-9);
    EXPECT_NEAR(active->height(), c.shown_height, 1e-9);
    active->close();
    // The stored record and the view on screen are separate, so the same size is checked in both.
    const View_Box view = Current_View();
    EXPECT_EQ(view.x, 30);
    EXPECT_EQ(view.y, 40);
    EXPECT_NEAR(view.size, c.shown_height, 1e-9);
  }
}

TEST_F(Drawing_Helper_Views, SetViewSizeOfPaperSpaceSizesTheLayoutViewport) {
  // Showing the layout makes its own viewport, as a host does.
  G_Drawing_Helper.Activate_Layout_Of(session.db()->paperSpaceId());
  // Widened to the screen: 528 by 297.
  Set_View_Size(session.db(), 420, 297, 210, 148.5, true);
  const View_Box view = Current_View();
  EXPECT_NEAR(view.size, 297, 1e-9);
  EXPECT_NEAR(view.x, 210, 1e-9);
  EXPECT_NEAR(view.y, 148.5, 1e-9);
  // A layout keeps its size in a viewport entity of its own, while the *Active record read in the
  // test above describes the model tab.
  Opened<GcDbViewport> viewport(session.db()->paperSpaceVportId());
  EXPECT_NEAR(viewport->width(), 297 * 16 / 9.0, 1e-9);
  EXPECT_NEAR(viewport->height(), 297, 1e-9);
  EXPECT_EQ(viewport->centerPoint(), GcGePoint3d(210, 148.5, 0));
}

TEST_F(Drawing_Helper_Views, EnsureVisibleLeavesAViewThatShowsTheExtents) {
  // 160 by 90 already has the screen's proportions, so the view is exactly this box. Extents that
  // touch all four of its edges still count as visible, and neither they nor the view change.
  Set_View_Size(session.db(), 160, 90, 0, 0, false);
  GcDbExtents inside(GcGePoint3d(-80, -45, 0), GcGePoint3d(80, 45, 0));
  Ensure_Visible(inside);
  EXPECT_EQ(inside.minPoint(), GcGePoint3d(-80, -45, 0));
  const View_Box before = Current_View();
  EXPECT_NEAR(before.size, 90, 1e-9);

  GcDbExtents outside(GcGePoint3d(100, 0, 0), GcGePoint3d(500, 200, 0));
  // The argument is changed by the call: extents not fully in view come back grown by 5 on each
  // side, which is the box that goes into the new view.
  Ensure_Visible(outside);
  EXPECT_EQ(outside.minPoint(), GcGePoint3d(95, -5, 0));
  EXPECT_EQ(outside.maxPoint(), GcGePoint3d(505, 205, 0));
  // The union of the grown extents and the old view: x -80 to 505, y -45 to 205.
  const View_Box after = Current_View();
  EXPECT_NEAR(after.x, (-80 + 505) / 2.0, 1e-9);
  EXPECT_NEAR(after.y, (-45 + 205) / 2.0, 1e-9);
  // The union is 585 wide and 250 high. That is flatter than the screen, so the width decides and
  // the height becomes 329.0625.
  EXPECT_NEAR(after.size, 585 * 9 / 16.0, 1e-9);
}

TEST_F(Drawing_Helper_Views, ZoomWindowTakesCornersInEitherOrder) {
  Zoom_Window(GcGePoint3d(0, 0, 0), GcGePoint3d(100, 100, 0));
  const View_Box ordered = Current_View();
  Zoom_Window(GcGePoint3d(100, 100, 0), GcGePoint3d(0, 0, 0));
  const View_Box reversed = Current_View();
  EXPECT_EQ(ordered.x, 50);
  EXPECT_EQ(ordered.y, 50);
  EXPECT_EQ(ordered.size, 100);
  EXPECT_EQ(reversed.x, ordered.x);
  EXPECT_EQ(reversed.size, ordered.size);
}

TEST(Paper_Space_Switch, OnlyFromAnActiveViewport) {
  test_support::Host_Session host;
  struct Case {
    int tilemode, cvport, cvport_after;
  };
  // With TILEMODE 1 there is no layout to switch to, and CVPORT 1 is paper space already. Viewport
  // 3 on a layout is the one case that changes, to 1.
  const Case cases[] = {{1, 2, 2}, {0, 1, 1}, {0, 3, 1}};
  for (const auto& c : cases) {
    gcad_host::Force_Int_Var(L"TILEMODE", c.tilemode);
    gcad_host::Force_Int_Var(L"CVPORT", c.cvport);
    Switch_To_Paper_Space();
    EXPECT_EQ(gcad_host::Int_Var(L"CVPORT"), c.cvport_after) << c.tilemode << " " << c.cvport;
  }
}

}  // namespace
