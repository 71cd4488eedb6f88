// Annotations drawn from their own data: a LEADER's line and its arrowhead sized by its dimension style, a
// MULTILEADER's leader, landing and its text or block, an ARC_DIMENSION from its block or its data, a
// TOLERANCE's frame boxes, texts and symbols.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "dxf/drawing_files.h"
#include "gcad/db/gcdb_arc_dimension.h"
#include "gcad/db/gcdb_leader.h"
#include "gcad/db/gcdb_multileader.h"
#include "gcad/db/gcdb_tolerance.h"
#include "sheet_fixture.h"
#include "support/pdf_check.h"
#include "win/unicode.h"

namespace gcad_plot::test {
namespace {

using G = GcDbGroup;
constexpr double kQuarter = 1.5707963267948966;

void Point(GcDbGroups& g, int code, double x, double y, double z = 0) {
  g.push_back(G::Real(code, x));
  g.push_back(G::Real(code + 10, y));
  g.push_back(G::Real(code + 20, z));
}

class Annotation_Kinds_Test : public Sheet_Test {
 protected:
  void Add_Dimension_Style(const wchar_t* name, const GcDbGroups& values) {
    GcDbDimStyleTable* table = nullptr;
    ASSERT_EQ(db_.getDimStyleTable(table, GcDb::kForWrite), Gcad::eOk);
    auto* record = new GcDbDimStyleTableRecord();
    GcDbGroups groups = {G::Text(100, L"AcDbSymbolTableRecord"), G::Text(100, L"AcDbDimStyleTableRecord"),
                         G::Text(2, name), G::Int(70, 0)};
    groups.insert(groups.end(), values.begin(), values.end());
    record->dxfInGroups(groups);
    ASSERT_EQ(table->add(record), Gcad::eOk);
    record->close();
    table->close();
  }
  static std::string Text_Of(const std::string& line) { return line.substr(line.find('|') + 1); }
};

TEST_F(Annotation_Kinds_Test, ALeaderPlotsItsLineAndAnArrowheadSizedByItsDimensionStyle) {
  // DIMASZ 2 at DIMSCALE 1.5: an arrow 3 long, a third as wide.
  Add_Dimension_Style(L"ARROWS", {G::Real(40, 1.5), G::Real(41, 2)});
  auto leader = [](std::vector<std::pair<double, double>> points, int arrow) {
    GcDbGroups g = {G::Text(100, L"AcDbLeader"),
                    G::Text(3, L"ARROWS"),
                    G::Int(71, arrow),
                    G::Int(72, 0),
                    G::Int(73, 3),
                    G::Int(76, static_cast<std::int64_t>(points.size()))};
    for (auto [x, y] : points) Point(g, 10, x, y);
    return g;
  };
  Add(Made<GcDbLeader>(leader({{10, 10}, {30, 30}, {40, 30}}, 1)));
  // The entity's own override of DIMASZ (its DSTYLE xdata) wins over the style's: 1 at DIMSCALE 1.5.
  Add(Made<GcDbLeader>(leader({{60, 10}, {90, 10}}, 1),
                       {G::Text(1001, L"ACAD"), G::Text(1000, L"DSTYLE"), G::Text(1002, L"{"), G::Int(1070, 41),
                        G::Real(1040, 1.0), G::Text(1002, L"}")}));
  // Without its arrowhead flag: the line alone.
  Add(Made<GcDbLeader>(leader({{10, 80}, {40, 80}}, 0)));
  const auto lines = Record(0, 0, 100, 100, 100, 100);
  EXPECT_EQ(With(lines, "stroke"),
            (std::vector<std::string>{"stroke M10,10 L30,30 L40,30", "stroke M60,10 L90,10", "stroke M10,80 L40,80"}));
  EXPECT_EQ(With(lines, "fill"), (std::vector<std::string>{"fill nonzero M10,10 L11.77,12.47 L12.47,11.77 Z",
                                                           "fill nonzero M60,10 L61.5,10.25 L61.5,9.75 Z"}));
  for (const wchar_t* driver : {L"png", L"pdf"}) {
    const Page_Image page = Plot(driver, 0, 0, 100, 100, 100, 100, 300);
    EXPECT_TRUE(page.Dark_At(11.4, 11.4)) << "inside the arrowhead, " << driver;
    EXPECT_TRUE(page.Dark_At(61.2, 10.1)) << "inside the overridden one, " << driver;
    EXPECT_TRUE(page.Dark_At(20, 20) && page.Dark_At(35, 30)) << "the line, " << driver;
    EXPECT_FALSE(page.Dark_At(12, 9)) << "beside the arrowhead, " << driver;
  }
}

TEST_F(Annotation_Kinds_Test, ALeaderTakesItsStylesArrowBlockAndRunsAsASplineWhenItsPathSaysSo) {
  // The style's leader arrow (DIMLDRBLK) is a block one unit long pointing along x: a tick across its tip.
  const GcDbObjectId tick = New_Block(L"_TICK");
  Add(new GcDbLine(GcGePoint3d(0, -0.5, 0), GcGePoint3d(0, 0.5, 0)), tick);
  Add_Dimension_Style(L"TICKS", {G::Real(41, 4), G::Text(341, tick.handle().text())});
  GcDbGroups g = {G::Text(100, L"AcDbLeader"), G::Text(3, L"TICKS"), G::Int(71, 1), G::Int(72, 1), G::Int(76, 3)};
  for (auto [x, y] : {std::pair{20.0, 20.0}, {50, 60}, {80, 20}}) Point(g, 10, x, y);
  Add(Made<GcDbLeader>(g));
  const auto strokes = With(Record(0, 0, 100, 100, 100, 100), "stroke");
  ASSERT_EQ(strokes.size(), 2u) << ::testing::PrintToString(strokes);
  // The spline runs from the first vertex through the second to the last, in many pieces.
  EXPECT_EQ(strokes[0].rfind("stroke M20,20 L", 0), 0u) << strokes[0];
  EXPECT_NE(strokes[0].find(" L50,60 "), std::string::npos) << strokes[0];
  EXPECT_EQ(strokes[0].substr(strokes[0].size() - 7), " L80,20") << strokes[0];
  EXPECT_GT(std::count(strokes[0].begin(), strokes[0].end(), 'L'), 10);
  // The tick: 4 long across the tip, turned to point along the curve where it starts.
  EXPECT_EQ(strokes[1], "stroke M18.37,21.16 L21.63,18.84");
}

// A multileader with one leader line from (20,20) to its landing at (48,50), a dogleg of 2 to the right, an
// arrowhead of 2; its content a text or a block.
GcDbGroups Multileader(const std::wstring& text, const std::wstring& block_handle) {
  GcDbGroups g = {G::Text(100, L"AcDbMLeader"), G::Int(270, 2), G::Text(300, L"CONTEXT_DATA{"), G::Real(40, 1)};
  Point(g, 10, 50, 50);
  for (const G& x : {G::Real(41, 2.5), G::Real(140, 2), G::Real(145, 1), G::Int(174, 1), G::Int(175, 1), G::Int(176, 0),
                     G::Int(177, 0), G::Int(290, text.empty() ? 0 : 1)})
    g.push_back(x);
  if (!text.empty()) {
    g.push_back(G::Text(304, text));
    Point(g, 11, 0, 0, 1);
    Point(g, 12, 51, 51.25);
    Point(g, 13, 1, 0);
    for (const G& x : {G::Real(42, 0), G::Real(43, 0), G::Real(44, 0), G::Real(45, 1), G::Int(170, 1),
                       G::Int(90, -1056964608), G::Int(171, 1), G::Int(172, 5)})
      g.push_back(x);
  }
  g.push_back(G::Int(296, block_handle.empty() ? 0 : 1));
  if (!block_handle.empty()) {
    g.push_back(G::Text(341, block_handle));
    Point(g, 14, 0, 0, 1);
    Point(g, 15, 60, 60);
    Point(g, 16, 1.5, 1.5, 1.5);
    g.push_back(G::Real(46, 0));
    g.push_back(G::Int(93, -1056964608));
  }
  Point(g, 110, 0, 0);
  Point(g, 111, 1, 0);
  Point(g, 112, 0, 1);
  g.push_back(G::Int(297, 0));
  g.push_back(G::Text(302, L"LEADER{"));
  g.push_back(G::Int(290, 1));
  g.push_back(G::Int(291, 1));
  Point(g, 10, 48, 50);
  Point(g, 11, 1, 0);
  g.push_back(G::Int(90, 0));
  g.push_back(G::Real(40, 2));
  g.push_back(G::Text(304, L"LEADER_LINE{"));
  Point(g, 10, 20, 20);
  for (const G& x :
       {G::Int(91, 0), G::Int(92, -1056964608), G::Text(305, L"}"), G::Int(271, 0), G::Text(303, L"}"), G::Int(272, 9),
        G::Int(273, 9), G::Text(301, L"}"), G::Int(90, 0), G::Int(170, 1), G::Int(91, -1056964608), G::Int(171, -2),
        G::Int(290, 1), G::Int(291, 1), G::Real(41, 2), G::Real(42, 2), G::Int(172, text.empty() ? 1 : 2)})
    g.push_back(x);
  return g;
}

TEST_F(Annotation_Kinds_Test, AMultileaderPlotsItsLeaderItsLandingAndItsTextOrBlock) {
  const GcDbObjectId id = Add(Made<GcDbMLeader>(Multileader(L"PANEL A", L"")));
  const auto lines = Record(0, 0, 100, 100, 100, 100);
  EXPECT_EQ(With(lines, "stroke"), (std::vector<std::string>{"stroke M20,20 L48,50 L50,50"})) << "leader and dogleg";
  const auto fills = With(lines, "fill");
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].rfind("fill nonzero M20,20 ", 0), 0u) << fills[0];
  const auto texts = With(lines, "text ");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(Text_Of(texts[0]), "PANEL A");
  double x = 0, y = 0;
  ASSERT_EQ(std::sscanf(texts[0].c_str(), "text %lf,%lf", &x, &y), 2);
  EXPECT_NEAR(x, 51, 0.01) << "top left at the text's location";
  EXPECT_NEAR(y, 51.25 - 2.5, 0.01) << texts[0];
  (void)Plot(L"pdf", 0, 0, 100, 100, 100, 100, 72);
  const std::string read = test_support::Command_Output("pdftotext '" + dir_ / "sheet.pdf" + "' -");
  EXPECT_NE(read.find("PANEL A"), std::string::npos) << read;
  Erase(id);
  // With a block as its content: the block at its place and scale.
  const GcDbObjectId block = New_Block(L"TAG");
  Add(new GcDbLine(GcGePoint3d(-2, 0, 0), GcGePoint3d(2, 0, 0)), block);
  Add(Made<GcDbMLeader>(Multileader(L"", block.handle().text())));
  const auto with_block = Record(0, 0, 100, 100, 100, 100);
  EXPECT_EQ(With(with_block, "stroke"),
            (std::vector<std::string>{"stroke M20,20 L48,50 L50,50", "stroke M57,60 L63,60"}));
  EXPECT_EQ(Count(with_block, "text "), 0);
}

