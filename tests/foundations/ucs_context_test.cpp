/*
 * Checks how G_Ucs_Context converts between world and user coordinates, turns the view to match,
 * and measures entities along the axes of the user coordinate system. A test sets a UCS or a view
 * twist, calls Enter_View_Ucs and reads the effect from Active, the system variables and converted
 * points. While Active is false, To_Ucs leaves points as they are; once it is true, extents are
 * expected in UCS coordinates. The context and the drawing helper are globals that outlive a test,
 * so the fixture resets their state.
 */
#include "foundations/ucs_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "foundations/drawing_helper.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/ed/documents.h"
#include "gcad/ed/sysvars.h"
#include "gcad/ed/views.h"
#include "support/host_session.h"

namespace {

constexpr double kPi = std::numbers::pi;

class Ucs_Session : public ::testing::Test {
 protected:
  // host_ is built before this body runs and destroyed after the destructor's body, so the
  // document manager can be used in both.
  Ucs_Session() {
    gcDocManagerPtr()->curDocument()->Set_Database(std::make_shared<GcDbDatabase>(true));
    (void)gcDocManagerPtr()->lockDocument(gcDocManagerPtr()->curDocument());
    G_Ucs_Context.Reset();
    G_Drawing_Helper.Frozen_Layer_Ids.clear();
    G_Drawing_Helper.Off_Layer_Ids.clear();
  }
  ~Ucs_Session() override {
    G_Ucs_Context.Reset();
    (void)gcDocManagerPtr()->unlockDocument(gcDocManagerPtr()->curDocument());
  }
  GcDbDatabase* db() const { return gcdbCurDwg(); }

  // Builds the UCS-to-world matrix from axes turned counterclockwise by angle. The axes keep unit
  // length and right angles, so lengths measured in the UCS equal world lengths.
  static GcGeMatrix3d Turned_Ucs(double angle, const GcGePoint3d& origin = GcGePoint3d::kOrigin) {
    return GcGeMatrix3d::alignCoordSys(origin, GcGeVector3d(std::cos(angle), std::sin(angle), 0),
                                       GcGeVector3d(-std::sin(angle), std::cos(angle), 0), GcGeVector3d::kZAxis);
  }
  static double Twist() {
    double twist = 0;
    EXPECT_EQ(G_Drawing_Helper.Get_Real_Var(L"VIEWTWIST", twist), RTNORM);
    return twist;
  }
  // Sets the current view's twist as a user's DVIEW TWIST would.
  static void Twist_View(double radians) {
    // Width and height both come from VIEWSIZE, since only the twist matters here. A failed ASSERT
    // returns from this helper alone, and the calling test goes on.
    GcDbViewTableRecord view;
    resbuf rb{};
    ASSERT_EQ(gcedGetVar(L"VIEWSIZE", &rb), RTNORM);
    view.setHeight(rb.resval.rreal);
    view.setWidth(rb.resval.rreal);
    view.setViewTwist(radians);
    ASSERT_EQ(gcedSetCurrentView(&view, nullptr), Gcad::eOk);
  }
  static void Expect_Box(const GcDbExtents& box, double x0, double y0, double x1, double y1, double tolerance) {
    EXPECT_NEAR(box.minPoint().x, x0, tolerance);
    EXPECT_NEAR(box.minPoint().y, y0, tolerance);
    EXPECT_NEAR(box.maxPoint().x, x1, tolerance);
    EXPECT_NEAR(box.maxPoint().y, y1, tolerance);
  }

