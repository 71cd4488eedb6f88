#include "gcad/ed/selection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/ed/command_line.h"
#include "gcad/ed/command_stack.h"
#include "gcad/ed/documents.h"
#include "gcad/ed/selection_filter.h"
#include "gcad/ed/views.h"
#include "gcad/gi/gcgi.h"
#include "support/host_session.h"
#include "support/script.h"
#include "win/script_input.h"
#include "win/transcript.h"
#include "win/unicode.h"

namespace {

using test_support::Script;

// A new drawing, locked, with entities added by name so that cases can list what they expect.
class Selection : public ::testing::Test {
 protected:
  void SetUp() override {
    gcDocManagerPtr()->curDocument()->Set_Database(std::make_shared<GcDbDatabase>(true));
    (void)gcDocManagerPtr()->lockDocument(gcDocManagerPtr()->curDocument());
  }
  void TearDown() override { (void)gcDocManagerPtr()->unlockDocument(gcDocManagerPtr()->curDocument()); }

  GcDbDatabase* db() const { return gcdbCurDwg(); }

  GcDbObjectId Add(const std::string& name, GcDbEntity* entity, const wchar_t* space = L"*Model_Space") {
    GcDbBlockTable* table = nullptr;
    EXPECT_EQ(db()->getBlockTable(table, GcDb::kForRead), Gcad::eOk);
    GcDbBlockTableRecord* record = nullptr;
    EXPECT_EQ(table->getAt(space, record, GcDb::kForWrite), Gcad::eOk);
    table->close();
    GcDbObjectId id;
    EXPECT_EQ(record->appendGcDbEntity(id, entity), Gcad::eOk);
    entity->close();
    record->close();
    names_.emplace_back(name, id);
    return id;
  }

  GcDbObjectId Add_Layer(const wchar_t* name, bool off, bool frozen) {
    GcDbLayerTable* table = nullptr;
    EXPECT_EQ(db()->getLayerTable(table, GcDb::kForWrite), Gcad::eOk);
    auto* layer = new GcDbLayerTableRecord();
    (void)layer->setName(name);
    layer->setIsOff(off);
    (void)layer->setIsFrozen(frozen);
    GcDbObjectId id;
    EXPECT_EQ(table->add(id, layer), Gcad::eOk);
    layer->close();
    table->close();
    return id;
  }

  // The scene most cases use: a line, a circle, a slanted line and a text, apart from each other.
  void Add_Scene() {
    Add("line", new GcDbLine({0, 0, 0}, {10, 0, 0}));
    Add("circle", new GcDbCircle({20, 20, 0}, GcGeVector3d::kZAxis, 5));
    Add("slant", new GcDbLine({30, 0, 0}, {40, 10, 0}));
    // SHX text "ABC" of height 2: its box runs from (50, 0) to (54.5, 2).
    Add("text", new GcDbText({50, 0, 0}, L"ABC", GcDbObjectId(), 2));
  }

  std::string Name_Of(GcDbObjectId id) const {
    for (const auto& [name, known] : names_)
      if (known == id) return name;
    return "?";
  }

  // The names of a set's entities in its order; the set is freed.
  std::vector<std::string> Take(const gds_name ss) const {
    std::vector<std::string> names;
    Gc::Int32 length = 0;
    EXPECT_EQ(gcedSSLength(ss, &length), RTNORM);
    for (Gc::Int32 i = 0; i < length; ++i) {
      gds_name e;
      GcDbObjectId id;
      EXPECT_EQ(gcedSSName(ss, i, e), RTNORM);
      EXPECT_EQ(gcdbGetObjectId(id, e), Gcad::eOk);
      names.push_back(Name_Of(id));
    }
    EXPECT_EQ(gcedSSFree(ss), RTNORM);
    return names;
  }

  // An interactive selection answered by the script; the names selected, or the status when not RTNORM.
  std::vector<std::string> Ask(const std::wstring& script, const wchar_t* mode = L"_:$", int* status = nullptr,
                               const resbuf* filter = nullptr) {
    Script(script);
    const wchar_t* prompts[2] = {L"\n选择: ", L""};
    gds_name ss;
    const int s = gcedSSGet(mode, prompts, nullptr, filter, ss);
    if (status) *status = s;
    return s == RTNORM ? Take(ss) : std::vector<std::string>{};
  }