// An arc dimension of the quarter arc of radius 20 about (50,50) from 45 to 135 degrees, its dimension arc at
// radius 30, its text above the arc's middle.
GcDbGroups Arc_Dimension(const wchar_t* block) {
  const double c = std::cos(kQuarter / 2) * 20;
  GcDbGroups g = {G::Text(100, L"AcDbDimension"), G::Text(2, block)};
  Point(g, 10, 50, 80);
  Point(g, 11, 50, 82);
  for (const G& x :
       {G::Int(70, 37), G::Int(71, 5), G::Real(42, 31.4159), G::Text(3, L"ARCS"), G::Text(100, L"AcDbArcDimension")})
    g.push_back(x);
  Point(g, 13, 50 + c, 50 + c);
  Point(g, 14, 50 - c, 50 + c);
  Point(g, 15, 50, 50);
  for (const G& x : {G::Int(70, 0), G::Real(40, kQuarter / 2), G::Real(41, kQuarter * 1.5), G::Int(71, 0)})
    g.push_back(x);
  return g;
}

TEST_F(Annotation_Kinds_Test, AnArcDimensionPlotsItsBlockOrWithoutOneItsArcLinesArrowsAndLength) {
  // DIMASZ 2, DIMEXO 1, DIMEXE 1.5, DIMTXT 2.5, two decimals.
  Add_Dimension_Style(L"ARCS", {G::Real(41, 2), G::Real(42, 1), G::Real(44, 1.5), G::Real(140, 2.5), G::Int(271, 2)});
  const GcDbObjectId id = Add(Made<GcDbArcDimension>(Arc_Dimension(L"*D9")));
  const auto lines = Record(0, 0, 100, 100, 100, 100);
  const auto strokes = With(lines, "stroke");
  ASSERT_GE(strokes.size(), 3u);
  EXPECT_EQ(strokes[0], "stroke M64.85,64.85 L72.27,72.27") << "first extension line";
  EXPECT_EQ(strokes[1], "stroke M35.15,64.85 L27.73,72.27") << "second extension line";
  EXPECT_EQ(strokes[2], "stroke M71.21,71.21 A50,50r30s0.7854w1.5708") << "the dimension arc";
  const auto fills = With(lines, "fill");
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(fills[0], "fill nonzero M71.21,71.21 L69.56,72.39 L70.03,72.86 Z") << "arrow at the start, along the arc";
  EXPECT_EQ(fills[1], "fill nonzero M28.79,71.21 L29.97,72.86 L30.44,72.39 Z") << "arrow at the end";
  const auto texts = With(lines, "text ");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(Text_Of(texts[0]), "31.42");
  EXPECT_EQ(strokes.size(), 4u) << "and the arc symbol above the text (the SHX font has no arc character)";
  (void)Plot(L"pdf", 0, 0, 100, 100, 100, 100, 72);
  const std::string read = test_support::Command_Output("pdftotext '" + dir_ / "sheet.pdf" + "' -");
  EXPECT_NE(read.find("31.42"), std::string::npos) << read;
  // With its block in the drawing, the dimension is that block.
  const GcDbObjectId block = New_Block(L"*D9");
  Add(new GcDbLine(GcGePoint3d(1, 2, 0), GcGePoint3d(3, 4, 0)), block);
  EXPECT_EQ(With(Record(0, 0, 100, 100, 100, 100), "stroke"), (std::vector<std::string>{"stroke M1,2 L3,4"}));
  (void)id;
}

