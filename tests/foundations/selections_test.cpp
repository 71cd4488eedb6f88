/*
 * Runs G_Drawing_Helper's selection calls against a scripted user and checks which ids come back,
 * in what order, and what the return value says. A test fills the drawing through the fixture,
 * queues input with Script, then makes the call that reads it. Fence calls and the conversions
 * between ids, sets and point chains need no input. Lists compare in order, so whole-drawing
 * results follow the sequence in which Add_Scene appends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundations/drawing_helper.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/ed/documents.h"
#include "gcad/ed/selection.h"
#include "support/host_session.h"
#include "support/script.h"
#include "win/script_input.h"
#include "win/transcript.h"
#include "win/unicode.h"

namespace {

using test_support::Script;

// A locked new drawing: a square polyline 0..10, a line and a circle inside it, and a line in paper space.
class Selections : public ::testing::Test {
 protected:
  void SetUp() override {
    gcDocManagerPtr()->curDocument()->Set_Database(std::make_shared<GcDbDatabase>(true));
    (void)gcDocManagerPtr()->lockDocument(gcDocManagerPtr()->curDocument());
  }
  void TearDown() override {
    (void)gcDocManagerPtr()->unlockDocument(gcDocManagerPtr()->curDocument());
    EXPECT_EQ(gcad_host::Open_Selection_Sets(), 0u);  // every set obtained was freed
  }

  // Appends the entity to the named block record, which hands it to the database. The pointer is
  // closed here, so callers go on with the returned id and must not use the entity again.
  GcDbObjectId Add(GcDbEntity* entity, const wchar_t* space = L"*Model_Space") {
    GcDbBlockTable* table = nullptr;
    EXPECT_EQ(gcdbCurDwg()->getBlockTable(table, GcDb::kForRead), Gcad::eOk);
    GcDbBlockTableRecord* record = nullptr;
    EXPECT_EQ(table->getAt(space, record, GcDb::kForWrite), Gcad::eOk);
    table->close();
    GcDbObjectId id;
    EXPECT_EQ(record->appendGcDbEntity(id, entity), Gcad::eOk);
    entity->close();
    record->close();
    return id;
  }

  void Add_Scene() {
    auto* square = new GcDbPolyline();
    for (const GcGePoint2d& p : {GcGePoint2d(0, 0), GcGePoint2d(10, 0), GcGePoint2d(10, 10), GcGePoint2d(0, 10)})
      (void)square->addVertexAt(square->numVerts(), p);
    square->setClosed(true);
    square_ = Add(square);
    line_ = Add(new GcDbLine({2, 2, 0}, {8, 2, 0}));
    circle_ = Add(new GcDbCircle({5, 6, 0}, GcGeVector3d::kZAxis, 2));
    paper_ = Add(new GcDbLine({0, 0, 0}, {1, 1, 0}), L"*Paper_Space");
  }

  test_support::Host_Session host_;
  GcDbObjectId square_, line_, circle_, paper_;
};

using Ids = GcDbObjectIdArray;

TEST_F(Selections, EnterSelectsEverythingOnlyWithAllowAll) {
  Add_Scene();
  // Filled beforehand to show that the result replaces the list: line_ comes back once, in its
  // drawing position.
  Ids ids{line_};
  Script(L"\n\n");
  EXPECT_TRUE(G_Drawing_Helper.Select(L"\n选择对象：", ids, true, false));
  EXPECT_EQ(ids, (Ids{square_, line_, circle_, paper_}));  // model space and layouts alike
  EXPECT_FALSE(G_Drawing_Helper.Select(L"\n选择对象：", ids, false, false));
  EXPECT_TRUE(ids.empty());

  struct Case {
    const wchar_t* script;
    int result;
    Ids expected;
  };
  // The point (5, 2) lies on the line from (2, 2) to (8, 2). Result 1 means picked objects, 2
  // means Enter took the whole drawing, 0 means cancelled, where even the pick before Esc is
  // dropped.
  const Case cases[] = {
      {L"@point 5 2\n\n", 1, {line_}},
      {L"\n", 2, {square_, line_, circle_, paper_}},
      {L"@point 5 2\n@key Esc\n", 0, {}},
  };
  for (const auto& c : cases) {
    Script(c.script);
    Ids got{square_};
    EXPECT_EQ(G_Drawing_Helper.Select_Or_All(L"\n选择：", got), c.result) << win::Wide_To_Utf8(c.script);
    EXPECT_EQ(got, c.expected) << win::Wide_To_Utf8(c.script);
  }
  EXPECT_FALSE(win::Script_Failed()) << win::Wide_To_Utf8(win::Script_Failure());
}

TEST_F(Selections, AnEmptyDrawingGivesNothingEvenWithAllowAll) {
  Ids ids;
  Script(L"\n\n");
  EXPECT_FALSE(G_Drawing_Helper.Select(L"选择: ", ids, true, false));
  EXPECT_EQ(G_Drawing_Helper.Select_Or_All(L"选择: ", ids), 0);
  EXPECT_TRUE(ids.empty());
}

TEST_F(Selections, SingleEndsWithTheFirstPickAndTypesFilterIt) {
  Add_Scene();
  Ids ids;
  // The window covers the model space objects; with single on, the call returns after it and LINE
  // stays queued.
  Script(L"@window -1 -1 11 11\nLINE\n");
  EXPECT_TRUE(G_Drawing_Helper.Select(L"选择: ", ids, false, true));
  EXPECT_EQ(ids, (Ids{square_, line_, circle_}));
  EXPECT_EQ(win::Script_Peek()->text, L"LINE");  // nothing more was read

  Script(L"@window -1 -1 11 11\n\n");
  EXPECT_TRUE(G_Drawing_Helper.Select_Typed(L"选择: ", L"LWPOLYLINE", ids, false, false));
  EXPECT_EQ(ids, (Ids{square_}));
  // Enter with a type filter and allow-all takes every entity of those types.
  Script(L"\n");
  EXPECT_TRUE(G_Drawing_Helper.Select_Typed(L"选择: ", L"line,circle", ids, true, false));
  EXPECT_EQ(ids, (Ids{line_, circle_, paper_}));
}

TEST_F(Selections, ALongPromptIsCutTo255Characters) {
  Add_Scene();
  const std::wstring prompt(300, L'x');
  win::Transcript_Clear();
  Script(L"@key Esc\n");
  Ids ids;
  // Allow-all does not help here: Esc cancels, while Enter stands for the whole drawing.
  EXPECT_FALSE(G_Drawing_Helper.Select(prompt.c_str(), ids, true, false));
  EXPECT_NE(win::Transcript_Text().find(std::wstring(255, L'x') + L"*取消*"), std::wstring::npos);
}

TEST_F(Selections, FencesAppendWhatTheyCrossOnce) {
  Add_Scene();
  Ids ids{circle_};
  // Across the bottom of the square and the line, inside the square's border.
  const std::vector<GcGePoint3d> fence{{5, -1, 0}, {5, 3, 0}};
  // The fence meets the square at (5, 0) and the line at (5, 2), and ends below the circle, which
  // starts at y = 4. The second call adds nothing yet is true, so the result reports a crossing,
  // not a longer list.
  EXPECT_TRUE(G_Drawing_Helper.Fence_Select(ids, fence));
  EXPECT_TRUE(G_Drawing_Helper.Fence_Select(ids, fence));
  EXPECT_EQ(ids, (Ids{circle_, square_, line_}));
  // Inside the square, between its contents: nothing, the list unchanged.
  EXPECT_FALSE(G_Drawing_Helper.Fence_Select(ids, {{1, 9, 0}, {9, 9, 0}, {9, 9.5, 0}}));
  EXPECT_FALSE(G_Drawing_Helper.Fence_Select(ids, {}));
  EXPECT_EQ(ids.size(), 3u);
  Ids typed;
  // At y = 6 the fence also crosses the square's right side at x = 10; the type filter leaves the
  // circle.
  EXPECT_TRUE(G_Drawing_Helper.Fence_Select_Typed(L"Circle", typed, {{0, 6, 0}, {20, 6, 0}}));
  EXPECT_EQ(typed, (Ids{circle_}));
}

TEST_F(Selections, ViewportsInALayoutAreFencedByTheirBorder) {
  GcDbDatabase* db = gcdbCurDwg();
  ASSERT_EQ(db->setTilemode(false), Gcad::eOk);
  ASSERT_EQ(db->setCvport(1), Gcad::eOk);
  auto* viewport = new GcDbViewport();
  viewport->setCenterPoint({50, 50, 0});
  viewport->setWidth(40);
  viewport->setHeight(30);
  const GcDbObjectId id = Add(viewport, L"*Paper_Space");
  Add(new GcDbLine({0, 0, 0}, {100, 100, 0}), L"*Paper_Space");
  Ids found;
  // The border spans 30..70 by 35..65, so the diagonal cuts it at (35, 35) and (65, 65). The later
  // fence stays inside the border and finds nothing.
  EXPECT_TRUE(G_Drawing_Helper.Fence_Select_Typed(L"ViewPort", found, {{-0.001, -0.001, 0}, {100.001, 100.001, 0}}));
  EXPECT_EQ(found, (Ids{id}));
  Ids inside;
  EXPECT_FALSE(G_Drawing_Helper.Fence_Select_Typed(L"ViewPort", inside, {{45, 48, 0}, {55, 52, 0}}));
}

TEST_F(Selections, SetsAndPointChainsKeepTheirOrder) {
  Add_Scene();
  gds_name ss;
  // The null id and the second circle_ are dropped, the rest keep their order. Reading the set
  // back appends to ids and also frees the set.
  G_Drawing_Helper.Selection_From_Ids({circle_, line_, GcDbObjectId(), circle_}, ss);
  Ids ids{square_};
  G_Drawing_Helper.Ids_From_Selection(ss, ids);
  EXPECT_EQ(ids, (Ids{square_, circle_, line_}));
  EXPECT_EQ(gcedSSFree(ss), RTERROR);  // already freed

  EXPECT_EQ(G_Drawing_Helper.Point_List_Of({}), nullptr);
  // The caller owns this chain and releases it with gcutRelRb; an empty list gives a null pointer
  // instead.
  resbuf* chain = G_Drawing_Helper.Point_List_Of({{1, 2, 3}, {4, 5, 6}});
  ASSERT_NE(chain, nullptr);
  ASSERT_NE(chain->rbnext, nullptr);
  EXPECT_EQ(chain->restype, RT3DPOINT);
  EXPECT_EQ(chain->rbnext->resval.rpoint[2], 6);
  EXPECT_EQ(chain->rbnext->rbnext, nullptr);
  gcutRelRb(chain);
}

}  // namespace