  test_support::Host_Session host_;
  std::vector<std::pair<std::string, GcDbObjectId>> names_;
};

using Names = std::vector<std::string>;

TEST_F(Selection, PicksWindowsCrossingsAndFencesFollowWhatEntitiesDraw) {
  Add_Scene();
  struct Case {
    const wchar_t* action;
    Names expected;
  };
  const Case cases[] = {
      {L"@window -1 -1 11 1", {"line"}},
      {L"@window -1 -1 26 26", {"line", "circle"}},
      {L"@window -1 -1 54 26", {"line", "circle", "slant"}},  // the text reaches x 54.5
      {L"@crossing 5 -1 16 1", {"line"}},
      {L"@crossing 18 18 22 22", {}},  // inside the circle, touching no part of it
      {L"@crossing 38 0 40 2", {}},    // inside the slanted line's extents, away from the line
      {L"@crossing 53 1 60 5", {"text"}},
      {L"@fence 5 -5 5 5", {"line"}},
      {L"@fence 18 20 22 20", {}},
      {L"@fence 0 20 30 20 52 30 52 -1", {"circle", "text"}},
      {L"@point 5 0", {"line"}},
      {L"@point 25 20", {"circle"}},
      {L"@point 52 1", {"text"}},
      {L"@point 20 20", {}},
      {L"35,5", {"slant"}},  // a point typed at the prompt is a pick
  };
  for (const auto& c : cases) {
    int status = 0;
    const Names got = Ask(std::wstring(c.action) + L"\n\n", L"_:$", &status);
    EXPECT_EQ(got, c.expected) << win::Wide_To_Utf8(c.action);
    EXPECT_EQ(status, c.expected.empty() ? RTERROR : RTNORM) << win::Wide_To_Utf8(c.action);
    EXPECT_FALSE(win::Script_Failed()) << win::Wide_To_Utf8(win::Script_Failure());
  }
  EXPECT_EQ(gcad_host::Open_Selection_Sets(), 0u);
}

TEST_F(Selection, ResultCodesOfEnterEscAndSingleSelection) {
  Add_Scene();
  int status = 0;
  // Picks gather until Enter, each entity once.
  EXPECT_EQ(Ask(L"@point 5 0\n@window -1 -1 26 26\n\n", L"_:$", &status), (Names{"line", "circle"}));
  EXPECT_NE(win::Transcript_Text().find(L"找到 2 个 (1 个重复)，总计 2 个"), std::wstring::npos);
  // Enter with nothing picked is the host's error result; Esc cancels even after picks.
  Ask(L"\n", L"_:$", &status);
  EXPECT_EQ(status, RTERROR);
  Ask(L"@point 5 0\n@key Esc\n", L"_:$", &status);
  EXPECT_EQ(status, RTCAN);
  // Single: a miss keeps asking, the first selection that takes something ends it, window and all.
  EXPECT_EQ(Ask(L"@point 20 20\n@window -1 -1 26 26\nLEFT\n", L"_:S:$", &status), (Names{"line", "circle"}));
  ASSERT_NE(win::Script_Peek(), nullptr);
  EXPECT_EQ(win::Script_Peek()->text, L"LEFT");
  EXPECT_FALSE(win::Script_Failed());
  EXPECT_EQ(gcad_host::Open_Selection_Sets(), 0u);
}

TEST_F(Selection, AnUnknownHandleOrAMissingAnswerFailsTheScript) {
  Add_Scene();
  int status = 0;
  Ask(L"@handle FFFFF\n", L"_:$", &status);
  EXPECT_EQ(status, RTCAN);
  EXPECT_NE(win::Script_Failure().find(L"FFFFF"), std::wstring::npos);
  win::Script_Reset();
  Ask(L"", L"_:$", &status);
  EXPECT_EQ(status, RTCAN);
  EXPECT_TRUE(win::Script_Failed());
  win::Script_Reset();
}

TEST_F(Selection, HandlesPickWhatTheUserCanSeeInTheCurrentSpace) {
  Add_Scene();
  const GcDbObjectId off = Add_Layer(L"Off", true, false);
  GcDbLine* hidden = new GcDbLine({0, 5, 0}, {10, 5, 0});
  (void)hidden->setLayer(off);
  const GcDbObjectId hidden_id = Add("hidden", hidden);
  const std::wstring circle = names_[1].second.handle().text();
  int status = 0;
  EXPECT_EQ(Ask(L"@handle " + circle + L"\n\n", L"_:$", &status), (Names{"circle"}));
  // A window over the line on a layer that is off takes only what shows.
  EXPECT_EQ(Ask(L"@window -1 -1 11 6\n\n"), (Names{"line"}));
  Ask(L"@handle " + hidden_id.handle().text() + L"\n", L"_:$", &status);
  EXPECT_EQ(status, RTCAN);
  EXPECT_TRUE(win::Script_Failed());
  win::Script_Reset();
}

TEST_F(Selection, FiltersMatchTypesAndLayersWithoutCaseAndGroupWithOr) {
  Add_Scene();
  Add_Layer(L"Frames", false, true);
  GcDbLine* frozen = new GcDbLine({0, 50, 0}, {10, 50, 0});
  (void)frozen->setLayer(L"Frames");
  Add("frozen", frozen);
  Add("paper", new GcDbCircle({5, 5, 0}, GcGeVector3d::kZAxis, 1), L"*Paper_Space");
  struct Case {
    const char* label;
    resbuf* filter;
    Names expected;
  };
  const Case cases[] = {
      {"no filter", nullptr, {"line", "circle", "slant", "text", "frozen", "paper"}},
      {"type", gcutBuildList(RTDXF0, L"line", RTNONE), {"line", "slant", "frozen"}},
      {"types", gcutBuildList(RTDXF0, L"Circle,TEXT", RTNONE), {"circle", "text", "paper"}},
      {"layer", gcutBuildList(8, L"fr*", RTNONE), {"frozen"}},
      {"or",
       gcutBuildList(-4, L"<or", RTDXF0, L"text", RTDXF0, L"circle", -4, L"or>", RTNONE),
       {"circle", "text", "paper"}},
      {"and", gcutBuildList(RTDXF0, L"LINE", 8, L"0", RTNONE), {"line", "slant"}},
      {"not", gcutBuildList(-4, L"<not", RTDXF0, L"LINE", -4, L"not>", RTNONE), {"circle", "text", "paper"}},
      {"none", gcutBuildList(RTDXF0, L"INSERT", RTNONE), {}},
  };
  for (const auto& c : cases) {
    gds_name ss;
    const int status = gcedSSGet(L"X", nullptr, nullptr, c.filter, ss);
    EXPECT_EQ(status, c.expected.empty() ? RTERROR : RTNORM) << c.label;
    if (status == RTNORM) {
      EXPECT_EQ(Take(ss), c.expected) << c.label;
    }
    gcutRelRb(c.filter);
  }
  // A group left open or an operator the host does not know is no filter.
  for (resbuf* bad : {gcutBuildList(-4, L"<or", RTDXF0, L"LINE", RTNONE), gcutBuildList(-4, L"or>", RTNONE),
                      gcutBuildList(-4, L"<not", RTDXF0, L"LINE", RTDXF0, L"TEXT", -4, L"not>", RTNONE)}) {
    gds_name ss;
    EXPECT_EQ(gcedSSGet(L"X", nullptr, nullptr, bad, ss), RTERROR);
    gcutRelRb(bad);
  }
  // A filter on an interactive selection leaves out what it does not admit.
  resbuf* lines = gcutBuildList(RTDXF0, L"line", RTNONE);
  EXPECT_EQ(Ask(L"@window -1 -1 60 60\n\n", L"_:$", nullptr, lines), (Names{"line", "slant"}));
  gcutRelRb(lines);
}

TEST_F(Selection, WindowsAndFencesGivenByTheCallerAreInTheCurrentUcs) {
  Add_Scene();
  const GcGePoint3d a(-1, -1, 0), b(11, 1, 0);
  gds_name ss;
  ASSERT_EQ(gcedSSGet(L"W", &a.x, &b.x, nullptr, ss), RTNORM);
  EXPECT_EQ(Take(ss), (Names{"line"}));
  // With the UCS moved 100 to the left, the same entities lie 100 further right in it.
  ASSERT_EQ(gcedSetCurrentUCS(GcGeMatrix3d::translation({-100, 0, 0})), Gcad::eOk);
  const GcGePoint3d c(99, -1, 0), d(111, 1, 0);
  ASSERT_EQ(gcedSSGet(L"C", &c.x, &d.x, nullptr, ss), RTNORM);
  EXPECT_EQ(Take(ss), (Names{"line"}));
  const gds_point f1{152, -1, 0}, f2{152, 3, 0};
  resbuf* fence = gcutBuildList(RTPOINT, f1, RT3DPOINT, f2, RTNONE);
  ASSERT_EQ(gcedSSGet(L"F", fence, nullptr, nullptr, ss), RTNORM);
  EXPECT_EQ(Take(ss), (Names{"text"}));
  gcutRelRb(fence);
  // A fence of one point, or none, crosses nothing.
  resbuf* one = gcutBuildList(RTPOINT, f1, RTNONE);
  EXPECT_EQ(gcedSSGet(L"F", one, nullptr, nullptr, ss), RTERROR);
  EXPECT_EQ(gcedSSGet(L"F", nullptr, nullptr, nullptr, ss), RTERROR);
  gcutRelRb(one);
  EXPECT_EQ(gcedSSGet(L"Q", nullptr, nullptr, nullptr, ss), RTERROR);
}

// A plug-in's entity that gives no extents and draws a square outline in the current UCS, as frame markers
// draw; of side 0 it draws nothing.
class Ucs_Square : public GcDbEntity {
 public:
  GCRX_DECLARE_MEMBERS(Ucs_Square);
  double x = 0, y = 0, side = 0;
  bool worldDraw(GcGiWorldDraw* wd) const override {
    if (side <= 0) return true;
    GcGePoint3d p[5] = {{x, y, 0}, {x + side, y, 0}, {x + side, y + side, 0}, {x, y + side, 0}, {x, y, 0}};
    resbuf from{}, to{};
    from.restype = to.restype = RTSHORT;
    from.resval.rint = 1;
    to.resval.rint = 0;
    for (auto& q : p) {
      const gds_point in = {q.x, q.y, q.z};
      gds_point out = {q.x, q.y, q.z};
      if (gcedTrans(in, &from, &to, 0, out) == RTNORM) q = GcGePoint3d(out[0], out[1], out[2]);
    }
    wd->geometry().polyline(5, p);
    return true;
  }
};
GCRX_DXF_DEFINE_MEMBERS(Ucs_Square, GcDbEntity, 33, 155, 3071, Ucs_Square, L"\"KV_Test\"")

// Windows, crossings and fences take what shows where it is drawn: layers off or frozen hide what is on them
// and locked ones do not, by whatever spelling an entity names its layer; invisible entities, other spaces
// and the insides of blocks are not taken; an entity without extents is taken where it draws, also after the
// UCS moved what it draws, after it moved, and while it is erased and back.
TEST_F(Selection, WindowsCrossingsAndFencesTakeWhatShowsWhereItIsDrawn) {
  Ucs_Square::rxInit();
  Add_Layer(L"Off", true, false);
  Add_Layer(L"Frozen", false, true);
  const GcDbObjectId locked = Add_Layer(L"Locked", false, false);
  GcDbLayerTableRecord* layer = nullptr;
  ASSERT_EQ(gcdbOpenObject(layer, locked, GcDb::kForWrite), Gcad::eOk);
  layer->setIsLocked(true);
  layer->close();
  const auto on = [](const wchar_t* name, GcDbEntity* entity) {
    (void)entity->setLayer(name);
    return entity;
  };
  const GcDbObjectId line = Add("line", new GcDbLine({0, 0, 0}, {10, 0, 0}));
  Add("off", on(L"off", new GcDbLine({0, 5, 0}, {10, 5, 0})));
  Add("OFF", on(L"OFF", new GcDbLine({0, 6, 0}, {10, 6, 0})));
  Add("frozen", on(L"FROZEN", new GcDbLine({0, 10, 0}, {10, 10, 0})));
  Add("locked", on(L"locked", new GcDbLine({0, 15, 0}, {10, 15, 0})));
  auto* invisible = new GcDbLine({0, 20, 0}, {10, 20, 0});
  (void)invisible->setVisibility(GcDb::kInvisible);
  Add("invisible", invisible);
  auto* square = new Ucs_Square();
  square->x = 20;
  square->side = 4;
  const GcDbObjectId square_id = Add("square", square);
  auto* blank = new Ucs_Square();
  blank->x = 22;
  Add("blank", blank);
  Add("paper", new GcDbCircle({5, 5, 0}, GcGeVector3d::kZAxis, 1), L"*Paper_Space");
  GcDbBlockTable* blocks = nullptr;
  ASSERT_EQ(db()->getBlockTable(blocks, GcDb::kForWrite), Gcad::eOk);
  auto* block = new GcDbBlockTableRecord();
  (void)block->setName(L"B");
  GcDbObjectId block_id;
  ASSERT_EQ(blocks->add(block_id, block), Gcad::eOk);
  blocks->close();
  auto* inner = new GcDbLine({0, 0, 0}, {5, 5, 0});
  ASSERT_EQ(block->appendGcDbEntity(inner), Gcad::eOk);
  inner->close();
  block->close();
  Add("ref", new GcDbBlockReference({40, 0, 0}, block_id));

  struct Case {
    const wchar_t* action;
    Names expected;
  };
  const auto check = [&](const char* when, std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
      EXPECT_EQ(Ask(std::wstring(c.action) + L"\n\n"), c.expected) << when << ": " << win::Wide_To_Utf8(c.action);
      EXPECT_FALSE(win::Script_Failed()) << win::Wide_To_Utf8(win::Script_Failure());
    }
  };
  check("as drawn", {
                        {L"@window -1 -1 11 21", {"line", "locked"}},
                        {L"@crossing 5 -1 6 21", {"line", "locked"}},
                        {L"@fence 5 -1 5 21", {"line", "locked"}},
                        {L"@crossing 3 3 7 7", {}},  // the lines on layers off, not the circle in paper space
                        {L"@window 19 -1 25 5", {"square"}},
                        {L"@crossing 21 1 23 3", {}},  // inside the square, touching none of it
                        {L"@crossing 23 -1 25 1", {"square"}},
                        {L"@fence 22 -2 22 6", {"square"}},
                        {L"@fence 26 -2 26 6", {}},
                        {L"@crossing 41 1 42 2", {"ref"}},  // across the line inside the block: the reference
                        {L"@window -1 -1 60 60", {"line", "locked", "square", "ref"}},
                    });
  // With the UCS 100 to the left the others lie 100 further right in it; the square is drawn in the UCS.
  ASSERT_EQ(gcedSetCurrentUCS(GcGeMatrix3d::translation({-100, 0, 0})), Gcad::eOk);
  check("UCS moved", {
                         {L"@window 19 -1 25 5", {"square"}},
                         {L"@fence 22 -2 22 6", {"square"}},
                         {L"@window 119 -1 125 5", {}},
                         {L"@window 99 -1 111 21", {"line", "locked"}},
                     });
  ASSERT_EQ(gcedSetCurrentUCS(GcGeMatrix3d()), Gcad::eOk);
  Ucs_Square* moved = nullptr;
  ASSERT_EQ(gcdbOpenObject(moved, square_id, GcDb::kForWrite), Gcad::eOk);
  moved->x = 60;
  moved->assertWriteEnabled();
  moved->close();
  GcDbObject* erased = nullptr;
  ASSERT_EQ(gcdbOpenObject(erased, line, GcDb::kForWrite), Gcad::eOk);
  ASSERT_EQ(erased->erase(), Gcad::eOk);
  erased->close();
  check("square moved, line erased", {
                                         {L"@window 19 -1 25 5", {}},
                                         {L"@crossing 59 -1 61 1", {"square"}},
                                         {L"@window -1 -1 11 21", {"locked"}},
                                     });
  ASSERT_EQ(gcdbOpenObject(erased, line, GcDb::kForWrite, true), Gcad::eOk);
  ASSERT_EQ(erased->erase(false), Gcad::eOk);
  erased->close();
  check("line back", {{L"@fence 5 -1 5 21", {"line", "locked"}}});
  EXPECT_EQ(gcad_host::Open_Selection_Sets(), 0u);
  deleteGcRxClass(Ucs_Square::desc());
  Ucs_Square::gpDesc = nullptr;
}

