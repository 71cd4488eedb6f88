// Pattern hatches plotted as their pattern lines, cut to the boundary loops by the island style.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "gcad/db/gcdb_fields.h"
#include "gcad/hatch_pattern_files.h"
#include "gcad/host_services.h"
#include "sheet_fixture.h"
#include "win/unicode.h"
#include "win/vfs.h"

namespace gcad_plot::test {
namespace {

struct Family {
  double angle_deg;
  double base_x, base_y, offset_x, offset_y;  // offset as a drawing file keeps it: turned by the angle
  std::vector<double> dashes;
};

// A HATCH record's groups up to its loops, on layer 0 in the plane z = 0: the pattern name, the solid-fill flag
// and the number of loops.
GcDbGroups Hatch_Head(const wchar_t* name, int solid, std::int64_t loops) {
  return {GcDbGroup::Text(100, L"AcDbEntity"),
          GcDbGroup::Text(8, L"0"),
          GcDbGroup::Text(100, L"AcDbHatch"),
          GcDbGroup::Real(10, 0),
          GcDbGroup::Real(20, 0),
          GcDbGroup::Real(30, 0),
          GcDbGroup::Real(210, 0),
          GcDbGroup::Real(220, 0),
          GcDbGroup::Real(230, 1),
          GcDbGroup::Text(2, name),
          GcDbGroup::Int(70, solid),
          GcDbGroup::Int(71, 0),
          GcDbGroup::Int(91, loops)};
}

// A HATCH record as a drawing file holds it: rectangles as polyline loops, then the pattern data.
GcDbHatch* Hatch(const wchar_t* name, const std::vector<std::array<double, 4>>& rectangles, int style,
                 const std::vector<Family>& families, int type = 1, double scale = 1, bool twice = false) {
  GcDbGroups g = Hatch_Head(name, 0, static_cast<std::int64_t>(rectangles.size()));
  for (std::size_t i = 0; i < rectangles.size(); ++i) {
    const auto& r = rectangles[i];
    for (const GcDbGroup& x :
         {GcDbGroup::Int(92, i == 0 ? 3 : 2), GcDbGroup::Int(72, 0), GcDbGroup::Int(73, 1), GcDbGroup::Int(93, 4)})
      g.push_back(x);
    const double xy[4][2] = {{r[0], r[1]}, {r[2], r[1]}, {r[2], r[3]}, {r[0], r[3]}};
    for (const auto& p : xy) {
      g.push_back(GcDbGroup::Real(10, p[0]));
      g.push_back(GcDbGroup::Real(20, p[1]));
    }
    g.push_back(GcDbGroup::Int(97, 0));
  }
  for (const GcDbGroup& x : {GcDbGroup::Int(75, style), GcDbGroup::Int(76, type), GcDbGroup::Real(52, 0),
                             GcDbGroup::Real(41, scale), GcDbGroup::Int(77, twice ? 1 : 0)})
    g.push_back(x);
  // A hatch made in code may carry no pattern lines at all.
  if (!families.empty()) g.push_back(GcDbGroup::Int(78, static_cast<std::int64_t>(families.size())));
  for (const Family& f : families) {
    for (const GcDbGroup& x :
         {GcDbGroup::Real(53, f.angle_deg), GcDbGroup::Real(43, f.base_x), GcDbGroup::Real(44, f.base_y),
          GcDbGroup::Real(45, f.offset_x), GcDbGroup::Real(46, f.offset_y),
          GcDbGroup::Int(79, static_cast<std::int64_t>(f.dashes.size()))})
      g.push_back(x);
    for (double d : f.dashes) g.push_back(GcDbGroup::Real(49, d));
  }
  g.push_back(GcDbGroup::Int(98, 0));
  auto* hatch = new GcDbHatch();
  hatch->dxfInGroups(g);
  return hatch;
}

// ANSI31 at scale 40: lines at 45 degrees 5 units apart. AR-B816 at scale 1: courses 8 apart, joints 8 long
// every 8, shifted 8 from course to course.
const std::vector<Family> kAnsi31 = {{45, 0, 0, -5 / std::sqrt(2.0), 5 / std::sqrt(2.0), {}}};
const std::vector<Family> kArB816 = {{0, 0, 0, 0, 8, {}}, {90, 0, 0, -8, 8, {8, -8}}};

class Hatch_Test : public Sheet_Test {};

TEST_F(Hatch_Test, PatternLinesFillTheOuterLoopAndLeaveTheIslandEmpty) {
  struct Case {
    const wchar_t* name;
    const std::vector<Family>* pattern;
  } cases[] = {{L"ANSI31", &kAnsi31}, {L"AR-B816", &kArB816}};
  for (const Case& c : cases) {
    // Outer 10..90 x 10..90, island 40..60 x 40..60; 1 mm a unit at 100 dpi.
    const GcDbObjectId id = Add(Hatch(c.name, {{10, 10, 90, 90}, {40, 40, 60, 60}}, 0, *c.pattern));
    const Page_Image page = Plot(L"png", 0, 0, 100, 100, 100, 100, 100);
    auto dark_in = [&](double x1, double y1, double x2, double y2) {
      long n = 0;
      for (int x = page.Px(x1); x <= page.Px(x2); ++x)
        for (int y = page.Row(y2); y <= page.Row(y1); ++y) n += page.Dark(x, y);
      return n;
    };
    // The pen is 0.25 mm: keep a millimetre clear of each boundary.
    EXPECT_EQ(dark_in(41, 41, 59, 59), 0) << "inside the island";
    EXPECT_EQ(dark_in(0, 0, 8.5, 100) + dark_in(91.5, 0, 100, 100), 0) << "outside the outer loop";
    // Between the loops, every band of 10 mm holds pattern lines.
    for (double x = 12; x < 85; x += 10) EXPECT_GT(dark_in(x, 12, x + 10, 38), 20) << "below the island at x " << x;
    for (double y = 12; y < 85; y += 10) EXPECT_GT(dark_in(62, y, 88, y + 10), 20) << "right of the island at y " << y;
    GcDbEntity* e = nullptr;
    ASSERT_EQ(gcdbOpenObject(e, id, GcDb::kForWrite), Gcad::eOk);
    ASSERT_EQ(e->erase(), Gcad::eOk);
    e->close();
  }
}

TEST_F(Hatch_Test, TheIslandStyleDecidesWhichNestedAreasAreHatched) {
  // Three nested squares; horizontal lines 2 apart. Normal: alternate areas; outer: the outermost only;
  // ignore: everything inside the outer loop.
  const std::vector<Family> lines = {{0, 0, 1, 0, 2, {}}};
  const std::vector<std::array<double, 4>> loops = {{0, 0, 60, 60}, {10, 10, 50, 50}, {20, 20, 40, 40}};
  struct Case {
    int style;
    double hatched_length;  // along the line y = 31, which crosses all three loops
  } cases[] = {{0, 20 + 20}, {1, 20}, {2, 60}};
  for (const Case& c : cases) {
    const GcDbObjectId id = Add(Hatch(L"USER", loops, c.style, lines));
    double length = 0;
    for (const std::string& l : With(Record(0, 0, 100, 100, 100, 100), "stroke M")) {
      double x1, y1, x2, y2;
      if (std::sscanf(l.c_str(), "stroke M%lf,%lf L%lf,%lf", &x1, &y1, &x2, &y2) == 4 && y1 == 31) length += x2 - x1;
    }
    EXPECT_DOUBLE_EQ(length, c.hatched_length) << "style " << c.style;
    GcDbEntity* e = nullptr;
    ASSERT_EQ(gcdbOpenObject(e, id, GcDb::kForWrite), Gcad::eOk);
    ASSERT_EQ(e->erase(), Gcad::eOk);
    e->close();
  }
}

TEST_F(Hatch_Test, DashedPatternLinesStartTheirDashesAtTheFamilysOrigin) {
  // AR-B816's joints over a rectangle from x 1 to 31: the vertical family at x = 8, 16, 24, its dashes of 8
  // shifted by 8 from one line to the next.
  Add(Hatch(L"AR-B816", {{1, 0, 31, 16}}, 0, kArB816));
  std::vector<std::string> joints;
  for (const std::string& l : With(Record(0, 0, 100, 100, 100, 100), "stroke")) {
    double x1, y1, x2, y2;
    if (std::sscanf(l.c_str(), "stroke M%lf,%lf L%lf,%lf", &x1, &y1, &x2, &y2) == 4 && x1 == x2)
      joints.push_back(l.substr(7));
  }
  std::sort(joints.begin(), joints.end());
  EXPECT_EQ(joints, (std::vector<std::string>{"M16,0 L16,8", "M24,8 L24,16", "M8,8 L8,16"}));
}

// Length of the recorded straight pieces at one angle (degrees, within half a degree).
double Length_At(const std::vector<std::string>& lines, double degrees) {
  double total = 0;
  for (const std::string& l : lines) {
    double x1, y1, x2, y2;
    if (std::sscanf(l.c_str(), "stroke M%lf,%lf L%lf,%lf", &x1, &y1, &x2, &y2) != 4) continue;
    double a = std::atan2(y2 - y1, x2 - x1) * 180 / M_PI;
    if (a < 0) a += 180;
    if (std::fabs(a - degrees) < 0.5) total += std::hypot(x2 - x1, y2 - y1);
  }
  return total;
}

TEST_F(Hatch_Test, AHatchWithoutPatternLinesTakesItsPatternFromTheShippedFileOrItsOwnSpacing) {
  test_support::Use_As_Prefix(dir_);
  const std::wstring support = gcad_host::Install_Folder() + L"\\Support";
  std::filesystem::create_directories(win::To_Host_Path(support));
  std::wstring failed;
  ASSERT_TRUE(gcad_host::Install_Hatch_Pattern_Files(support, failed)) << win::Wide_To_Utf8(failed);
  // 60 x 40 of area. ANSI31 of acadiso.pat at scale 2: lines at 45 degrees 6.35 apart; a user-defined double
  // hatch of spacing 5: lines at 0 and 90 degrees, 5 apart.
  struct Case {
    const wchar_t* name;
    int type;
    double scale;
    bool twice;
    std::vector<std::pair<double, double>> angle_spacing;
  } cases[] = {{L"ANSI31", 1, 2, false, {{45, 0.125 * 25.4 * 2}}}, {L"_USER", 0, 5, true, {{0, 5}, {90, 5}}}};
  for (const Case& c : cases) {
    const GcDbObjectId id = Add(Hatch(c.name, {{10, 10, 70, 50}}, 0, {}, c.type, c.scale, c.twice));
    const auto lines = Record(0, 0, 100, 100, 100, 100);
    for (const auto& [angle, spacing] : c.angle_spacing)
      EXPECT_NEAR(Length_At(lines, angle), 60 * 40 / spacing, 0.05 * 60 * 40 / spacing)
          << win::Wide_To_Utf8(c.name) << " at " << angle;
    GcDbEntity* e = nullptr;
    ASSERT_EQ(gcdbOpenObject(e, id, GcDb::kForWrite), Gcad::eOk);
    ASSERT_EQ(e->erase(), Gcad::eOk);
    e->close();
  }
}

TEST_F(Hatch_Test, AHatchBuiltFromLoopsInCodePlotsAsTheOneReadFromAFile) {
  // A square whose top bends up by a half circle, and beside it an edge loop of a line, an arc, an elliptic
  // arc and a spline: solid fills.
  GcDbGroups g = Hatch_Head(L"SOLID", 1, 2);
  for (const GcDbGroup& x :
       {GcDbGroup::Int(92, 3), GcDbGroup::Int(72, 1), GcDbGroup::Int(73, 1), GcDbGroup::Int(93, 4)})
    g.push_back(x);
  const double square[4][3] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 1}, {0, 10, 0}};
  for (const auto& v : square)
    for (const GcDbGroup& x : {GcDbGroup::Real(10, v[0]), GcDbGroup::Real(20, v[1]), GcDbGroup::Real(42, v[2])})
      g.push_back(x);
  for (const GcDbGroup& x :
       {GcDbGroup::Int(97, 0),    GcDbGroup::Int(92, 1),   GcDbGroup::Int(93, 4),    GcDbGroup::Int(72, 1),
        GcDbGroup::Real(10, 20),  GcDbGroup::Real(20, 0),  GcDbGroup::Real(11, 30),  GcDbGroup::Real(21, 0),
        GcDbGroup::Int(72, 2),    GcDbGroup::Real(10, 30), GcDbGroup::Real(20, 5),   GcDbGroup::Real(40, 5),
        GcDbGroup::Real(50, -90), GcDbGroup::Real(51, 90), GcDbGroup::Int(73, 1),    GcDbGroup::Int(72, 3),
        GcDbGroup::Real(10, 25),  GcDbGroup::Real(20, 10), GcDbGroup::Real(11, 5),   GcDbGroup::Real(21, 0),
        GcDbGroup::Real(40, 0.5), GcDbGroup::Real(50, 0),  GcDbGroup::Real(51, 180), GcDbGroup::Int(73, 1),
        GcDbGroup::Int(72, 4),    GcDbGroup::Int(94, 1),   GcDbGroup::Int(73, 0),    GcDbGroup::Int(74, 0),
        GcDbGroup::Int(95, 4),    GcDbGroup::Int(96, 2),   GcDbGroup::Real(40, 0),   GcDbGroup::Real(40, 0),
        GcDbGroup::Real(40, 1),   GcDbGroup::Real(40, 1),  GcDbGroup::Real(10, 20),  GcDbGroup::Real(20, 10),
        GcDbGroup::Real(10, 20),  GcDbGroup::Real(20, 0),  GcDbGroup::Int(97, 0),    GcDbGroup::Int(75, 0),
        GcDbGroup::Int(76, 1),    GcDbGroup::Int(98, 0)})
    g.push_back(x);
  auto* read = new GcDbHatch();
  read->dxfInGroups(g);
  GcDbObjectId id = Add(read);
  const std::vector<std::string> from_file = Record(0, 0, 100, 100, 100, 100);
  GcDbEntity* e = nullptr;
  ASSERT_EQ(gcdbOpenObject(e, id, GcDb::kForWrite), Gcad::eOk);
  ASSERT_EQ(e->erase(), Gcad::eOk);
  e->close();

  auto* built = new GcDbHatch();
  ASSERT_EQ(built->appendLoop(GcDbHatch::kExternal, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {0, 0, 1, 0}), Gcad::eOk);
  ASSERT_EQ(built->appendLoop(GcDbHatch::kExternal,
                              {GcDbHatchEdge::Line({20, 0}, {30, 0}), GcDbHatchEdge::Arc({30, 5}, 5, -90, 90),
                               GcDbHatchEdge::Ellipse({25, 10}, {5, 0}, 0.5, 0, 180),
                               GcDbHatchEdge::Spline(1, {0, 0, 1, 1}, {{20, 10}, {20, 0}})}),
            Gcad::eOk);
  Add(built);
  const std::vector<std::string> from_code = Record(0, 0, 100, 100, 100, 100);
  EXPECT_FALSE(With(from_file, "fill").empty());
  EXPECT_EQ(from_code, from_file);
}

}  // namespace
}  // namespace gcad_plot::test
