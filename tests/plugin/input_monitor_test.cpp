/*
 * Checks what the point monitor draws beside the cursor: a blinking badge, a line of text and a
 * small outline of the frame. A test sets the global switches and texts, moves the cursor through
 * the document's input point manager and reads back the drawn pieces. SetUp fixes the screen size
 * and attaches the monitor before it reads the pixel size, because the expected distances are
 * multiples of that size. TearDown detaches the monitor and resets the globals, which would
 * otherwise carry over into the next test.
 */
#include "plugin/input_monitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/input_monitor_state.h"
#include "core/window_watcher_state.h"
#include "gcad/ed/documents.h"
#include "gcad/ed/prompts.h"
#include "gcad/ed/views.h"
#include "support/host_session.h"
#include "win/script_input.h"

namespace {

using gcad_host::Monitor_Piece;

// Red is in the high byte: yellow is 0xFFFF00 and cyan 0x00FFFF.
constexpr std::uint32_t kYellow = 0xFFFF00, kCyan = 0x00FFFF, kGreen = 0x5AB41E, kBrown = 0x73410F;

class Input_Monitor_Test : public ::testing::Test {
 protected:
  test_support::Host_Session host;
  GcEdInputPointManager* points = nullptr;
  // Size of one screen pixel in drawing units; it depends on the screen size, so SetUp reads it
  // after setting that.
  double p = 0;

  void SetUp() override {
    gcad_host::Set_Screen_Size(1600, 900);
    Attach_Point_Monitor();
    points = gcDocManagerPtr()->curDocument()->inputPointManager();
    p = Get_Pixel_Size();
    // With a size of zero the expected offsets would all collapse onto the cursor, so the test
    // stops here.
    ASSERT_GT(p, 0);
  }
  void TearDown() override {
    Detach_Point_Monitor();
    G_Badge_On = G_Cursor_Text_On = G_Outline_Preview_On = false;
    G_Badge_Text.Empty();
    G_Cursor_Text.Empty();
    G_Frame_Outline.clear();
    G_Frame_Turn = 0;
    gcad_host::Set_Screen_Size(1600, 900);
  }
  // Moving the cursor is what makes the monitor draw, so a call also moves the badge's blink on by
  // one step.
  std::vector<Monitor_Piece> Drawn_At(const GcGePoint3d& cursor) {
    points->Move_Cursor(cursor);
    return points->Drawn();
  }
};

TEST_F(Input_Monitor_Test, TheMonitorIsOnTheCurrentDocumentOnceHoweverOftenItIsAttached) {
  Attach_Point_Monitor();
  // Attaching cannot rely on its own record now and must still leave a single registration on the
  // document.
  G_Monitor_Document = nullptr;  // as if another document had had it since
  Attach_Point_Monitor();
  EXPECT_EQ(points->Monitor_Count(&G_Input_Point_Monitor), 1);
  EXPECT_TRUE(Drawn_At(GcGePoint3d(1, 2, 0)).empty());  // no decoration asked for
}

TEST_F(Input_Monitor_Test, TheBadgeSitsRightOfTheCursorAndItsBlinkingStrokesAlwaysDiffer) {
  G_Badge_On = true;
  G_Badge_Text = L"复制";
  const GcGePoint3d cursor(100, 50, 0);
  const std::vector<Monitor_Piece> first = Drawn_At(cursor);
  // Pieces are found by index: yellow strokes at 0 to 11, the blinking pair at 12 and 13, the
  // brown stroke at 14 and the text at 15.
  ASSERT_EQ(first.size(), 16u);
  // The badge's unit is three quarters of a pixel, so a stroke of 1.5 u is 1.125 pixels wide and
  // one of 3 u is 2.25.
  const double u = 0.75 * p;
  for (int i = 0; i < 15; ++i) {
    ASSERT_EQ(first[i].kind, Monitor_Piece::Kind::Pline) << i;
    ASSERT_EQ(first[i].points.size(), 2u) << i;
    EXPECT_NEAR(first[i].start_widths[0], (i < 12 ? 1.5 : 3) * u, 1e-9) << i;
    EXPECT_NEAR(first[i].end_widths[1], (i < 12 ? 1.5 : 3) * u, 1e-9) << i;
    if (i < 12) {
      EXPECT_EQ(first[i].colour, kYellow) << i;
    }
  }
  EXPECT_EQ(first[14].colour, kBrown);
  // The brown stroke starts at the badge's origin: right of the cursor by 25 u and the pick box.
  const GcGePoint3d origin = first[14].points[0];
  // A lower bound, since the pick box adds a distance that is not worked out here.
  EXPECT_GE(origin.x - cursor.x, 25 * u - 1e-9);
  EXPECT_NEAR(origin.y, cursor.y, 1e-9);
  EXPECT_NEAR(first[0].points[0].x - origin.x, -16.25 * u, 1e-9);
  EXPECT_NEAR(first[0].points[1].y - origin.y, 13 * u, 1e-9);

  const Monitor_Piece& text = first[15];
  EXPECT_EQ(text.kind, Monitor_Piece::Kind::Text);
  EXPECT_EQ(text.text, L"复制");
  EXPECT_EQ(text.colour, kGreen);
  EXPECT_NEAR(text.size, 21.6 * p, 1e-9);
  EXPECT_EQ(text.font, L"kovrin_en.shx");
  EXPECT_EQ(text.big_font, L"kovrin_hz.shx");
  EXPECT_NEAR(text.points[0].x, origin.x + 16 * u, 1e-9);
  // 10.8 pixels is half the text height of 21.6.
  EXPECT_NEAR(text.points[0].y, origin.y - 10.8 * p, 1e-9);

  // A second draw one unit further on: the two blinking strokes must have swapped cyan and green.
  const std::vector<Monitor_Piece> second = Drawn_At(GcGePoint3d(101, 50, 0));
  for (const auto* drawn : {&first, &second}) {
    EXPECT_NE((*drawn)[12].colour, (*drawn)[13].colour);
    for (int i : {12, 13}) EXPECT_TRUE((*drawn)[i].colour == kCyan || (*drawn)[i].colour == kGreen);
  }
  EXPECT_EQ(second[12].colour, first[13].colour);
  EXPECT_EQ(second[13].colour, first[12].colour);
}

TEST_F(Input_Monitor_Test, TheScaleTextFollowsTheCursorBelowRight) {
  G_Cursor_Text_On = true;
  G_Cursor_Text = L"150%";
  const std::vector<Monitor_Piece> drawn = Drawn_At(GcGePoint3d(10, 20, 0));
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].text, L"150%");
  EXPECT_EQ(drawn[0].colour, kGreen);
  EXPECT_NEAR(drawn[0].points[0].x, 10 + 10.8 * p, 1e-9);
  EXPECT_NEAR(drawn[0].points[0].y, 20 - 10.8 * p, 1e-9);
}