TEST_F(Selection, SetsNamesAndThePickFirstSet) {
  const GcDbObjectId line = Add("line", new GcDbLine({0, 0, 0}, {10, 0, 0}));
  const GcDbObjectId point = Add("point", new GcDbPoint({3, 3, 0}));
  gds_name e1, e2, ss;
  ASSERT_EQ(gcdbGetAdsName(e1, line), Gcad::eOk);
  ASSERT_EQ(gcdbGetAdsName(e2, point), Gcad::eOk);
  ASSERT_EQ(gcedSSAdd(nullptr, nullptr, ss), RTNORM);
  ASSERT_EQ(gcedSSAdd(e2, ss, ss), RTNORM);
  ASSERT_EQ(gcedSSAdd(e1, ss, ss), RTNORM);
  ASSERT_EQ(gcedSSAdd(e2, ss, ss), RTNORM);  // already there
  EXPECT_EQ(gcedSSMemb(e1, ss), RTNORM);
  ASSERT_EQ(gcedSSSetFirst(ss, nullptr), RTNORM);
  ASSERT_EQ(gcedSSDel(e1, ss), RTNORM);
  EXPECT_EQ(gcedSSMemb(e1, ss), RTERROR);
  EXPECT_EQ(gcedSSDel(e1, ss), RTERROR);
  gds_name none;
  EXPECT_EQ(gcedSSName(ss, 1, none), RTERROR);
  GcDbObjectId not_entity;
  EXPECT_EQ(gcdbGetObjectId(not_entity, ss), Gcad::eInvalidAdsName);
  EXPECT_EQ(Take(ss), (Names{"point"}));
  EXPECT_EQ(gcedSSFree(ss), RTERROR);  // freed once already

  // The pick-first set kept its two entities although the caller's set changed and was freed.
  resbuf* first = nullptr;
  ASSERT_EQ(gcedSSGetFirst(nullptr, &first), RTNORM);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->restype, RTPICKS);
  EXPECT_EQ(Take(first->resval.rlname), (Names{"point", "line"}));
  gcutRelRb(first);
  ASSERT_EQ(gcedSSSetFirst(nullptr, nullptr), RTNORM);
  ASSERT_EQ(gcedSSGetFirst(nullptr, &first), RTNORM);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(gcad_host::Open_Selection_Sets(), 0u);
}

