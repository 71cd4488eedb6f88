// Compiled shape files: the header, index and definitions read with their lengths checked, each code of a
// definition drawn as the format says, and the stand-in's own ltypeshp.shx.
#include "gcad/shx_shape_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gcad/ltypeshp_file.h"
#include "gcad/shx_shape_outline.h"
#include "support/pdf_check.h"
#include "support/temp_folder.h"

namespace gcad_host {
namespace {

// Taking unsigned codes lets bytes above 127, such as 0xFE, be written as they are, and pushing
// them one by one keeps the zeros that a string literal would end at.
std::string Bytes(std::initializer_list<unsigned> codes) {
  std::string out;
  for (unsigned c : codes) out.push_back(static_cast<char>(c));
  return out;
}

// A figure as text: its start, then each segment's end with its bulge when it has one.
std::string Text_Of(const Shx_Outline& outline) {
  std::string out;
  auto number = [](double v) {
    char s[32];
    // Four significant digits hide rounding noise, so a quarter arc's bulge, tan(22.5°) =
    // 0.41421..., prints as 0.4142. Anything nearer to zero than 5e-5 prints as a plain 0, so a
    // residue like -1e-17 cannot make a figure's text differ.
    std::snprintf(s, sizeof s, "%.4g", std::fabs(v) < 5e-5 ? 0.0 : v);
    return std::string(s);
  };
  for (const Shx_Figure& f : outline.figures) {
    if (!out.empty()) out += " | ";
    out += number(f.x) + "," + number(f.y);
    for (const Shx_Segment& s : f.segments) {
      out += " " + number(s.x) + "," + number(s.y);
      if (s.bulge != 0) out += "b" + number(s.bulge);
    }
  }
  return out;
}

// Each case is drawn as the sole shape of a file and compared as text. In the first, 0x23 has
// length 2 and direction 3, which is (0.5, 1) per unit, so the pen goes from 2,1 to 3,3: a length
// measures the longer component, not the slanted line. In the clockwise arc, 0x82 has its high bit
// set, starts at octant 0 and covers 2 octants; with radius 2 the centre is at -2,0, the end at
// -2,-2, and the bulge is negative.
TEST(Shx_Shape_File, EachCodeOfADefinitionDrawsAsTheFormatSays) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string figures;
    bool vertical = false;
  } cases[] = {
      {"vectors: length in the high nibble, one of 16 directions in the low", Bytes({0x10, 0x12, 0x23, 0x18, 0x1D, 0}),
       "0,0 1,0 2,1 3,3 2,3 2.5,2"},
      {"pen up (2) ends a figure, pen down (1) starts one", Bytes({0x10, 2, 0x14, 1, 0x10, 0}), "0,0 1,0 | 1,1 2,1"},
      {"3 divides and 4 multiplies the lengths, in turn", Bytes({4, 4, 0x10, 3, 8, 0x14, 0}), "0,0 4,0 4,0.5"},
      {"5 pushes the place, 6 pops back to it without a line", Bytes({5, 0x20, 6, 0x24, 0}), "0,0 2,0 | 0,0 0,2"},
      {"8 is one displacement of two signed bytes", Bytes({8, 3, 0xFE, 0}), "0,0 3,-2"},
      {"9 displacements up to 0,0", Bytes({9, 1, 1, 2, 0, 0, 0, 0x14, 0}), "0,0 1,1 3,1 3,2"},
      {"10: a whole circle of radius 1 from octant 4, in two halves", Bytes({10, 1, 0x40, 0}), "0,0 2,0b1 0,0b1"},
      {"10: two octants clockwise from octant 0, radius 2", Bytes({10, 2, 0x82, 0}), "0,0 -2,-2b-0.4142"},
      {"11: 56/256 past octant 1 to 56/256 past octant 2, radius 3", Bytes({11, 56, 56, 0, 3, 0x12, 0}),
       "0,0 -2.24,0.5031b0.1989"},
      {"12: a bulge arc of two signed bytes and a bulge of 127ths", Bytes({12, 0, 4, 127, 0}), "0,0 0,4b1"},
      {"13: bulge arcs up to 0,0", Bytes({13, 4, 0, 127, 0, 4, 0, 0, 0, 0}), "0,0 4,0b1 4,4"},
      {"14: the next command draws only in vertical text", Bytes({14, 0x14, 0x10, 0}), "0,0 1,0"},
      {"14 in vertical text", Bytes({14, 0x14, 0x10, 0}), "0,0 0,1 1,1", true},
      {"0 ends the shape", Bytes({0x10, 0, 0x14, 0}), "0,0 1,0"},
  };
  for (const Case& c : cases) {
    Shx_Shape_File file;
    file.shapes.push_back({1, "ONE", c.bytes});
    Shx_Outline outline;
    std::string error;
    // The assertion leaves the test at the first definition that fails to draw, since its outline
    // would be no use to the comparison below, while a wrong figure lets the other cases run.
    ASSERT_TRUE(Shx_Shape_Outline(file, file.shapes[0], c.vertical, outline, error)) << c.what << ": " << error;
    EXPECT_EQ(Text_Of(outline), c.figures) << c.what;
  }
  // 7 draws another shape of the file from the pen's place, and the shape goes on from where it ended.
  Shx_Shape_File file;
  // OUTER goes to 1,0, then 7 with the number 2 runs INNER, whose 0x20 adds two units to reach
  // 3,0. INNER's own 0 ends INNER alone, so OUTER still draws its 0x14 up to 3,1, all in one
  // figure.
  file.shapes = {{1, "OUTER", Bytes({0x10, 7, 2, 0x14, 0})}, {2, "INNER", Bytes({0x20, 0})}};
  Shx_Outline outline;
  std::string error;
  ASSERT_TRUE(Shx_Shape_Outline(file, file.shapes[0], false, outline, error)) << error;
  EXPECT_EQ(Text_Of(outline), "0,0 1,0 3,0 3,1");
}

