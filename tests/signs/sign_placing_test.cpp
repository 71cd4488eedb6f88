// Placing library signatures: the picker of enabled signatures, the corners, turning by Tab during the drag,
// the preview, the layer and the entity.
#include "signs/sign_placing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/neighbour_services.h"
#include "core/window_watcher_state.h"
#include "frames/frame_drawing.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/ed/command_line.h"
#include "gcad/ed/jig.h"
#include "plugin/window_watcher.h"
#include "signs/sign_entities.h"
#include "signs/sign_libraries.h"
#include "support/host_session.h"
#include "support/script.h"
#include "win/script_input.h"
#include "win/transcript.h"
#include "win/unicode.h"

namespace {

// Starts inside out, with the minima at 1e300 and the maxima at -1e300, so the first point added
// sets all four sides. A box that got no point stays inside out and fails Expect_Box.
struct Box {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  void Add(const GcGePoint3d& p) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
};

class Sign_Placing : public ::testing::Test {
 protected:
  // The library, the turn and the pick index are globals that outlive a test, so they are reset
  // here and again in TearDown. Without that, a turn left at 1 by one test would change the boxes
  // the next one expects.
  void SetUp() override {
    Register_Sign_Classes();
    frames_test::New_Drawing();
    G_Sign_Library.Clear();
    G_Sign_Turn = 0;
    G_Sign_Pick_Index = 0;
    // A fatal failure here makes gtest skip the test body, so no test places a signature without
    // the watcher. TearDown still runs.
    ASSERT_TRUE(gcedRegisterWatchWinMsg(Watch_Window_Message));
    win::Transcript_Clear();
    gcad_host::Clear_Jig_Samples();
  }
  void TearDown() override {
    (void)gcedRemoveWatchWinMsg(Watch_Window_Message);
    frames_test::End_Drawing();
    G_Sign_Library.Clear();
    G_Sign_Turn = 0;
    G_Sign_Pick_Index = 0;
  }
  // A record whose one outline is the rectangle of its width and height about the origin.
  static KV_Sign* Person(int staff, const std::wstring& name, double w, double h, int enabled = 1) {
    auto* r = new KV_Sign();
    r->Staff_Number = staff;
    r->Name = name.c_str();
    r->Width = w;
    r->Height = h;
    r->Enabled = enabled;
    // The outline repeats its first point at the end, so the rectangle counts as five points.
    r->Outlines.Add(MyShape::From_Points(
        1, {{-w / 2, -h / 2, 0}, {w / 2, -h / 2, 0}, {w / 2, h / 2, 0}, {-w / 2, h / 2, 0}, {-w / 2, -h / 2, 0}}));
    // The record is in the global library before its pointer is returned. A test may go on
    // changing it through that pointer until the library is cleared.
    G_Sign_Library.Records.Add(r);
    return r;
  }
  // Runs the placing command once with a script of its own. Nothing is reset between two calls, so
  // a second call sees the turn, the pick index and the entities that the first one left.
  static void Run(const std::wstring& script) {
    test_support::Script(script);
    Insert_Library_Sign();
    EXPECT_FALSE(win::Script_Failed()) << win::Wide_To_Utf8(win::Script_Failure());
  }
  // The signatures of model space, in drawing order.
  static std::vector<GcDbObjectId> Signatures() {
    GcDbObjectIdArray ids, signs;
    G_Drawing_Helper.Collect_Block_Entities(ids, frames_test::Model(), false);
    for (const GcDbObjectId& id : ids) {
      KV_Sign_Class* sign = nullptr;
      // The open is typed, so an entity of another class fails it and is left out.
      if (gcdbOpenObject(sign, id, GcDb::kForRead) != Gcad::eOk) continue;
      sign->close();
      signs.push_back(id);
    }
    return signs;
  }
  static Box Box_Of(GcDbObjectId id) {
    KV_Sign_Class* sign = nullptr;
    Box box;
    EXPECT_EQ(gcdbOpenObject(sign, id, GcDb::kForRead), Gcad::eOk);
    for (const GcGePoint3d& p : sign->Points) box.Add(p);
    sign->close();
    return box;
  }
  static std::wstring Name_Of(GcDbObjectId id) {
    KV_Sign_Class* sign = nullptr;
    EXPECT_EQ(gcdbOpenObject(sign, id, GcDb::kForRead), Gcad::eOk);
    // The name is copied into a string of its own before the entity is closed.
    const std::wstring name = sign->Name().Str();
    sign->close();
    return name;
  }
  static void Expect_Box(const Box& b, double x0, double y0, double x1, double y1) {
    EXPECT_NEAR(b.x0, x0, 1e-9);
    EXPECT_NEAR(b.y0, y0, 1e-9);
    EXPECT_NEAR(b.x1, x1, 1e-9);
    EXPECT_NEAR(b.y1, y1, 1e-9);
  }
  test_support::Host_Session host;
};

TEST_F(Sign_Placing, AnEmptyOrAllDisabledLibrarySaysWhyAndShowsNoPicker) {
  Run(L"@answer ok\n");
  EXPECT_NE(win::Transcript_Text().find(L"[消息框 签名管理] 签名库为空 !\n\n请先到签名库进行签名录入 !"),
            std::wstring::npos)
      << win::Wide_To_Utf8(win::Transcript_Text());
  Person(1, L"A", 10, 10, 0);
  Person(2, L"B", 10, 10, 0);
  // Cleared so that the searches below see only the second run, where the library has records but
  // none is enabled.
  win::Transcript_Clear();
  Run(L"@answer ok\n");
  EXPECT_NE(win::Transcript_Text().find(L"[消息框 签名管理] 无可用签名，所有签名均被禁用 !\n\n请到签名库进行查看 !"),
            std::wstring::npos)
      << win::Wide_To_Utf8(win::Transcript_Text());
  EXPECT_EQ(win::Transcript_Text().find(L"[对话框"), std::wstring::npos);
  EXPECT_TRUE(Signatures().empty());
}

// The corners span a rectangle with the record's own proportions: 100 / 200 and 50 / 100 are both
// 0.5, so the signature reaches all four sides. The second run starts at the upper right corner
// and must give the same kind of box.
TEST_F(Sign_Placing, TheSignatureFillsTheCornersRectangleCentredEitherWayRound) {
  Person(7, L"Zhang San", 200, 100);
  Run(L"@key Enter\n@point 0 0\n@move 60 30\n@point 100 50\n");
  Run(L"@key Enter\n@point 300 50\n@point 200 0\n");  // right to left, top to bottom
  const auto signs = Signatures();
  ASSERT_EQ(signs.size(), 2u);
  Expect_Box(Box_Of(signs[0]), 0, 0, 100, 50);  // scale 0.5 about the midpoint (50, 25)
  Expect_Box(Box_Of(signs[1]), 200, 0, 300, 50);
  EXPECT_NE(win::Transcript_Text().find(L"\n选择第一点:"), std::wstring::npos);
  EXPECT_NE(win::Transcript_Text().find(L"\n选择第二点 [按Tab键-->改变签名方向] :"), std::wstring::npos);
  EXPECT_FALSE(G_Sign_Placing);
}

TEST_F(Sign_Placing, TabTurnsTheSignatureAndTheNextPlacementKeepsTheTurn) {
  Person(7, L"Zhang San", 200, 100);
  // One Tab: turned by 90 degrees, the scale is min(100 / 100, 50 / 200) = 0.25.
  Run(L"@key Enter\n@point 0 0\n@key Tab\n@point 100 50\n");
  EXPECT_EQ(G_Sign_Turn, 1);
  // The turn stays for the next placement; two more Tabs bring the stored orientation back.
  Run(L"@key Enter\n@point 0 100\n@point 100 150\n");
  Run(L"@key Enter\n@point 0 200\n@key Tab\n@key Tab\n@point 100 250\n");
  // The turn was 1 before this run, and two Tabs end at 0, as a cycle of three values does (1, 2,
  // 0). A plain switch between two values would end at 1.
  EXPECT_EQ(G_Sign_Turn, 0);
  Run(L"@key Enter\n@point 0 300\n@point 100 350\n");
  const auto signs = Signatures();
  ASSERT_EQ(signs.size(), 4u);
  // Turned, the 200 x 100 record stands 100 x 200. At scale 0.25 that is 25 x 50, and centred on x
  // = 50 it runs from 37.5 to 62.5.
  Expect_Box(Box_Of(signs[0]), 37.5, 0, 62.5, 50);
  Expect_Box(Box_Of(signs[1]), 37.5, 100, 62.5, 150);
  Expect_Box(Box_Of(signs[2]), 0, 200, 100, 250);
  Expect_Box(Box_Of(signs[3]), 0, 300, 100, 350);
}

TEST_F(Sign_Placing, ATabShowsOnlyWhenThePointerMovesNext) {
  Person(7, L"Zhang San", 200, 100);
  // The second move repeats the position of the first, so the Tab between them stays unseen until
  // the move to (100, 52).
  Run(L"@key Enter\n@point 0 0\n@move 100 50\n@key Tab\n@move 100 50\n@move 100 52\n@point 100 50\n");
  const auto& samples = gcad_host::Jig_Samples();
  // The three moves and the second corner give one sample each; the first corner and the Tab give
  // none.
  ASSERT_EQ(samples.size(), 4u);
  EXPECT_EQ(samples[1].status, GcEdJig::kNoChange);  // the pointer did not move: the host keeps what it shows
  EXPECT_EQ(samples[2].status, GcEdJig::kNormal);
  // What each sample drew: the preview's box.
  const auto drawn_box = [](const gcad_host::Jig_Sample& s) {
    Box b;
    for (const auto& piece : s.drawn)
      for (const GcGePoint3d& p : piece.points) b.Add(p);
    return b;
  };
  Expect_Box(drawn_box(samples[0]), 0, 0, 100, 50);
  // At scale 0.26 the turned signature is 26 x 52 about the centre (50, 26), which puts x between
  // 37 and 63.
  Expect_Box(drawn_box(samples[2]), 37, 0, 63, 52);  // turned, fitted to (0, 0) and (100, 52): scale 0.26
  Expect_Box(drawn_box(samples[3]), 37.5, 0, 62.5, 50);
}

TEST_F(Sign_Placing, TheFirstPlacementMakesTheLayerAndLaterOnesLeaveItsColour) {
  Person(7, L"Zhang San", 20, 10);
  Run(L"@key Enter\n@point 0 0\n@point 20 10\n");
  const GcDbObjectId layer = G_Drawing_Helper.Layer_Id(L"KV_Sign");
  ASSERT_FALSE(layer.isNull());
  // Opens the layer record afresh on each call, so the second reading shows what the later
  // placement did to it.
  const auto colour = [&] {
    GcDbLayerTableRecord* record = nullptr;
    EXPECT_EQ(gcdbOpenObject(record, layer, GcDb::kForRead), Gcad::eOk);
    const int index = record->colorIndex();
    record->close();
    return index;
  };
  EXPECT_EQ(colour(), 118);
  // The colour has to differ from 118, or a second placement that set the colour again would go
  // unnoticed.
  G_Drawing_Helper.Set_Layer_Colour(layer, 3);
  Run(L"@key Enter\n@point 0 20\n@point 20 30\n");
  EXPECT_EQ(colour(), 3);
  const auto signs = Signatures();
  ASSERT_EQ(signs.size(), 2u);
  for (const GcDbObjectId& id : signs) EXPECT_EQ(G_Drawing_Helper.Entity_Layer(id), layer);
}

TEST_F(Sign_Placing, ThePickerOffersTheEnabledNamesInColumnsOfTwentyFive) {
  // 24 names stand in one column (the last in row 24); with 25 the first item of column 2 is item 13, with 200
  // the first of column 8 is item 175. Rows are 21 pixels from y 22, columns 120 pixels wide.
  struct Row {
    int count;
    int x, y;
    std::wstring placed;
  };
  // Each click falls inside its cell: y 510 is in row 24, which spans 505 to 526, and y 30 is in
  // the first row. The 25 names split into 13 and 12, so the second column begins with P13; 200
  // names fill eight columns of 25, and 7 x 25 = 175.
  const Row rows[] = {{24, 50, 1 + 24 * 21 + 5, L"P23"}, {25, 180, 30, L"P13"}, {200, 900, 30, L"P175"}};
  for (const Row& row : rows) {
    G_Sign_Library.Clear();
    // Each row gets a new drawing, so exactly one signature is expected in it.
    frames_test::End_Drawing();
    frames_test::New_Drawing();
    Person(-1, L"off", 10, 10, 0);  // a disabled record takes no place
    for (int i = 0; i < row.count; ++i) Person(i, L"P" + std::to_wstring(i), 10, 10);
    Run(L"@lclick " + std::to_wstring(row.x) + L" " + std::to_wstring(row.y) + L"\n@point 0 0\n@point 10 10\n");
    const auto signs = Signatures();
    ASSERT_EQ(signs.size(), 1u) << row.count;
    EXPECT_EQ(Name_Of(signs[0]), row.placed);
  }
  // The index counts the names offered: P175 is number 175 among them but 176 in the library,
  // where the disabled record comes first.
  EXPECT_EQ(G_Sign_Pick_Index, 175);
}

TEST_F(Sign_Placing, ARecordBeyondTheEntityCountsIsRefusedBeforeAnyPick) {
  KV_Sign* big = Person(7, L"Big", 10, 10);
  auto* shape = new MyShape();
  // With the five points of the rectangle this makes 32773 points in two outlines, so the point
  // limit alone is broken.
  shape->Xs.assign(32768, 0.0);
  shape->Ys.assign(32768, 0.0);
  big->Outlines.Add(shape);
  // The script holds no points, because the refusal has to come before the first corner is asked
  // for.
  Run(L"@key Enter\n");
  EXPECT_NE(
      win::Transcript_Text().find(L"签名图形过于复杂：2条边线，32773个点；签名最多只能保存32767条边线和32767个点"),
      std::wstring::npos)
      << win::Wide_To_Utf8(win::Transcript_Text());
  EXPECT_TRUE(Signatures().empty());
}

TEST_F(Sign_Placing, ThePlacedSignatureIsAuthorisedAsItsRecordSays) {
  Person(7, L"Free", 10, 10);
  KV_Sign* coded = Person(8, L"Coded", 10, 10);
  ASSERT_TRUE(coded->Change_Code(123456));
  Run(L"@key Enter\n@point 0 0\n@point 10 10\n");
  // The first run's Enter took the entry at index 0. This click at y 50 falls in the picker's
  // second row, which spans 43 to 64, and so takes the coded record.
  Run(L"@lclick 50 50\n@point 20 0\n@point 30 10\n");
  const auto signs = Signatures();
  ASSERT_EQ(signs.size(), 2u);
  const auto passed = [](GcDbObjectId id) {
    KV_Sign_Class* sign = nullptr;
    EXPECT_EQ(gcdbOpenObject(sign, id, GcDb::kForRead), Gcad::eOk);
    const bool ok = sign->Code_Passed() && sign->Period_Passed();
    sign->close();
    return ok;
  };
  EXPECT_EQ(Name_Of(signs[0]), L"Free");
  EXPECT_TRUE(passed(signs[0]));
  EXPECT_EQ(Name_Of(signs[1]), L"Coded");
  EXPECT_FALSE(passed(signs[1]));
}

}  // namespace