// A host command whose selection prompt gcedCommandS answers with a set, as a module runs "draworder".
int g_command_status = 0;
std::vector<GcDbObjectId> g_command_ids;
void Select_Command() {
  gds_name ss;
  g_command_status = gcedSSGet(nullptr, nullptr, nullptr, nullptr, ss);
  g_command_ids.clear();
  if (g_command_status != RTNORM) return;
  Gc::Int32 n = 0;
  (void)gcedSSLength(ss, &n);
  for (Gc::Int32 i = 0; i < n; ++i) {
    gds_name e;
    GcDbObjectId id;
    (void)gcedSSName(ss, i, e);
    (void)gcdbGetObjectId(id, e);
    g_command_ids.push_back(id);
  }
  (void)gcedSSFree(ss);
}

TEST_F(Selection, CommandArgumentsAnswerASelectionPromptWithSetsAndNames) {
  const GcDbObjectId line = Add("line", new GcDbLine({0, 0, 0}, {10, 0, 0}));
  const GcDbObjectId point = Add("point", new GcDbPoint({3, 3, 0}));
  ASSERT_EQ(gcedRegCmds()->addCommand(L"TEST", L"PICKTEST", L"PICKTEST", 0, Select_Command), Gcad::eOk);
  gds_name set, name;
  ASSERT_EQ(gcdbGetAdsName(name, point), Gcad::eOk);
  ASSERT_EQ(gcedSSAdd(name, nullptr, set), RTNORM);
  ASSERT_EQ(gcdbGetAdsName(name, line), Gcad::eOk);
  EXPECT_EQ(gcedCommandS(RTSTR, L"PICKTEST", RTPICKS, set, RTENAME, name, RTSTR, L"", RTNONE), RTNORM);
  EXPECT_EQ(g_command_status, RTNORM);
  EXPECT_EQ(g_command_ids, (std::vector<GcDbObjectId>{point, line}));
  EXPECT_NE(win::Transcript_Text().find(L"(选择集)"), std::wstring::npos);
  EXPECT_EQ(gcedSSFree(set), RTNORM);
}

