// Texts as their glyphs' outlines on paper: the capitals as high as the text, the run as wide as the drawing
// laid it out, turned with the text, every contour closed and within the tolerance of the face's curves.
#include "gcad/plot/text_outlines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace gcad_plot {
namespace {

struct Box {
  double left = std::numeric_limits<double>::max(), bottom = left;
  double right = -left, top = -left;
};

Box Box_Of(const Path& path) {
  Box b;
  for (const Path_Step& s : path.Steps()) {
    b.left = std::min(b.left, s.to.x), b.right = std::max(b.right, s.to.x);
    b.bottom = std::min(b.bottom, s.to.y), b.top = std::max(b.top, s.to.y);
  }
  return b;
}

Path Outlines(const Text_Item& text, double tolerance = 0.025) {
  Path path;
  std::wstring reason;
  EXPECT_TRUE(Text_Outlines(text, tolerance, path, reason)) << reason.size();
  return path;
}

TEST(Text_Outlines, A_Capital_Stands_As_High_As_The_Text_On_Its_Baseline) {
  const Path h = Outlines({{20, 30}, 10, 0, 1, L"arial", L"H"});
  ASSERT_FALSE(h.Empty());
  const Box b = Box_Of(h);
  EXPECT_NEAR(b.bottom, 30, 0.05);
  EXPECT_NEAR(b.top, 40, 0.05);
  // The stems stand a little inside the glyph's advance from the text's start.
  EXPECT_GT(b.left, 20);
  EXPECT_LT(b.left, 22);
  // Only lines, and every figure that is opened is closed.
  int opened = 0, closed = 0;
  for (const Path_Step& s : h.Steps()) {
    EXPECT_NE(s.kind, Path_Step::Kind::Arc);
    opened += s.kind == Path_Step::Kind::Move;
    closed += s.kind == Path_Step::Kind::Close;
  }
  EXPECT_EQ(opened, closed);
  EXPECT_GE(opened, 1);
}

TEST(Text_Outlines, The_Run_Takes_The_Drawings_Width_And_Turns_With_The_Text) {
  const Path wide = Outlines({{0, 0}, 5, 0, 1, L"arial", L"HH", 40});
  EXPECT_NEAR(Box_Of(wide).right, 40, 3);  // the last stem ends its glyph's side bearing before the advance
  EXPECT_GT(Box_Of(wide).right, 36);
  // A quarter turn: the run goes up the page from its start, the capitals reach to the left.
  const Path up = Outlines({{100, 100}, 5, 3.14159265358979323846 / 2, 1, L"arial", L"HH", 40});
  const Box b = Box_Of(up);
  EXPECT_NEAR(b.right, 100, 0.05);
  EXPECT_NEAR(b.left, 95, 0.05);
  EXPECT_GT(b.top, 136);
  EXPECT_LT(b.top, 140.01);
  EXPECT_GT(b.bottom, 100);
}

TEST(Text_Outlines, A_Chinese_Text_Has_Its_Glyphs_And_A_Blank_One_None) {
  const Path chinese = Outlines({{0, 0}, 3.5, 0, 1, L"txt.shx", L"图框"});
  ASSERT_FALSE(chinese.Empty());
  const Box b = Box_Of(chinese);
  // Two square glyphs of about an em each, standing a little below the baseline.
  EXPECT_GT(b.right - b.left, 6);
  EXPECT_GT(b.top, 3.5);
  EXPECT_LT(b.bottom, 0.5);
  EXPECT_TRUE(Outlines({{0, 0}, 3.5, 0, 1, L"arial", L"   "}).Empty());
}

double Distance_To_Segment(Paper_Point p, Paper_Point a, Paper_Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
  const double t = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0;
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// The curves are cut finer for a finer tolerance, and the coarse cut stays within its tolerance of the curve:
// every point of the fine cut (all on the curve) lies that close to the coarse outline.
TEST(Text_Outlines, Curves_Are_Cut_Within_The_Tolerance) {
  const Text_Item o{{0, 0}, 50, 0, 1, L"arial", L"O"};
  const Path coarse = Outlines(o, 0.5), fine = Outlines(o, 0.01);
  EXPECT_GT(fine.Steps().size(), 2 * coarse.Steps().size());
  for (const Path_Step& f : fine.Steps()) {
    double nearest = std::numeric_limits<double>::max();
    const std::vector<Path_Step>& steps = coarse.Steps();
    for (std::size_t k = 1; k < steps.size(); ++k)
      if (steps[k].kind == Path_Step::Kind::Line)
        nearest = std::min(nearest, Distance_To_Segment(f.to, steps[k - 1].to, steps[k].to));
    EXPECT_LT(nearest, 0.5 + 0.01);
  }
}

TEST(Text_Outlines, The_Layout_Names_The_Face_And_Its_Size) {
  Text_Layout layout;
  std::wstring reason;
  ASSERT_TRUE(Lay_Out_Text({{0, 0}, 7.3, 0, 0.8, L"Arial", L"Plan"}, layout, reason));
  EXPECT_EQ(layout.family, "DejaVu Sans");
  EXPECT_GT(layout.em_mm, 7.3);  // the em is larger than the capitals
  EXPECT_LT(layout.em_mm, 7.3 * 1.5);
  EXPECT_DOUBLE_EQ(layout.across, 0.8);
  ASSERT_TRUE(Lay_Out_Text({{0, 0}, 3.5, 0, 1, L"hztxt.shx", L"设计"}, layout, reason));
  EXPECT_EQ(layout.family, "WenQuanYi Micro Hei");
}

}  // namespace
}  // namespace gcad_plot