// In the first case 9 reads the pair 1,1 and then finds a 0 with no second byte to complete the
// next pair. In the third, shape 1 draws itself, so the nesting limit is what ends the recursion.
// The whole message is compared, so rewording one in the reader means changing it here.
TEST(Shx_Shape_File, ADefinitionThatRunsOutOrNamesWhatIsNotThereIsRefused) {
  struct Case {
    std::string bytes;
    const char* error;
  } cases[] = {
      {Bytes({9, 1, 1, 0}), "shape 1 ends inside a command"},
      {Bytes({7, 9, 0}), "shape 1 draws subshape 9, which the file lacks"},
      {Bytes({7, 1, 0}), "subshapes nest deeper than 16"},
      {Bytes({6, 0}), "shape 1 pops a place it did not push"},
      {Bytes({3, 0, 0}), "shape 1 scales by 0"},
  };
  for (const Case& c : cases) {
    Shx_Shape_File file;
    file.shapes.push_back({1, "ONE", c.bytes});
    Shx_Outline outline;
    std::string error;
    EXPECT_FALSE(Shx_Shape_Outline(file, file.shapes[0], false, outline, error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(Shx_Shape_File, TheFileIsReadWithItsCountsAndLengthsCheckedAgainstTheBytesLeft) {
  // The shapes are handed over as 7 then 3, yet the bytes must hold 3 first. Each length is 4
  // because it counts the name, the name's closing zero and the two bytes of the definition.
  const std::string good = Shx_Shape_File_Bytes({{7, "B", Bytes({0x10, 0})}, {3, "A", Bytes({0x14, 0})}});
  // Header, lowest and highest number, count, index of (number, length) in number order, the definitions, EOF.
  EXPECT_EQ(good, std::string("AutoCAD-86 shapes 1.0\r\n\x1a") + Bytes({3, 0, 7, 0, 2, 0, 3, 0, 4, 0, 7, 0, 4, 0}) +
                      std::string("A\0", 2) + Bytes({0x14, 0}) + std::string("B\0", 2) + Bytes({0x10, 0}) + "EOF");
  Shx_Shape_File file;
  std::string error;
  ASSERT_TRUE(Read_Shx_Shape_File(good, file, error)) << error;
  ASSERT_EQ(file.shapes.size(), 2u);
  EXPECT_EQ(file.Find(7)->name, "B");
  EXPECT_EQ(file.Find("a")->number, 3) << "names compare without case";
  struct Case {
    std::string bytes;
    const char* error;
  } cases[] = {
      {"AutoCAD-86 unifont 1.0\r\n\x1a" + good.substr(24),
       "not a shape file (its header is not \"AutoCAD-86 shapes 1.0\")"},
      {good.substr(0, 27), "the file ends inside its header"},
      {good.substr(0, 34), "its index of 2 shapes is longer than the file"},
      {good.substr(0, good.size() - 4), "shape 7 is longer than the bytes left"},
      {std::string(kShxShapesHeader) + Bytes({1, 0, 1, 0, 1, 0, 1, 0, 2, 0}) + "AB", "shape 1 has no end to its name"},
      {std::string(kShxShapesHeader) + Bytes({1, 0, 1, 0, 1, 0, 1, 0, 3, 0}) + std::string("A\0\x10", 3),
       "shape 1 does not end in 0"},
  };
  // The cuts follow from the layout. The header text takes 24 bytes and the three counts 6, so 27
  // bytes stop inside the counts, and 34 leave room for one of the two 4-byte index entries.
  // Dropping the last 4 bytes removes "EOF" and the final 0 of shape 7, which makes its stated
  // length one too long.
  for (const Case& c : cases) {
    EXPECT_FALSE(Read_Shx_Shape_File(c.bytes, file, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

TEST(Shx_Shape_File, TheStandInsLtypeshpHoldsTheShapesItsLinetypesName) {
  Shx_Shape_File file;
  std::string error;
  ASSERT_TRUE(Read_Shx_Shape_File(Linetype_Shape_File_Bytes(), file, error)) << error;
  const std::pair<const char*, const char*> expected[] = {
      {"TRACK1", "0,-1 0,1"},       {"ZIG", "0,0 1,1 2,0"},        {"BOX", "0,-1 2,-1 2,1 0,1 0,-1"},
      {"CIRC1", "0,0 2,0b1 0,0b1"}, {"BAT", "0,0 0,1 2,1b-1 2,0"},
  };
  // Numbers run from 130 upward in the order of the table above, so a new shape must be put at the
  // matching place there.
  int number = 130;
  for (const auto& [name, figures] : expected) {
    const Shx_Shape* shape = file.Find(name);
    ASSERT_NE(shape, nullptr) << name;
    EXPECT_EQ(shape->number, number++) << name;
    Shx_Outline outline;
    ASSERT_TRUE(Shx_Shape_Outline(file, *shape, false, outline, error)) << error;
    EXPECT_EQ(Text_Of(outline), figures) << name;
  }
}

// Each figure of a shape: where it starts and ends and the box it fills, as ezdxf's shape-file reader draws it.
const char* kEzdxfShapes = R"(
import sys
from ezdxf import shapefile
shapes = shapefile.readfile(sys.argv[1])
for number in sorted(shapes.shapes):
    drawn = shapes.render_shape(number)
    for figure in (drawn.sub_paths() if drawn.has_sub_paths else [drawn]):
        points = list(figure.flattening(0.0001))
        xs, ys = [p.x for p in points], [p.y for p in points]
        print('%d %.2f,%.2f %.2f,%.2f [%.2f %.2f %.2f %.2f]' % (number, points[0].x, points[0].y, points[-1].x,
              points[-1].y, min(xs) + 0, max(xs) + 0, min(ys) + 0, max(ys) + 0))
)";

// Both sides print a line per figure with the shape's number, the figure's start and end, and its
// box, and the two texts must be equal. The script goes through the shapes in number order, so the
// shapes read here must come in that order too. It needs /usr/bin/python3 with ezdxf installed.
TEST(Shx_Shape_File, AnIndependentReaderDrawsTheStandInsLtypeshpAsWeDo) {
  test_support::Temp_Folder work;
  const std::string file = work / "ltypeshp.shx", script = work / "shapes.py";
  test_support::Write_File(file, Linetype_Shape_File_Bytes());
  test_support::Write_File(script, kEzdxfShapes);
  Shx_Shape_File shapes;
  std::string error;
  ASSERT_TRUE(Read_Shx_Shape_File(Linetype_Shape_File_Bytes(), shapes, error)) << error;
  std::string ours;
  for (const Shx_Shape& shape : shapes.shapes) {
    Shx_Outline outline;
    ASSERT_TRUE(Shx_Shape_Outline(shapes, shape, false, outline, error)) << error;
    for (const Shx_Figure& f : outline.figures) {
      // The box starts as the start point alone, so the loops below need only add the points after
      // it.
      double x = f.x, y = f.y, x0 = x, x1 = x, y0 = y, y1 = y;
      for (const Shx_Segment& s : f.segments) {
        // The arc's points, a thousandth of its angle apart, for its box.
        const double sweep = 4 * std::atan(s.bulge), chord = std::hypot(s.x - x, s.y - y);
        // Stepping starts at 1 because the segment's start is in the box already. A straight
        // segment adds its end again at each step, which changes nothing.
        for (int k = 1; k <= 1000; ++k) {
          double px = s.x, py = s.y;
          if (s.bulge != 0) {
            // A chord is 2r·sin(sweep/2) long, so a bulge of 1, with a sweep of π, over a chord of
            // 2 gives a radius of 1.
            const double radius = chord / (2 * std::sin(std::fabs(sweep) / 2));
            // The direction from the arc's start to its centre: the chord's direction turned by
            // 90° less half the sweep, to the left when the arc runs counterclockwise. For a half
            // circle the turn is 0 and the centre lies on the chord.
            const double middle =
                std::atan2(s.y - y, s.x - x) + (sweep > 0 ? 1 : -1) * (M_PI / 2 - std::fabs(sweep) / 2);
            const double cx = x + radius * std::cos(middle), cy = y + radius * std::sin(middle);
            // From 0,0 to 2,0 with bulge 1 the centre is 1,0 and the angle runs from π to 2π,
            // passing 1,-1, so the box reaches below both ends.
            const double a = std::atan2(y - cy, x - cx) + sweep * k / 1000;
            px = cx + radius * std::cos(a), py = cy + radius * std::sin(a);
          }
          x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
        }
        // The next segment starts at the stored end, not at the last computed point, so rounding
        // does not add up along the figure. This must come after the loop, which measures the arc
        // from the old x and y.
        x = s.x, y = s.y;
      }
      // Rounded as printed, a rounded -0 taken as 0.
      auto r = [](double v) { return std::round(v * 100) / 100 + 0.0; };
      char line[160];
      std::snprintf(line, sizeof line, "%d %.2f,%.2f %.2f,%.2f [%.2f %.2f %.2f %.2f]\n", shape.number, r(f.x), r(f.y),
                    r(x), r(y), r(x0), r(x1), r(y0), r(y1));
      ours += line;
    }
  }
  // Python's error output is joined to its normal output, so a missing module or a crash shows up
  // in the failed comparison.
  EXPECT_EQ(test_support::Command_Output("/usr/bin/python3 '" + script + "' '" + file + "' 2>&1"), ours);
}

}  // namespace
}  // namespace gcad_host
