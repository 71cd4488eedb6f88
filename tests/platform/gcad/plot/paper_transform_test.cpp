/*
 * Checks how a plot window in drawing units is placed on a sheet in millimetres, and how a typed
 * scale is read. Requests start from one fitted, centred window on a 420 x 297 sheet, and each
 * case changes only what it is about. The placing cases compare the resulting scale and both
 * window corners, which together also show up a wrong turn or a wrong shift.
 */
#include "gcad/plot/paper_transform.h"

#include <gtest/gtest.h>

namespace gcad_plot {
namespace {

struct Case {
  const char* name;
  Paper_Request request;
  double scale;
  Paper_Point lower_left_to;   // where the window's corner (x1, y1) lands
  Paper_Point upper_right_to;  // and (x2, y2)
};

// Fields not set here keep their defaults, and the cases count on those being fit to paper,
// centred, unrotated and without edges.
Paper_Request Window(double x1, double y1, double x2, double y2) {
  Paper_Request r;
  r.x1 = x1, r.y1 = y1, r.x2 = x2, r.y2 = y2;
  r.paper_width_mm = 420, r.paper_height_mm = 297;
  return r;
}

// The request is taken by value, so the change touches a copy and can be written inside a case
// table.
template <typename F>
Paper_Request With(Paper_Request r, F change) {
  change(r);
  return r;
}

TEST(Paper_Transform, Maps_Windows_To_Paper) {
  // A fit takes the smaller of the two ratios and shares out the slack: a 300 x 297 window gets
  // min(420/300, 297/297) = 1, and the 120 mm left over puts it at x = 60. Unequal edges centre on
  // the printable area: a left edge of 20 gives a centre at 20 + 400/2 = 220, so 100 mm of drawing
  // starts at 170.
  const Case cases[] = {
      {"fit, same shape", Window(0, 0, 42000, 29700), 0.01, {0, 0}, {420, 297}},
      {"corners given in any order", Window(42000, 29700, 0, 0), 0.01, {420, 297}, {0, 0}},
      {"fit, narrower window is centred across", Window(1000, 1000, 1300, 1297), 1, {60, 0}, {360, 297}},
      {"fit within edges",
       With(Window(0, 0, 400, 277),
            [](Paper_Request& r) { r.left_mm = 10, r.right_mm = 10, r.bottom_mm = 10, r.top_mm = 10; }),
       1,
       {10, 10},
       {410, 287}},
      {"unequal edges move the centre",
       With(Window(0, 0, 100, 100), [](Paper_Request& r) { r.left_mm = 20, r.fit = false, r.mm_per_unit = 1; }),
       1,
       {170, 98.5},
       {270, 198.5}},
      {"fixed scale with offset",
       With(Window(0, 0, 1000, 500),
            [](Paper_Request& r) {
              // Uncentred, the offset counts from the printable corner: 3 + 5 = 8 across and 2 + 7
              // = 9 up.
              r.fit = false, r.mm_per_unit = 0.1, r.centred = false, r.offset = {5, 7}, r.left_mm = 3, r.bottom_mm = 2;
            }),
       0.1,
       {8, 9},
       {108, 59}},
      {"rotation 90 turns counter-clockwise",
       With(Window(0, 0, 297, 420), [](Paper_Request& r) { r.rotation = Plot_Rotation::R90; }),
       1,
       {420, 0},
       {0, 297}},
      {"rotation 180",
       With(Window(0, 0, 420, 297), [](Paper_Request& r) { r.rotation = Plot_Rotation::R180; }),
       1,
       {420, 297},
       {0, 0}},
      {"rotation 270",
       With(Window(0, 0, 297, 420), [](Paper_Request& r) { r.rotation = Plot_Rotation::R270; }),
       1,
       {0, 297},
       {420, 0}},
      {"a line (no height) fits by its length", Window(0, 5, 840, 5), 0.5, {0, 148.5}, {420, 148.5}},
  };
  for (const Case& c : cases) {
    Paper_Transform t;
    ASSERT_TRUE(Window_To_Paper(c.request, t).ok()) << c.name;
    EXPECT_NEAR(t.mm_per_unit, c.scale, 1e-12) << c.name;
    // Corners go through in the order the request gave them, so a window given backwards lands its
    // first corner at the upper right.
    const Paper_Point p1 = t.Apply(c.request.x1, c.request.y1), p2 = t.Apply(c.request.x2, c.request.y2);
    EXPECT_NEAR(p1.x, c.lower_left_to.x, 1e-9) << c.name;
    EXPECT_NEAR(p1.y, c.lower_left_to.y, 1e-9) << c.name;
    EXPECT_NEAR(p2.x, c.upper_right_to.x, 1e-9) << c.name;
    EXPECT_NEAR(p2.y, c.upper_right_to.y, 1e-9) << c.name;
  }
}

TEST(Paper_Transform, Refuses_What_Cannot_Be_Placed) {
  const Paper_Request bad[] = {
      Window(5, 5, 5, 5),                                                                     // nothing to fit
      With(Window(0, 0, 1, 1), [](Paper_Request& r) { r.left_mm = 300, r.right_mm = 120; }),  // no printable width
      With(Window(0, 0, 1, 1), [](Paper_Request& r) { r.fit = false, r.mm_per_unit = 0; }),   // no scale
      With(Window(0, 0, 1, 1), [](Paper_Request& r) { r.bottom_mm = -1; }),                   // negative edge
  };
  for (const Paper_Request& r : bad) {
    Paper_Transform t;
    EXPECT_EQ(Window_To_Paper(r, t).code(), Plot_Error::Bad_Argument);
  }
}

TEST(Paper_Transform, Reads_Plot_Scale_Answers) {
  // Paper stands before the separator and drawing after it, so 1=50 is 1/50 = 0.02; 1e400 is
  // beyond a double.
  struct Scale_Case {
    const wchar_t* text;
    bool ok, fit;
    double mm_per_unit;
  } cases[] = {
      {L"F", true, true, 0},        {L"fit", true, true, 0},      {L"1:100", true, false, 0.01},
      {L"1=50", true, false, 0.02}, {L"2:1", true, false, 2},     {L"1:0.55", true, false, 1 / 0.55},
      {L" 1:2 ", true, false, 0.5}, {L"0.25", true, false, 0.25}, {L"1:0", false, false, 0},
      {L"1:-5", false, false, 0},   {L"abc", false, false, 0},    {L"1:1e400", false, false, 0},
      {L"", false, false, 0},       {L"1:", false, false, 0},
  };
  for (const Scale_Case& c : cases) {
    bool fit = false;
    double s = 0;
    EXPECT_EQ(Parse_Plot_Scale(c.text, fit, s), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(fit, c.fit) << c.text;
    // A fit answer carries no scale of its own, so the number is compared only for fixed scales.
    if (!c.fit) {
      EXPECT_NEAR(s, c.mm_per_unit, 1e-12) << c.text;
    }
  }
}

}  // namespace
}  // namespace gcad_plot