 private:
  test_support::Host_Session host_;
};

TEST_F(Ucs_Session, World_Ucs_Without_Twist_Changes_Nothing) {
  G_Ucs_Context.Enter_View_Ucs(true);
  EXPECT_FALSE(G_Ucs_Context.Active);
  GcGePoint3d p(3, 4, 5);
  G_Ucs_Context.To_Ucs(p);
  EXPECT_TRUE(p.isEqualTo(GcGePoint3d(3, 4, 5)));
  EXPECT_EQ(gcad_host::Int_Var(L"WORLDUCS"), 1);
}

TEST_F(Ucs_Session, Twisted_World_View_Is_Untwisted_Only_When_Asked) {
  Twist_View(kPi / 6);
  EXPECT_NEAR(Twist(), kPi / 6, 1e-12);
  G_Ucs_Context.Enter_View_Ucs(false);
  EXPECT_NEAR(Twist(), kPi / 6, 1e-12);
  G_Ucs_Context.Enter_View_Ucs(true);
  EXPECT_NEAR(Twist(), 0, 1e-12);
  EXPECT_FALSE(G_Ucs_Context.Active);
  // UCSFOLLOW has to be 0 afterwards, or later UCS changes would turn the view by themselves.
  EXPECT_EQ(gcad_host::Int_Var(L"UCSFOLLOW"), 0);
}

TEST_F(Ucs_Session, Turned_Ucs_Transforms_Both_Ways_And_Turns_The_View) {
  ASSERT_EQ(gcedSetCurrentUCS(Turned_Ucs(kPi / 4)), Gcad::eOk);
  EXPECT_EQ(gcad_host::Int_Var(L"WORLDUCS"), 0);
  EXPECT_NEAR(Twist(), 0, 1e-12) << "UCSFOLLOW 0 leaves the view";
  G_Ucs_Context.Enter_View_Ucs(true);
  ASSERT_TRUE(G_Ucs_Context.Active);
  GcGePoint3d p(1, 1, 0);
  // The point (1, 1) lies on the X axis of a UCS turned by 45 degrees, at distance sqrt(2) from
  // the origin.
  G_Ucs_Context.To_Ucs(p);
  EXPECT_NEAR(p.x, std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(p.y, 0, 1e-12);
  G_Ucs_Context.To_Wcs(p);
  EXPECT_TRUE(p.isEqualTo(GcGePoint3d(1, 1, 0), 1e-12));
  // The view now shows the UCS plan: its X axis runs to the right of the screen.
  EXPECT_NEAR(Twist(), 2 * kPi - kPi / 4, 1e-9);
  gds_point x_axis = {1, 0, 0}, shown = {};
  resbuf ucs{}, display{};
  ucs.restype = display.restype = RTSHORT;
  ucs.resval.rint = 1;
  display.resval.rint = 2;
  // Codes 1 and 2 are the current UCS and the display; the 1 after them marks x_axis as a
  // direction, so only the turn applies and no shift.
  ASSERT_EQ(gcedTrans(x_axis, &ucs, &display, 1, shown), RTNORM);
  EXPECT_NEAR(shown[0], 1, 1e-9);
  EXPECT_NEAR(shown[1], 0, 1e-9);
  // Entering again finds the view already plan and leaves it.
  G_Ucs_Context.Enter_View_Ucs(true);
  EXPECT_NEAR(Twist(), 2 * kPi - kPi / 4, 1e-9);
  // One Leave undoes both Enters, and it goes to the world UCS and a twist of 0, not back to the
  // turned UCS set at the start.
  G_Ucs_Context.Leave_View_Ucs();
  EXPECT_FALSE(G_Ucs_Context.Active);
  EXPECT_EQ(gcad_host::Int_Var(L"WORLDUCS"), 1);
  EXPECT_NEAR(Twist(), 0, 1e-9);
}

TEST_F(Ucs_Session, Paper_Space_Leaves_The_View_Ucs) {
  ASSERT_EQ(gcedSetCurrentUCS(Turned_Ucs(kPi / 4)), Gcad::eOk);
  // TILEMODE 0 with CVPORT 1 makes paper space current, where even a turned UCS does not activate
  // the context.
  gcad_host::Force_Int_Var(L"TILEMODE", 0);
  gcad_host::Force_Int_Var(L"CVPORT", 1);
  G_Ucs_Context.Enter_View_Ucs(true);
  EXPECT_FALSE(G_Ucs_Context.Active);
  gcad_host::Force_Int_Var(L"TILEMODE", 1);
  gcad_host::Force_Int_Var(L"CVPORT", 2);
}

// Boxes worked out by hand from the SHX metric: a character is 0.75 h wide.
TEST_F(Ucs_Session, True_Extents_Of_Texts_And_A_Clipped_Block_In_A_Turned_Ucs) {
  const double a = kPi / 6;
  ASSERT_EQ(gcedSetCurrentUCS(Turned_Ucs(a, GcGePoint3d(5, -3, 0))), Gcad::eOk);
  G_Ucs_Context.Enter_View_Ucs(false);
  ASSERT_TRUE(G_Ucs_Context.Active);
  const auto in_ucs = [&](double x, double y) {
    GcGePoint3d p(x, y, 0);
    G_Ucs_Context.To_Ucs(p);
    return p;
  };

  // "ABC" at height 2 along the UCS X axis: 4.5 by 2 from its insertion.
  auto* text = new GcDbText(GcGePoint3d(100, 50, 0), L"ABC", GcDbObjectId(), 2, a);
  const GcDbObjectId text_id = G_Drawing_Helper.Append_Entity(text, kKeep_Colour, true);
  GcDbExtents box;
  // The text turns with the UCS, so its box there is 4.5 by 2; along the world axes it would be
  // about 4.9 by 4.0.
  G_Ucs_Context.Id_Extents(box, text_id);
  const GcGePoint3d t = in_ucs(100, 50);
  Expect_Box(box, t.x, t.y, t.x + 4.5, t.y + 2, 1e-6 * 100);

  // Three lines in a box 100 wide: the words are 7.5 wide and 2 + 2 x 10/3 high below the top left.
  auto* mtext = new GcDbMText();
  (void)mtext->setContents(L"L1\\PLINE2\\PX");
  mtext->setLocation(GcGePoint3d(-40, 80, 0));
  mtext->setTextHeight(2);
  // Far wider than the longest line, LINE2, at 5 x 0.75 x 2 = 7.5, so nothing wraps and the box
  // shows that the words are measured, not this width.
  mtext->setWidth(100);
  (void)mtext->setAttachment(GcDbMText::kTopLeft);
  (void)mtext->setRotation(a);
  const GcDbObjectId mtext_id = G_Drawing_Helper.Append_Entity(mtext, kKeep_Colour, true);
  // box still holds the text's extents, far from here; they must be replaced, not extended.
  G_Ucs_Context.Id_Extents(box, mtext_id);
  const GcGePoint3d m = in_ucs(-40, 80);
  Expect_Box(box, m.x, m.y - (2 + 20.0 / 3), m.x + 7.5, m.y, 1e-6 * 100);

  // A block of a 100 x 50 rectangle, referenced turned with the UCS, clipped to (10, 10)-(40, 30).
  GcDbBlockTable* blocks = nullptr;
  ASSERT_EQ(db()->getBlockTable(blocks, GcDb::kForWrite), Gcad::eOk);
  auto* record = new GcDbBlockTableRecord();
  (void)record->setName(L"SHEET");
  GcDbObjectId block_id;
  ASSERT_EQ(blocks->add(block_id, record), Gcad::eOk);
  blocks->close();
  for (const auto& [p, q] : {std::pair{GcGePoint3d(0, 0, 0), GcGePoint3d(100, 0, 0)},
                             std::pair{GcGePoint3d(100, 0, 0), GcGePoint3d(100, 50, 0)},
                             std::pair{GcGePoint3d(100, 50, 0), GcGePoint3d(0, 50, 0)},
                             std::pair{GcGePoint3d(0, 50, 0), GcGePoint3d(0, 0, 0)}}) {
    auto* line = new GcDbLine(p, q);
    ASSERT_EQ(record->appendGcDbEntity(line), Gcad::eOk);
    line->close();
  }
  record->close();
  auto* reference = new GcDbBlockReference(GcGePoint3d(200, 100, 0), block_id);
  (void)reference->setRotation(a);
  // The last argument false leaves the reference open for createExtensionDictionary. It is closed
  // after that, because an object open for write cannot be opened again for read.
  const GcDbObjectId reference_id = G_Drawing_Helper.Append_Entity(reference, kKeep_Colour, false);
  ASSERT_EQ(reference->createExtensionDictionary(), Gcad::eOk);
  reference->close();
  GcDbBlockReference* opened = nullptr;
  ASSERT_EQ(gcdbOpenObject(opened, reference_id, GcDb::kForRead), Gcad::eOk);
  GcDbDictionary* xdict = nullptr;
  ASSERT_EQ(gcdbOpenObject(xdict, opened->extensionDictionary(), GcDb::kForWrite), Gcad::eOk);
  opened->close();
  auto* filters = new GcDbDictionary();
  GcDbObjectId filters_id, filter_id;
  // The clip hangs below the reference's extension dictionary under two fixed names, ACAD_FILTER
  // and then SPATIAL.
  ASSERT_EQ(xdict->setAt(L"ACAD_FILTER", filters, filters_id), Gcad::eOk);
  xdict->close();
  auto* filter = new GcDbSpatialFilter();
  ASSERT_EQ(filter->Set_Boundary({{10, 10}, {40, 30}}, true), Gcad::eOk);
  ASSERT_EQ(filters->setAt(L"SPATIAL", filter, filter_id), Gcad::eOk);
  filter->close();
  filters->close();

  G_Ucs_Context.Id_Extents(box, reference_id);
  const GcGePoint3d r = in_ucs(200, 100);
  // Unclipped, the box would reach r.x + 100 and r.y + 50. The clip corners are in block
  // coordinates, which the equal turn lines up with the UCS.
  Expect_Box(box, r.x + 10, r.y + 10, r.x + 40, r.y + 30, 1e-6 * 200);
}

TEST_F(Ucs_Session, Block_Walk_Leaves_Out_Hidden_Texts_And_Blocks_Holding_Themselves) {
  const GcDbObjectId frozen = G_Drawing_Helper.Make_Layer(L"F", 1);
  G_Drawing_Helper.Set_Layer_Flag(frozen, Layer_State::Frozen, true);
  // Has to follow the freezing, so that the snapshot includes layer F.
  G_Drawing_Helper.Snapshot_Hidden_Layers();

  GcDbBlockTable* blocks = nullptr;
  ASSERT_EQ(db()->getBlockTable(blocks, GcDb::kForWrite), Gcad::eOk);
  auto* record = new GcDbBlockTableRecord();
  (void)record->setName(L"LOOP");
  GcDbObjectId block_id;
  ASSERT_EQ(blocks->add(block_id, record), Gcad::eOk);
  blocks->close();
  auto* line = new GcDbLine(GcGePoint3d(0, 0, 0), GcGePoint3d(10, 5, 0));
  ASSERT_EQ(record->appendGcDbEntity(line), Gcad::eOk);
  line->close();
  auto* hidden = new GcDbLine(GcGePoint3d(0, 0, 0), GcGePoint3d(500, 500, 0));
  (void)hidden->setLayer(frozen);
  ASSERT_EQ(record->appendGcDbEntity(hidden), Gcad::eOk);
  hidden->close();
  auto* words = new GcDbText(GcGePoint3d(0, 20, 0), L"AAAA", GcDbObjectId(), 10, 0);
  ASSERT_EQ(record->appendGcDbEntity(words), Gcad::eOk);
  words->close();
  // The block holds a reference to itself, as a damaged drawing can.
  auto* inner = new GcDbBlockReference(GcGePoint3d(1000, 1000, 0), block_id);
  // Following this reference would recurse without end, and even one level of it would carry the
  // box past 1000.
  ASSERT_EQ(record->appendGcDbEntity(inner), Gcad::eOk);
  inner->close();
  record->close();

  auto* reference = new GcDbBlockReference(GcGePoint3d(0, 0, 0), block_id);
  const GcDbObjectId id = G_Drawing_Helper.Append_Entity(reference, kKeep_Colour, true);
  GcDbBlockReference* opened = nullptr;
  ASSERT_EQ(gcdbOpenObject(opened, id, GcDb::kForRead), Gcad::eOk);
  GcDbExtents plain, with_texts;
  // The third argument says whether texts count. Four characters at height 10 are 4 x 7.5 = 30
  // wide and reach from y = 20 to 30, so the box grows from 10 by 5 to 30 by 30.
  EXPECT_TRUE(G_Ucs_Context.Clip_Block_Extents(opened, plain, false, false));
  EXPECT_TRUE(G_Ucs_Context.Clip_Block_Extents(opened, with_texts, true, false));
  opened->close();
  Expect_Box(plain, 0, 0, 10, 5, 1e-9);
  Expect_Box(with_texts, 0, 0, 30, 30, 1e-9);
}

}  // namespace
