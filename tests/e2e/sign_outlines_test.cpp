// Signature outlines built from picked curves, through gcadhost: one generated drawing holds every case side by
// side, and the test module's outline command picks each case with a window.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/run_host.h"
#include "support/dxf_builder.h"
#include "support/temp_folder.h"

namespace {

using e2e::Run_Host;
using test_support::Temp_Folder;

// Each case lies in its own window; the windows are picked in this order.
struct Case {
  std::string name;
  // Opposite corners of the pick window, in drawing units.
  double x0, y0, x1, y1;
};

// Some neighbouring windows share an edge, such as x = 3050, so each case's curves must stay clear
// of its window's borders. Tests look their transcript up by name, and a name missing here gives
// an empty block.
const std::vector<Case> kCases = {
    {"rectangle", -50, -50, 50, 50},      {"rings", 950, -50, 1050, 50},       {"two shapes", 1950, -50, 2050, 50},
    {"loose lines", 2950, -50, 3050, 50}, {"square", 3050, -50, 3150, 50},     {"overlap", 3950, -50, 4050, 50},
    {"apart", 4050, -50, 4150, 50},       {"narrow gap", 4950, -50, 5050, 50}, {"wide gap", 5050, -50, 5150, 50},
    {"large", 5950, -50, 6400, 150},      {"open", 6950, -50, 7150, 50},
};

// The coordinates must agree with the windows in kCases: a curve moved out of its window drops out
// of its case.
std::string Make_Drawing() {
  test_support::Dxf_Builder d;
  d.Section("ENTITIES");
  const auto circle = [&d](double x, double y, double r) { d.Entity("CIRCLE").Point(10, x, y, 0).Pair(40, r); };
  d.Rectangle(0, 0, 10, 5);
  // Radii 10 and 4 give the hole 0.4 of the outer width.
  circle(1000, 0, 10);
  circle(1000, 0, 4);
  d.Rectangle(2000, 0, 2020, 10);
  circle(2005, 5, 3);
  d.Rectangle(2030, 0, 2040, 10);
  // A square of loose lines whose bottom side is two overlapping pieces, and the same square as a polyline.
  d.Line(3000, 0, 3006, 0);
  d.Line(3004, 0, 3010, 0);
  d.Line(3010, 0, 3010, 10);
  d.Line(3010, 10, 3000, 10);
  d.Line(3000, 10, 3000, 0);
  d.Rectangle(3100, 0, 3110, 10);
  // These two lines share x 4004 to 4006, while the next pair leaves a gap of 2 between 4104 and
  // 4106.
  d.Line(4000, 0, 4006, 0);
  d.Line(4004, 0, 4010, 0);
  d.Line(4100, 0, 4104, 0);
  d.Line(4106, 0, 4110, 0);
  // Squares of lines open at one corner: by 0.5 (shortest side 9.5) and by 3 (shortest side 7).
  d.Line(5000, 0, 5010, 0);
  d.Line(5010, 0, 5010, 10);
  d.Line(5010, 10, 5000, 10);
  d.Line(5000, 10, 5000, 0.5);
  d.Line(5100, 0, 5110, 0);
  d.Line(5110, 0, 5110, 10);
  d.Line(5110, 10, 5100, 10);
  d.Line(5100, 10, 5100, 3);
  // Width plus height is 400 here, already above the 200 that smaller outlines are enlarged to.
  d.Rectangle(6000, 0, 6300, 100);
  d.Lwpolyline({{7100, 0}, {7120, 0}, {7120, 20}}, false);
  // A quarter circle from (7010, 0) to (7000, 10), so its ends do not meet.
  d.Entity("ARC").Point(10, 7000, 0, 0).Pair(40, 10).Pair(50, 0).Pair(51, 90);
  return d.End_Section().Eof();
}

// The host runs once for the whole suite, and the tests only read the stored transcript, so they
// do not depend on each other's order.
class Sign_Outlines : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Temp_Folder* work = new Temp_Folder();
    const std::string drawing = work->path() + "/outlines.dxf";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the host opens it.
    std::ofstream(drawing) << Make_Drawing();
    std::string script;
    // The empty line after each window ends the selection.
    for (const Case& c : kCases)
      script += "KVT_OUTLINE\n@window " + std::to_string(c.x0) + " " + std::to_string(c.y0) + " " +
                std::to_string(c.x1) + " " + std::to_string(c.y1) + "\n\n";
    run_ = new e2e::Host_Run(
        Run_Host({"--prefix", work->path() + "/prefix", "--load", MODULE_2023, "--load", TEST_HOOKS, drawing}, script));
    // The transcript of each command, from its name to the next one.
    const std::string& out = run_->out;
    // The newline in the search text matches the command's echo but not its result line, where a
    // space follows the name.
    std::size_t at = out.find("KVT_OUTLINE\n");
    for (const Case& c : kCases) {
      const std::size_t next = out.find("KVT_OUTLINE\n", at + 1);
      blocks_[c.name] = out.substr(at, next == std::string::npos ? std::string::npos : next - at);
      at = next;
      // A transcript that ends early leaves the remaining cases without a block, so their line
      // checks see an empty list.
      if (at == std::string::npos) break;
    }
    delete work;
  }
  static void TearDownTestSuite() { delete run_; }
  // A fatal failure here keeps the test body from running, so a failed host run is reported with
  // its output in place of misleading mismatches.
  void SetUp() override { ASSERT_EQ(run_->exit_code, 0) << run_->err << run_->out; }

  // The lines of a case that start with the prefix.
  static std::vector<std::string> Lines(const std::string& name, const std::string& prefix) {
    std::vector<std::string> lines;
    std::istringstream in(blocks_[name]);
    for (std::string line; std::getline(in, line);)
      if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
  }
  static std::string Block(const std::string& name) { return blocks_[name]; }

  static e2e::Host_Run* run_;
  static std::map<std::string, std::string> blocks_;
};