TEST_F(Input_Monitor_Test, TheOutlineSpansOneHundredPixelsAndTurnsWithTheFrame) {
  G_Outline_Preview_On = true;
  // A 200 x 100 frame as four segments.
  G_Frame_Outline = {{0, 0}, {200, 0}, {200, 0}, {200, 100}, {200, 100}, {0, 100}, {0, 100}, {0, 0}};
  const GcGePoint3d cursor(1000, 1000, 0);
  struct Case {
    int turn;
    double width, height;  // of what is drawn, in pixels
  };
  // The longer side is fitted to 100 pixels, so 200 x 100 becomes 100 x 50; turns 1 and 2 both
  // stand it upright.
  for (const Case& c : {Case{0, 100, 50}, Case{1, 50, 100}, Case{2, 50, 100}}) {
    G_Frame_Turn = c.turn;
    const std::vector<Monitor_Piece> drawn = Drawn_At(cursor);
    // The eight outline points are taken in pairs, which gives four separate segments.
    ASSERT_EQ(drawn.size(), 4u) << c.turn;
    double min_x = 1e300, max_x = -1e300, min_y = 1e300, max_y = -1e300;
    for (const Monitor_Piece& segment : drawn) {
      ASSERT_EQ(segment.kind, Monitor_Piece::Kind::Polyline);
      for (const GcGePoint3d& q : segment.points) {
        min_x = std::min(min_x, q.x), max_x = std::max(max_x, q.x);
        min_y = std::min(min_y, q.y), max_y = std::max(max_y, q.y);
      }
    }
    EXPECT_NEAR((max_x - min_x) / p, c.width, 1e-6) << c.turn;
    EXPECT_NEAR((max_y - min_y) / p, c.height, 1e-6) << c.turn;
  }
}

TEST_F(Input_Monitor_Test, NothingIsDrawnWithoutAScreenHeight) {
  // Every decoration is switched on and the outline has a segment, so the empty result comes from
  // the pixel size of zero.
  G_Badge_On = G_Cursor_Text_On = G_Outline_Preview_On = true;
  G_Frame_Outline = {{0, 0}, {10, 10}};
  gcad_host::Set_Screen_Size(1600, 0);
  EXPECT_EQ(Get_Pixel_Size(), 0);
  EXPECT_TRUE(Drawn_At(GcGePoint3d(0, 0, 0)).empty());
}

TEST_F(Input_Monitor_Test, AClickAtAPromptMovesTheCursorThereFirst) {
  G_Cursor_Text_On = true;
  G_Cursor_Text = L"100%";
  std::vector<win::Script_Line> script;
  std::wstring error;
  ASSERT_TRUE(win::Parse_Script(L"@point 30 40\n", script, error)) << error;
  win::Script_Load(script);
  gds_point picked = {0, 0, 0};
  // The prompt takes its point from the script and the test never moves the cursor itself, so text
  // drawn beside 30, 40 shows that the prompt did.
  ASSERT_EQ(gcedGetPoint(nullptr, L"点: ", picked), RTNORM);
  ASSERT_EQ(points->Drawn().size(), 1u);
  EXPECT_NEAR(points->Drawn()[0].points[0].x, 30 + 10.8 * p, 1e-9);
  EXPECT_NEAR(points->Drawn()[0].points[0].y, 40 - 10.8 * p, 1e-9);
}

}  // namespace