TEST_F(Annotation_Kinds_Test, AToleranceFramePlotsItsBoxesTextsAndSymbols) {
  Add_Dimension_Style(L"GDT", {G::Real(140, 2.5)});
  // Position, a diameter zone of 0.05 at maximum material, datum A.
  const wchar_t* content = L"{\\Fgdt;j}%%v{\\Fgdt;n}0.05{\\Fgdt;m}%%vA%%v%%v%%v";
  GcDbGroups g = {G::Text(100, L"AcDbFcf"), G::Text(3, L"GDT")};
  Point(g, 10, 20, 50);
  g.push_back(G::Text(1, content));
  const GcDbObjectId id = Add(Made<GcDbFcf>(g));
  const auto lines = Record(0, 0, 100, 100, 100, 100);
  const auto strokes = With(lines, "stroke");
  // Rows twice the text height about the insertion; the symbol's box square, the others their text and a
  // margin of half the text height either side (SHX advances: 0.75 of the height).
  const std::vector<std::string> boxes = {"stroke M20,47.5 L25,47.5 L25,52.5 L20,52.5 Z",
                                          "stroke M25,47.5 L40,47.5 L40,52.5 L25,52.5 Z",
                                          "stroke M40,47.5 L44.38,47.5 L44.38,52.5 L40,52.5 Z"};
  ASSERT_GE(strokes.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(strokes.begin(), strokes.begin() + 3), boxes);
  // The SHX style has no symbols: position is a circle and a cross, diameter a circle and a stroke, maximum
  // material a circle round an "M".
  EXPECT_EQ(Count(strokes, "stroke M23.25,50 A22.5,50r0.75s0w6.2832"), 1) << "position's circle";
  EXPECT_EQ(Count(strokes, "stroke M21.25,50 L23.75,50"), 1) << "its cross";
  std::vector<std::string> texts;
  for (const auto& t : With(lines, "text ")) texts.push_back(t.substr(0, t.find(' ', 5)) + " " + Text_Of(t));
  EXPECT_EQ(texts, (std::vector<std::string>{"text 28.75,48.75 0.05", "text 36.94,49.25 M", "text 41.25,48.75 A"}));
  Erase(id);
  // In a TrueType style that has the character, concentricity goes through the text path.
  const GcDbObjectId sans = Add_Text_Style(L"SANS", L"DejaVuSans.ttf");
  Add_Dimension_Style(L"GDT_SANS", {G::Real(140, 2.5), G::Text(340, sans.handle().text())});
  GcDbGroups h = {G::Text(100, L"AcDbFcf"), G::Text(3, L"GDT_SANS")};
  Point(h, 10, 20, 50);
  h.push_back(G::Text(1, L"{\\Fgdt;r}%%v0.1%%vB"));
  Add(Made<GcDbFcf>(h));
  const auto sans_lines = Record(0, 0, 100, 100, 100, 100);
  std::vector<std::string> sans_texts;
  for (const auto& t : With(sans_lines, "text ")) sans_texts.push_back(Text_Of(t));
  EXPECT_EQ(sans_texts, (std::vector<std::string>{"\u25CE", "0.1", "B"}));
  EXPECT_EQ(Count(sans_lines, "stroke"), 3) << "the three boxes only";
  (void)Plot(L"pdf", 0, 0, 100, 100, 100, 100, 72);
  const std::string read = test_support::Command_Output("pdftotext '" + dir_ / "sheet.pdf" + "' -");
  for (const char* word : {"\u25CE", "0.1", "B"}) EXPECT_NE(read.find(word), std::string::npos) << word << read;
}