e2e::Host_Run* Sign_Outlines::run_ = nullptr;
std::map<std::string, std::string> Sign_Outlines::blocks_;

// Kind, point count, closed, then the box of an outline line.
struct Shape {
  // A line without any numbers leaves kind at -1, which is neither an outer outline (1) nor a hole
  // (0).
  int kind = -1, count = 0, closed = 0;
  double cx = 0, cy = 0, w = 0, h = 0;
};
Shape Parse(const std::string& line) {
  Shape s;
  // The line must start with "KVT_SHAPE " including the space; substr throws if it is shorter than
  // that.
  std::istringstream in(line.substr(std::string("KVT_SHAPE ").size()));
  in >> s.kind >> s.count >> s.closed >> s.cx >> s.cy >> s.w >> s.h;
  return s;
}

// Width plus height is brought to 200: 10 + 5 = 15 gives a factor of 13.333, hence 133.333 x
// 66.6667. The trailing space in "KVT_OUTLINE " keeps the echoed command out of the lines.
TEST_F(Sign_Outlines, AClosedRectangleIsEnlargedToTwoHundredAndCentred) {
  EXPECT_EQ(Lines("rectangle", "KVT_OUTLINE "), std::vector<std::string>{"KVT_OUTLINE 1 133.333 66.6667 1"});
  EXPECT_EQ(Lines("rectangle", "KVT_SHAPE"), std::vector<std::string>{"KVT_SHAPE 1 5 1 0 0 133.333 66.6667"});
  EXPECT_EQ(Lines("large", "KVT_OUTLINE "), std::vector<std::string>{"KVT_OUTLINE 1 300 100 1"});
  EXPECT_EQ(Lines("large", "KVT_SHAPE"), std::vector<std::string>{"KVT_SHAPE 1 5 1 0 0 300 100"});
}

