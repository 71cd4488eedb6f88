// Entity kinds drawn from their own data: MLINE from its style's elements, ACAD_TABLE from its block or its
// cells, MESH from its cage, 3DFACE by its visible edges, RAY and XLINE as far as the window reaches.
#include <gtest/gtest.h>

#include <functional>

#include "gcad/db/gcdb_dictionary.h"
#include "gcad/db/gcdb_mesh.h"
#include "gcad/db/gcdb_mline.h"
#include "gcad/db/gcdb_rays.h"
#include "gcad/db/gcdb_styles.h"
#include "gcad/db/gcdb_table.h"
#include "sheet_fixture.h"
#include "support/pdf_check.h"

namespace gcad_plot::test {
namespace {

using G = GcDbGroup;

// An MLINE of two vertices from (x1,y1) to (x2,y2) along x, with the offsets of each element at both.
GcDbGroups Mline_Groups(const wchar_t* style, double x1, double x2, double y,
                        const std::vector<std::vector<double>>& params) {
  // The counts must agree with what follows: 72 gives the two vertices the loop below writes, and
  // 73 the elements, one for each entry of params.
  GcDbGroups g = {G::Text(100, L"AcDbMline"),
                  G::Text(2, style),
                  G::Real(40, 1),
                  G::Int(70, 1),
                  G::Int(71, 1),
                  G::Int(72, 2),
                  G::Int(73, static_cast<std::int64_t>(params.size())),
                  G::Real(10, x1),
                  G::Real(20, y),
                  G::Real(30, 0)};
  for (double x : {x1, x2}) {
    // Position (11), segment direction (12), mitre direction (13).
    const double vectors[3][3] = {{x, y, 0}, {1, 0, 0}, {0, 1, 0}};
    // Group codes step by one from vector to vector and by ten from x to y to z, so the position
    // goes out as 11, 21, 31, the direction as 12, 22, 32 and the mitre as 13, 23, 33.
    for (int k = 0; k < 3; ++k)
      for (int c = 0; c < 3; ++c) g.push_back(G::Real(11 + k + 10 * c, vectors[k][c]));
    for (const auto& p : params) {
      // Each element writes its count of values (74), the values (41) and an empty area fill list
      // (75). The first value is the offset along the mitre; the rest are distances along the
      // segment where the line starts, stops and starts again. The same values go to both
      // vertices, though only the first has a segment after it.
      g.push_back(G::Int(74, static_cast<std::int64_t>(p.size())));
      for (double d : p) g.push_back(G::Real(41, d));
      g.push_back(G::Int(75, 0));
    }
  }
  return g;
}

// Gives the multiline test a way to put its own style in the drawing, since an MLINE names its
// style and takes colours and caps from it.
class Entity_Kinds_Test : public Sheet_Test {
 protected:
  // Adds a multiline style to the drawing's dictionary of them.
  void Add_Mline_Style(const wchar_t* name, GcDbGroups groups) {
    GcDbDictionary* nod = nullptr;
    ASSERT_EQ(db_.getNamedObjectsDictionary(nod, GcDb::kForRead), Gcad::eOk);
    GcDbDictionary* styles = nullptr;
    ASSERT_EQ(nod->getAt(GCDB_MLINESTYLE_DICTIONARY, styles, GcDb::kForWrite), Gcad::eOk);
    nod->close();
    auto* style = new GcDbMlineStyle();
    // The marker and the name go in front of the caller's groups, so a test passes only the flags
    // and elements; groups is taken by value to allow this.
    groups.insert(groups.begin(), {G::Text(100, L"AcDbMlineStyle"), G::Text(2, name)});
    style->dxfInGroups(groups);
    GcDbObjectId id;
    ASSERT_EQ(styles->setAt(name, style, id), Gcad::eOk);
    style->close();
    styles->close();
  }
};

TEST_F(Entity_Kinds_Test, AnMlinePlotsEachElementOfItsStyleWithItsColourCapsAndBreaks) {
  // STANDARD: two lines at offsets 0 and -1 (top justification, scale 1 folded into the offsets).
  Add(Made<GcDbMline>(Mline_Groups(L"Standard", 10, 50, 20, {{0, 0}, {-1, 0}})));
  // A wall style: three elements, the middle one red and broken from 10 to 20; square caps at both ends.
  Add_Mline_Style(L"WALL", {G::Int(70, 16 | 256), G::Int(62, 256), G::Int(71, 3), G::Real(49, 1), G::Int(62, 256),
                            G::Text(6, L"BYLAYER"), G::Real(49, 0), G::Int(62, 1), G::Text(6, L"BYLAYER"),
                            G::Real(49, -1), G::Int(62, 256), G::Text(6, L"BYLAYER")});
  // The middle element's {0, 0, 10, 20} means offset 0, drawn from 0, stopped at 10, drawn again
  // from 20. From x = 10 that leaves 10 to 20 and 30 to 50, with the break between. The outer
  // offsets of 2 and -2 give y = 62 and 58.
  Add(Made<GcDbMline>(Mline_Groups(L"WALL", 10, 50, 60, {{2, 0}, {0, 0, 10, 20}, {-2, 0}})));
  const auto lines = Record(0, 0, 100, 100, 100, 100);
  const auto strokes = With(lines, "stroke");
  const std::vector<std::string> expected = {
      "stroke M10,20 L50,20", "stroke M10,19 L50,19",                           // STANDARD
      "stroke M10,62 L50,62", "stroke M10,60 L20,60", "stroke M30,60 L50,60",   // WALL's elements, the break
      "stroke M10,58 L50,58", "stroke M10,58 L10,62", "stroke M50,58 L50,62"};  // and its square caps
  EXPECT_EQ(strokes, expected);
  EXPECT_EQ(Count(lines, "pen ff0000"), 1) << "the red element";
  // On paper, in PNG and PDF: the break is blank, the lines either side inked.
  for (const wchar_t* driver : {L"png", L"pdf"}) {
    const Page_Image page = Plot(driver, 0, 0, 100, 100, 100, 100, 300);
    EXPECT_TRUE(page.Dark_At(15, 60) && page.Dark_At(40, 60)) << "the middle line, " << driver;
    EXPECT_FALSE(page.Dark_At(25, 60)) << "its break, " << driver;
    // The point (10,61) lies between the elements at 60 and 62, so only the cap can ink it.
    EXPECT_TRUE(page.Dark_At(30, 62) && page.Dark_At(30, 58) && page.Dark_At(10, 61)) << "sides and cap, " << driver;
  }
}

TEST_F(Entity_Kinds_Test, ATableDrawsItsBlockAndWithoutOneItsCellsAndTheirTexts) {
  // Two rows of 10, two columns of 30 and 20; the first row one cell across both columns.
  GcDbGroups cells = {G::Text(100, L"AcDbTable"),
                      G::Int(90, 22),
                      G::Int(91, 2),
                      G::Int(92, 2),
                      G::Real(11, 1),
                      G::Real(21, 0),
                      G::Real(31, 0),
                      G::Real(141, 10),
                      G::Real(141, 10),
                      G::Real(142, 30),
                      G::Real(142, 20)};
  // Text, columns spanned, and whether the cell is merged into another, row by row. The second
  // cell is covered by the title's span and must still be listed to keep the later cells in place.
  const std::vector<std::tuple<const wchar_t*, int, int>> content = {
      {L"Catalogue", 2, 0}, {L"", 1, 1}, {L"A-101", 1, 0}, {L"Plan", 1, 0}};
  for (const auto& [text, across, merged] : content) {
    for (const G& g : {G::Int(171, 1), G::Int(173, merged), G::Int(175, across), G::Int(176, 1), G::Real(140, 4)})
      cells.push_back(g);
    if (*text) cells.push_back(G::Text(1, text));
  }
  // The table names block *T1, which is not in the drawing yet, so the first recording has to
  // build the picture from the cells. The insertion point (20,80) is the top left corner, and rows
  // go down from there.
  GcDbGroups record = {G::Text(100, L"AcDbBlockReference"), G::Text(2, L"*T1"), G::Real(10, 20), G::Real(20, 80),
                       G::Real(30, 0)};
  record.insert(record.end(), cells.begin(), cells.end());
  const GcDbObjectId table = Add(Made<GcDbTable>(record));
  auto texts_of = [](const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const auto& l : With(lines, "text ")) out.push_back(l.substr(l.find('|') + 1));
    return out;
  };
  const auto rebuilt = Record(0, 0, 100, 100, 100, 100);
  EXPECT_EQ(texts_of(rebuilt), (std::vector<std::string>{"Catalogue", "A-101", "Plan"}));
  // The title spans both columns, 30 + 20 = 50 wide, so it runs from x = 20 to 70 and one row of
  // 10 down to y = 70.
  EXPECT_EQ(Count(rebuilt, "stroke M20,80 L70,80 L70,70 L20,70 Z"), 1) << "the title cell across both columns";
  EXPECT_EQ(Count(rebuilt, "stroke M50,70 L70,70 L70,60 L50,60 Z"), 1) << "the last cell";
  // The title stands in the middle of its cell.
  const std::string title = With(rebuilt, "text ")[0];
  double x = 0, y = 0;
  ASSERT_EQ(std::sscanf(title.c_str(), "text %lf,%lf", &x, &y), 2) << title;
  // The row's middle is y = 75 and the text is 4 high, so its baseline is 2 lower. Its start must
  // lie left of the cell's middle, x = 45, for the text to be centred.
  EXPECT_NEAR(y, 75 - 2, 0.5) << title;
  EXPECT_LT(x, 45) << title;
  // PDF: the cells' texts read back.
  (void)Plot(L"pdf", 0, 0, 100, 100, 100, 100, 72);
  const std::string read = test_support::Command_Output("pdftotext '" + dir_ / "sheet.pdf" + "' -");
  for (const char* word : {"Catalogue", "A-101", "Plan"}) EXPECT_NE(read.find(word), std::string::npos) << read;
  // With its block in the drawing, the table is that block.
  const GcDbObjectId block = New_Block(L"*T1");
  Add(new GcDbLine(GcGePoint3d(0, 0, 0), GcGePoint3d(5, -5, 0)), block);
  const auto from_block = Record(0, 0, 100, 100, 100, 100);
  // The block's line from (0,0) to (5,-5) is moved by the insertion point to (20,80) and (25,75).
  // It is the only stroke, so the cells are no longer drawn as well.
  EXPECT_EQ(With(from_block, "stroke"), (std::vector<std::string>{"stroke M20,80 L25,75"}));
  EXPECT_TRUE(texts_of(from_block).empty());
  (void)table;
}

TEST_F(Entity_Kinds_Test, MeshesFacesAndConstructionLinesPlotTheirEdges) {
  struct Case {
    const char* what;
    std::function<GcDbEntity*()> make;
    std::vector<std::string> strokes;
  } cases[] = {
      {"a mesh of one quad without edges: its outline",
       [] {
         GcDbGroups g = {G::Text(100, L"AcDbSubDMesh"), G::Int(71, 2), G::Int(72, 0), G::Int(91, 0), G::Int(92, 4)};
         for (auto [x, y] : {std::pair{10, 10}, {30, 10}, {30, 30}, {10, 30}})
           for (const G& p : {G::Real(10, x), G::Real(20, y), G::Real(30, 0)}) g.push_back(p);
         // The leading 5 only marks where the face list's size (93) goes: one corner count, 4, and
         // the four vertex indices after it.
         for (int n : {5, 4, 0, 1, 2, 3}) g.push_back(n == 5 ? G::Int(93, 5) : G::Int(90, n));
         g.push_back(G::Int(94, 0));
         g.push_back(G::Int(95, 0));
         return Made<GcDbSubDMesh>(g);
       },
       {"stroke M10,10 L30,10 L30,30 L10,30 Z"}},
      {"a mesh with two edges listed: those edges",
       [] {
         GcDbGroups g = {G::Text(100, L"AcDbSubDMesh"), G::Int(71, 2), G::Int(72, 0), G::Int(91, 1), G::Int(92, 3)};
         for (auto [x, y] : {std::pair{10, 10}, {30, 10}, {30, 30}})
           for (const G& p : {G::Real(10, x), G::Real(20, y), G::Real(30, 0)}) g.push_back(p);
         for (int n : {0, 1, 1, 2}) {
           // On the first pass the last group is a coordinate, so the face list and the edge count
           // go in ahead of the first index. Later passes find a 90 last and add only their index,
           // which leaves the edges 0-1 and 1-2. The side 2-0 is not listed and so has no stroke.
           if (g.back().code != 90 && g.back().code != 94) {
             g.push_back(G::Int(93, 4));
             for (int f : {3, 0, 1, 2}) g.push_back(G::Int(90, f));
             g.push_back(G::Int(94, 2));
           }
           g.push_back(G::Int(90, n));
         }
         g.push_back(G::Int(95, 0));
         return Made<GcDbSubDMesh>(g);
       },
       {"stroke M10,10 L30,10", "stroke M30,10 L30,30"}},
      {"a 3DFACE whose third edge is hidden",
       [] {
         GcDbGroups g = {G::Text(100, L"AcDbFace")};
         int i = 0;
         for (auto [x, y] : {std::pair{50, 50}, {70, 50}, {70, 70}, {50, 70}}) {
           for (const G& p : {G::Real(10 + i, x), G::Real(20 + i, y), G::Real(30 + i, 0)}) g.push_back(p);
           ++i;
         }
         // Each bit hides one edge in order, so 4 hides the third, from (70,70) to (50,70); the
         // fourth still closes back to the first corner.
         g.push_back(G::Int(70, 4));
         return Made<GcDbFace>(g);
       },
       {"stroke M50,50 L70,50", "stroke M70,50 L70,70", "stroke M50,70 L50,50"}},
      {"a ray from (40,40) up and right, cut at the window",
       [] {
         // Group 10 holds the start and group 11 the direction; a ray goes one way only, so
         // nothing is drawn back from (40,40) towards the origin.
         return Made<GcDbRay>({G::Text(100, L"AcDbRay"), G::Real(10, 40), G::Real(20, 40), G::Real(30, 0),
                               G::Real(11, 1), G::Real(21, 1), G::Real(31, 0)});
       },
       {"stroke M40,40 L100,100"}},
      {"an xline through (0,20) along x, across the whole window",
       [] {
         return Made<GcDbXline>({G::Text(100, L"AcDbXline"), G::Real(10, 0), G::Real(20, 20), G::Real(30, 0),
                                 G::Real(11, 1), G::Real(21, 0), G::Real(31, 0)});
       },
       {"stroke M0,20 L100,20"}},
  };
  for (const Case& c : cases) {
    const GcDbObjectId id = Add(c.make());
    EXPECT_EQ(With(Record(0, 0, 100, 100, 100, 100), "stroke"), c.strokes) << c.what;
    // Without this the next case's recording would also hold this entity's strokes.
    Erase(id);
  }
}

}  // namespace
}  // namespace gcad_plot::test