TEST_F(Annotation_Kinds_Test, ThePublicDrawingsToleranceAndMultileaderPlotTheirTexts) {
  std::wstring error;
  auto db =
      gcad_host::Open_Drawing(win::Utf8_To_Wide(std::string(GC_PUBLIC_DXF_DIR) + "/libredwg_example_2007.dxf"), error);
  ASSERT_TRUE(db) << win::Wide_To_Utf8(error);
  plotted_ = db.get();
  // The tolerance at (9682.6, 2086.1): concentricity (in strokes: the style is an SHX one), 1, 2, then 10 below.
  const auto tolerance = Record(9670, 2060, 9730, 2100, 150, 100);
  std::vector<std::string> texts;
  for (const auto& t : With(tolerance, "text ")) texts.push_back(Text_Of(t));
  EXPECT_EQ(texts, (std::vector<std::string>{"1", "2", "10"}));
  EXPECT_GE(Count(tolerance, "stroke"), 4) << "its boxes and its symbol";
  (void)Plot(L"pdf", 9670, 2060, 9730, 2100, 150, 100, 72);
  const std::string read = test_support::Command_Output("pdftotext '" + dir_ / "sheet.pdf" + "' -");
  EXPECT_NE(read.find("10"), std::string::npos) << read;
  // The multileader's two lines of text "xx".
  const auto leader = Record(-2600, 100, -2200, 700, 200, 300);
  std::vector<std::string> leader_texts;
  for (const auto& t : With(leader, "text ")) leader_texts.push_back(Text_Of(t));
  EXPECT_EQ(leader_texts, (std::vector<std::string>{"xx", "xx"}));
}

}  // namespace
}  // namespace gcad_plot::test