TEST_F(Sign_Outlines, LoopsInsideLoopsAreHolesOfTheirOuterOutline) {
  const auto rings = Lines("rings", "KVT_SHAPE");
  ASSERT_EQ(rings.size(), 2u) << Block("rings");
  const Shape outer = Parse(rings[0]), inner = Parse(rings[1]);
  EXPECT_EQ(outer.kind, 1);
  EXPECT_EQ(inner.kind, 0);
  EXPECT_EQ(outer.closed + inner.closed, 2);
  EXPECT_NEAR(outer.cx, 0, 0.1);
  EXPECT_NEAR(inner.w / outer.w, 0.4, 0.01);
  // Two shapes side by side: each is an outer outline, the circle a hole of the first.
  const auto two = Lines("two shapes", "KVT_SHAPE");
  // The order matters: the first rectangle, its hole, then the second rectangle.
  ASSERT_EQ(two.size(), 3u) << Block("two shapes");
  EXPECT_EQ(Parse(two[0]).kind, 1);
  EXPECT_EQ(Parse(two[1]).kind, 0);
  EXPECT_EQ(Parse(two[2]).kind, 1);
  // The box spans both shapes, 40 x 10, so the factor is 200 / 50 = 4; the last number counts all
  // three loops.
  EXPECT_EQ(Lines("two shapes", "KVT_OUTLINE "), std::vector<std::string>{"KVT_OUTLINE 1 160 40 3"});
}

// The two bottom pieces become one line, so five lines turn into four, and the 10 x 10 square
// grows to 100 x 100.
TEST_F(Sign_Outlines, LooseLinesMakeTheLoopAClosedPolylineMakes) {
  EXPECT_NE(Block("loose lines").find("\n签名图形中原来的5条直线被合并为4条直线\n"), std::string::npos)
      << Block("loose lines");
  EXPECT_EQ(Lines("loose lines", "KVT_SHAPE"), std::vector<std::string>{"KVT_SHAPE 1 5 1 0 0 100 100"});
  EXPECT_EQ(Lines("loose lines", "KVT_SHAPE"), Lines("square", "KVT_SHAPE"));
}

TEST_F(Sign_Outlines, OnlyTouchingCollinearLinesAreMerged) {
  EXPECT_NE(Block("overlap").find("\n签名图形中原来的2条直线被合并为1条直线\n"), std::string::npos) << Block("overlap");
  EXPECT_EQ(Block("apart").find("被合并为"), std::string::npos) << Block("apart");
}

// The narrow gap of 0.5 is under 9.5 / 5 = 1.9 and closes to the full square; the wide gap of 3
// exceeds 7 / 5 = 1.4 and stays open.
TEST_F(Sign_Outlines, AGapNarrowerThanAFifthOfTheShortestSegmentIsClosed) {
  EXPECT_EQ(Lines("narrow gap", "KVT_OUTLINE "), std::vector<std::string>{"KVT_OUTLINE 1 100 100 1"});
  EXPECT_EQ(Lines("narrow gap", "KVT_SHAPE"), std::vector<std::string>{"KVT_SHAPE 1 5 1 0 0 100 100"});
  EXPECT_EQ(Lines("wide gap", "KVT_OUTLINE "), std::vector<std::string>{"KVT_OUTLINE 0 0 0 0"});
}

TEST_F(Sign_Outlines, OpenCurvesAloneAddNothingAndSaySo) {
  // Merging does not help "overlap": its single remaining line is still open.
  for (const char* name : {"open", "overlap", "apart", "wide gap"}) {
    EXPECT_NE(Block(name).find("\n签名边线不封闭或签名边线不在X-Y平面内!\n"), std::string::npos) << name << Block(name);
    EXPECT_EQ(Lines(name, "KVT_OUTLINE "), std::vector<std::string>{"KVT_OUTLINE 0 0 0 0"}) << name;
  }
}

TEST_F(Sign_Outlines, TheHostsGlobalToleranceIsLeftAlone) {
  // Comparing the whole list also requires exactly one tolerance line per case, including those
  // that add no outline.
  for (const Case& c : kCases)
    EXPECT_EQ(Lines(c.name, "KVT_TOL"), std::vector<std::string>{"KVT_TOL 1e-10 1e-10"}) << c.name;
}

}  // namespace
