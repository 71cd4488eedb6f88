/*
 * Checks the arithmetic of placing a frame: rounding its scale, finding a scale and position that
 * cover a set of points, and turning its preview. The scale functions take their choices from the
 * global G_BPlot_Cfg, so tests that change it hold a Settings_Scope. The fitting tests cut an
 * L-shaped area into rectangles and pass these, with the points, to the search. The last tests
 * cover the preview entity, whose class has to be registered before an object can be made through
 * its descriptor.
 */
#include "tools/frame_placing.h"

#include <gtest/gtest.h>

#include "core/bplot_cfg.h"
#include "core/neighbour_services.h"
#include "foundations/entity_classes.h"
#include "gcad/gi/gcgi.h"
#include "tools/frame_fitting.h"

namespace {

// Copies the settings when it is made and puts them back when it goes out of scope, also when a
// failed ASSERT leaves the test early.
struct Settings_Scope {
  BPlot_Cfg kept = G_BPlot_Cfg;
  ~Settings_Scope() { G_BPlot_Cfg = kept; }
};

TEST(Scale_Modulus, DecadesRoundingAndTexts) {
  Settings_Scope scope;
  // From 1 up the decade is the power of ten at or below the value, so 250000 gives 100000. Below
  // 1 it is the next power above, so 0.035 gives 0.1 and 0.1 itself gives 1. Values under 0.0001
  // fall back to 1.
  struct Decade {
    double value, decade;
  } decades[] = {{0.1, 1}, {10, 10}, {0.00009, 1}, {0.35, 1}, {0.035, 0.1}, {0.0035, 0.01}, {250000, 100000}};
  for (const Decade& d : decades) EXPECT_DOUBLE_EQ(Decade_Of(d.value), d.decade) << d.value;

  // The scale is divided by its decade, the fraction is rounded to whole steps, and the result is
  // multiplied by the decade again. Choice 8 takes the typed step: 0.37 / 0.03 + 0.5 gives 12
  // steps, hence 2.36.
  struct Snap {
    int mode, modulus, typed;
    double scale, want;
  } snaps[] = {
      {0, 3, 0, 2.37, 2.35},     // 5 %: 0.37 / 0.05 + 0.5 gives 7 steps
      {0, 3, 0, 0.0237, 0.025},  // decade 0.1: 0.237 becomes 0.25
      {0, 7, 0, 2.99, 3.0},      // 25 %: four steps reach the next whole number, its cap
      {2, 3, 0, 2.02, 2.05},     // the fit way rounds up
      {0, 1, 0, 2.37, 2.37},     // any scale leaves it
      {0, 8, 3, 2.37, 2.36},     // a typed 3 %
      {0, 3, 0, 0.00005, 0.05},  // below 0.0001: decade 1, rounds to 0 and becomes one step
  };
  for (const Snap& s : snaps) {
    G_BPlot_Cfg.Insert_Mode = s.mode;
    G_BPlot_Cfg.Modulus_Choice = s.modulus;
    G_BPlot_Cfg.Custom_Modulus = s.typed;
    // The function changes its argument in place, so it gets a copy and the case keeps its input
    // for the message.
    double scale = s.scale;
    (void)Snap_Scale_To_Modulus(scale);
    EXPECT_NEAR(scale, s.want, 1e-12) << s.scale << " modulus " << s.modulus;
  }

  // Choice 1 shows one decimal more than a stepped choice, and the next lower decade adds another:
  // 0.35 gives 35.0% or 35%, 0.035 gives 3.50% or 3.5%.
  struct Text {
    int modulus;
    double scale;
    const wchar_t* want;
  } texts[] = {{1, 0.35, L"35.0%"}, {3, 0.35, L"35%"}, {1, 0.035, L"3.50%"}, {3, 0.035, L"3.5%"}};
  for (const Text& t : texts) {
    G_BPlot_Cfg.Modulus_Choice = t.modulus;
    EXPECT_EQ(Format_Scale_Text(t.scale, Decade_Of(t.scale)), CString(t.want)) << t.scale;
  }
}

// The L-shaped drawing area of an A3 frame whose title block notches its bottom-right corner.
const std::vector<GcGePoint2d> kL_Area = {{-185, 138.5}, {200, 138.5},   {200, -88.5}, {90, -88.5},
                                          {90, -138.5},  {-185, -138.5}, {-185, 138.5}};

TEST(Frame_Fitting, TheAreaIsCutIntoRectanglesTurnedWithTheFrame) {
  const Strip_Rectangles strips = Strips_Of_Area(kL_Area, 0);
  // The cut runs upright at x = 90, where the notch begins: the left piece has the full height,
  // the right one starts at y = -88.5. Lower and Upper belong together by index.
  ASSERT_EQ(strips.Lower.size(), 2u);
  EXPECT_EQ(strips.Lower[0], GcGePoint2d(-185, -138.5));
  EXPECT_EQ(strips.Upper[0], GcGePoint2d(90, 138.5));
  EXPECT_EQ(strips.Lower[1], GcGePoint2d(90, -88.5));
  EXPECT_EQ(strips.Upper[1], GcGePoint2d(200, 138.5));
  // A quarter turn takes (x, y) to (-y, x). The left piece's corner (-185, -138.5) lands at
  // (138.5, -185), so the lower and upper corners are picked anew from the turned rectangle.
  const Strip_Rectangles turned = Strips_Of_Area(kL_Area, 1);
  EXPECT_EQ(turned.Lower[0], GcGePoint2d(-138.5, -185));
  EXPECT_EQ(turned.Upper[0], GcGePoint2d(138.5, 90));
}

TEST(Frame_Fitting, ThinningStartsAt3000Points) {
  // A grid 60 points wide with spacing 1 and no point twice, so a smaller count cannot come from
  // dropping duplicates alone.
  auto cloud = [](std::size_t count) {
    std::vector<GcGePoint2d> points;
    for (std::size_t i = 0; i < count; ++i)
      points.emplace_back(static_cast<double>(i % 60), static_cast<double>(i / 60));
    return points;
  };
  std::vector<GcGePoint2d> below = cloud(2999);
  Thin_Outline_Points(below);
  EXPECT_EQ(below.size(), 2999u);
  std::vector<GcGePoint2d> thinned = cloud(3000);
  Thin_Outline_Points(thinned);
  EXPECT_LT(thinned.size(), 3000u);
  EXPECT_GT(thinned.size(), 0u);
}

TEST(Frame_Fitting, AShiftedFrameFitsAnLShapedGroupSmallerThanTheCentredOne) {
  Settings_Scope scope;
  G_BPlot_Cfg.Modulus_Choice = 1;
  const Strip_Rectangles strips = Strips_Of_Area(kL_Area, 0);
  const GcGePoint2d centre(7.5, 0);  // the middle of the area's box
  // Objects shaped like the area, the notch filled in part: they reach into it near its left edge.
  std::vector<GcGePoint2d> points = {{-185, -138.5}, {200, 138.5}, {-185, 138.5}, {200, -60}, {100, -138.5}};
  const GcGePoint2d target(7.5, 0);
  double centred = 1;
  // At scale 1 the centred frame misses (100, -138.5), which lies in the notch 10 to the right of
  // its edge at x = 90. Without a shift it has to grow; a shifted one can do with less.
  ASSERT_TRUE(Search_Fit_Scale(centred, 10000, strips, points, centre, target));
  double estimate = 1;
  GcGePoint2d moved = target;
  Fit_Frame_Around_Points(estimate, strips, points, centre, moved);
  EXPECT_LT(estimate, centred);
  // The shift goes in fiftieths of the area's box, which is 385 wide (-185 to 200) and 277 high,
  // so in steps of 7.7 and 5.54. The offset found must be a whole number of them.
  const double dx = 385.0 / 50, dy = 277.0 / 50;
  const double steps_x = (moved.x - target.x) / dx, steps_y = (moved.y - target.y) / dy;
  EXPECT_NEAR(steps_x, std::round(steps_x), 1e-9);
  EXPECT_NEAR(steps_y, std::round(steps_y), 1e-9);
  EXPECT_FALSE(moved == target);

  // Nothing to cover them: estimate and target stay.
  double kept = 1;
  GcGePoint2d same = target;
  Fit_Frame_Around_Points(kept, Strip_Rectangles{}, points, centre, same);
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(same, target);
}

TEST(Outline_Entity, RegisteredOnceAsTheFrameMarkersAre) {
  Register_Outline_Class();
  GcRxClass* first = My_PLine::desc();
  ASSERT_NE(first, nullptr);
  // A second call must keep the descriptor of the first, as the class pointer may already be in
  // use.
  Register_Outline_Class();
  EXPECT_EQ(My_PLine::desc(), first);
  EXPECT_EQ(std::wstring(first->dxfName()), L"My_PLine");
  EXPECT_EQ(std::wstring(first->appName()), std::wstring(kClassAppName));
  EXPECT_EQ(first->proxyFlags(), 3071);
  auto* made = static_cast<My_PLine*>(first->create());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Mode, 0);
  // The caller owns what create returns, and it goes before its class is deleted below.
  delete made;
  Delete_Outline_Class();
}

// The turned corner sets keep the order bottom-left, bottom-right, top-right, top-left.
TEST(Outline_Entity, TurnedCornersStartAtTheTurnedBottomLeft) {
  const GcGePoint2d corners[4] = {{-200, -100}, {200, -100}, {200, 100}, {-200, 100}};
  const My_PLine preview(0, {{-200, -100}, {200, -100}}, corners);
  // Turning the first corner (-200, -100) gives (100, -200), the bottom right of the turned box.
  // The set is therefore reordered to begin at (-100, -200), while outline points keep their
  // places: (200, -100) becomes (100, 200).
  EXPECT_EQ(preview.Corner_Sets[1][0], GcGePoint2d(-100, -200));
  EXPECT_EQ(preview.Corner_Sets[1][2], GcGePoint2d(100, 200));
  EXPECT_EQ(preview.Corner_Sets[2][0], GcGePoint2d(-100, -200));
  EXPECT_EQ(preview.Corner_Sets[2][2], GcGePoint2d(100, 200));
  EXPECT_EQ(preview.Outlines[1][1], GcGePoint2d(100, 200));
}

}  // namespace
