// Cutting paper paths into the dashes of a pattern.
#include "gcad/plot/host/dash_pattern.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gcad/plot/number_encoder.h"

namespace gcad_plot {
namespace {

// Checks how Dash_Path cuts a path into the dashes, gaps and dots of a pattern. The result is
// flattened into a string of moves, lines, arcs and closes at two decimals, so that whole paths
// compare at once. An arc shows only its end point there, so the arc test reads sweeps and start
// angles from the steps themselves.
std::string Text(const Path& path) {
  std::string out;
  for (const Path_Step& s : path.Steps()) {
    if (!out.empty()) out += ' ';
    const std::string xy = Encode_Number(s.to.x, 2) + "," + Encode_Number(s.to.y, 2);
    if (s.kind == Path_Step::Kind::Move)
      out += "M" + xy;
    else if (s.kind == Path_Step::Kind::Line)
      out += "L" + xy;
    else if (s.kind == Path_Step::Kind::Arc)
      out += "A" + xy;
    else
      out += "Z";
  }
  return out;
}

const Clip_Rect kPage{0, 0, 200, 200};

TEST(Dash_Path, DashesGapsAndDotsFollowThePatternAlongLinesAndCorners) {
  struct Case {
    const char* what;
    Dash_Pattern pattern;
    Path path;
    std::string want;
  } cases[] = {
      {"dash and gap", {{4, -2}}, Path().Move_To({0, 10}).Line_To({13, 10}), "M0,10 L4,10 M6,10 L10,10 M12,10 L13,10"},
      {"a dot is a figure of no length",
       {{4, -1, 0, -1}},
       Path().Move_To({0, 0}).Line_To({10, 0}),
       "M0,0 L4,0 M5,0 L5,0 M6,0 L10,0"},
      {"a dash runs round a corner",
       {{4, -2}},
       Path().Move_To({0, 0}).Line_To({3, 0}).Line_To({3, 5}),
       "M0,0 L3,0 L3,1 M3,3 L3,5"},
      {"a closed triangle comes back to its start",
       {{3, -1}},
       Path().Move_To({0, 0}).Line_To({4, 0}).Line_To({4, 4}).Close(),
       "M0,0 L3,0 M4,0 L4,3 M4,4 L1.88,1.88 M1.17,1.17 L0,0"},
      {"each figure starts the pattern afresh",
       {{4, -2}},
       Path().Move_To({0, 0}).Line_To({5, 0}).Move_To({0, 5}).Line_To({5, 5}),
       "M0,0 L4,0 M0,5 L4,5"},
      {"without a gap the path stays whole", {{4}}, Path().Move_To({0, 0}).Line_To({50, 0}), "M0,0 L50,0"},
      {"a pattern shorter than the pen stays whole",
       {{0.04, -0.04}},
       Path().Move_To({0, 0}).Line_To({50, 0}),
       "M0,0 L50,0"},
  };
  // In the triangle the third dash starts 8 along, at the corner (4,4), and ends 3 down the
  // closing side at 4 - 3 * 0.7071 = 1.88. The closing side is cut like a drawn one, so no Z is
  // left.
  for (const Case& c : cases) EXPECT_EQ(Text(Dash_Path(c.path, c.pattern, kPage)), c.want) << c.what;
}

TEST(Dash_Path, ArcsAreCutIntoArcsOfTheDashLengths) {
  // A half circle of radius 10 (length 31.42) with dashes of 10 and gaps of 5: dashes at 0-10, 15-25, 30-31.42.
  const Path arc = Path().Move_To({10, 0}).Arc({0, 0}, 10, 0, M_PI);
  const Path dashed = Dash_Path(arc, Dash_Pattern{{10, -5}}, kPage);
  std::vector<double> sweeps;
  for (const Path_Step& s : dashed.Steps())
    if (s.kind == Path_Step::Kind::Arc) sweeps.push_back(s.sweep * 10);
  ASSERT_EQ(sweeps.size(), 3u) << Text(dashed);
  EXPECT_NEAR(sweeps[0], 10, 1e-9);
  EXPECT_NEAR(sweeps[1], 10, 1e-9);
  EXPECT_NEAR(sweeps[2], 10 * M_PI - 30, 1e-9);
  // The steps run Move, Arc, Move, Arc, so index 3 is the second dash's arc; 15 along a radius of
  // 10 is 1.5 radians.
  EXPECT_NEAR(dashed.Steps()[3].start_angle, 1.5, 1e-9) << "the second dash starts 15 along";
}

TEST(Dash_Path, AVeryLongLineIsCutOnlyWhereThePageIsAndKeepsItsPhaseThere) {
  // A line from far left to far right: the dashes on the page lie where the whole line's pattern puts them.
  const Path line = Path().Move_To({-1e6, 100}).Line_To({1e6, 100});
  const Path dashed = Dash_Path(line, Dash_Pattern{{4, -2}}, kPage);
  ASSERT_FALSE(dashed.Empty());
  EXPECT_LT(dashed.Steps().size(), 200u) << "only the dashes near the page are made";
  for (const Path_Step& s : dashed.Steps()) {
    if (s.kind != Path_Step::Kind::Move) continue;
    const double phase = std::fmod(s.to.x + 1e6, 6);
    // Rounding can put a dash start just under a multiple of 6, where fmod gives nearly 6 instead
    // of 0, so both ends pass. Starts at x of -1 or less are off the page and may have any phase.
    EXPECT_TRUE(std::fabs(phase) < 1e-6 || std::fabs(phase - 6) < 1e-6 || s.to.x <= -1 + 1e-9) << s.to.x;
  }
  // A pattern so fine the path would need millions of pieces on the page stays whole.
  Dash_Pattern fine;
  for (int i = 0; i < 1000; ++i) fine.elements.insert(fine.elements.end(), {0.0001, -0.0001});
  const Path diagonal = Path().Move_To({0, 0}).Line_To({200, 200});
  // The 2000 elements repeat every 0.2, so a diagonal of 282.8 would need about 1.4 million
  // dashes; the two steps left are the Move and the Line.
  EXPECT_EQ(Dash_Path(diagonal, fine, kPage).Steps().size(), 2u);
}

}  // namespace
}  // namespace gcad_plot