TEST(Wild_Match, PatternsOfTheHost) {
  struct Case {
    const wchar_t* text;
    const wchar_t* pattern;
    bool ignore_case;
    bool expected;
  };
  const Case cases[] = {
      {L"LWPOLYLINE", L"lwpolyline", true, true},
      {L"LWPOLYLINE", L"lwpolyline", false, false},
      {L"INSERT", L"LINE,INSERT", true, true},
      {L"TCH_TEXT", L"Text,MText,TCH_TEXT", true, true},
      {L"MTEXT", L"Text", true, false},
      {L"A-12", L"A-##", false, true},
      {L"A-1x", L"A-##", false, false},
      {L"Frame", L"F*e", false, true},
      {L"Frames", L"F*e", false, false},
      {L"abc", L"~a*", false, false},
      {L"xbc", L"~a*", false, true},
      {L"b", L"[a-c]", false, true},
      {L"d", L"[~a-c]", false, true},
      {L"*", L"`*", false, true},
      {L"a,b", L"a`,b", false, true},
      {L"", L"*", false, true},
      {L"x.y", L"x?y", false, true},
      {L"x.y", L"@.@", false, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(gcad_host::Wild_Match(c.text, c.pattern, c.ignore_case), c.expected)
        << win::Wide_To_Utf8(c.text) << " ~ " << win::Wide_To_Utf8(c.pattern);
}

}  // namespace
