// Texts plot where their extents say, with their control codes drawn as the symbols and lines they stand for.
#include <gtest/gtest.h>

#include "sheet_fixture.h"
#include "win/unicode.h"

namespace gcad_plot::test {
namespace {

class Plotted_Text_Test : public Sheet_Test {
 protected:
  // The columns of the page that hold ink between two heights (mm), as first and last column in mm.
  static std::pair<double, double> Ink_Span(const Page_Image& page, double y1, double y2) {
    int first = -1, last = -1;
    for (int x = 0; x < page.Width(); ++x)
      for (int y = page.Row(y2); y <= page.Row(y1); ++y)
        if (page.Dark(x, y)) {
          if (first < 0) first = x;
          last = x;
          break;
        }
    const double mm = 25.4 / page.dpi;
    return {first * mm, (last + 1) * mm};
  }
};

TEST_F(Plotted_Text_Test, ACentredTextPlotsCentredOnItsAlignmentPointAndAsWideAsItsExtents) {
  for (const wchar_t* words : {L"HHHHHH", L"楼梯详图"}) {
    auto* text = new GcDbText(GcGePoint3d(0, 0, 0), words, GcDbObjectId(), 5);
    ASSERT_EQ(text->setHorizontalMode(GcDb::kTextCenter), Gcad::eOk);
    (void)text->setAlignmentPoint(GcGePoint3d(50, 50, 0));
    GcDbExtents box;
    ASSERT_EQ(text->getGeomExtents(box), Gcad::eOk);
    const double width = box.maxPoint().x - box.minPoint().x;
    const GcDbObjectId id = Add(text);
    const Page_Image page = Plot(L"png", 0, 0, 100, 100, 100, 100, 400);
    const auto [left, right] = Ink_Span(page, 48, 57);
    const std::string what = win::Wide_To_Utf8(words);
    EXPECT_NEAR((left + right) / 2, 50, 0.01 * width) << what << ": ink from " << left << " to " << right;
    // The ink lies within the advance of the characters, less only their side bearings.
    EXPECT_LE(right - left, width * 1.01) << what;
    EXPECT_GE(right - left, width * 0.85) << what;
    GcDbEntity* e = nullptr;
    ASSERT_EQ(gcdbOpenObject(e, id, GcDb::kForWrite), Gcad::eOk);
    ASSERT_EQ(e->erase(), Gcad::eOk);
    e->close();
  }
}

TEST_F(Plotted_Text_Test, ControlCodesPlotAsTheirSymbolsAndLines) {
  struct Case {
    const wchar_t* written;
    const char* plotted;
    int rules;  // underlines and overlines drawn
  } cases[] = {{L"%%c8@150", "\u23008@150", 0}, {L"90%%d", "90\u00B0", 0},
               {L"%%p0.000", "\u00B10.000", 0}, {L"%%uTITLE%%u 1:50", "TITLE 1:50", 1},
               {L"%%oA%%o%%uB", "AB", 2},       {L"100%%%", "100%", 0},
               {L"%%065BC", "ABC", 0}};
  for (const Case& c : cases) {
    const GcDbObjectId id = Add(new GcDbText(GcGePoint3d(10, 50, 0), c.written, GcDbObjectId(), 5));
    const auto lines = Record(0, 0, 100, 100, 100, 100);
    const auto texts = With(lines, "text");
    ASSERT_EQ(texts.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_EQ(texts[0].substr(texts[0].find('|') + 1), c.plotted) << win::Wide_To_Utf8(c.written);
    EXPECT_EQ(Count(lines, "stroke"), c.rules) << win::Wide_To_Utf8(c.written);
    GcDbEntity* e = nullptr;
    ASSERT_EQ(gcdbOpenObject(e, id, GcDb::kForWrite), Gcad::eOk);
    ASSERT_EQ(e->erase(), Gcad::eOk);
    e->close();
  }
}

TEST_F(Plotted_Text_Test, MultilineTextTakesTheSymbolCodesToo) {
  auto* m = new GcDbMText();
  (void)m->setContents(L"%%c8@150\\P45%%d");
  (void)m->setTextHeight(5);
  (void)m->setLocation(GcGePoint3d(10, 80, 0));
  Add(m);
  std::vector<std::string> plotted;
  for (const std::string& l : With(Record(0, 0, 100, 100, 100, 100), "text"))
    plotted.push_back(l.substr(l.find('|') + 1));
  EXPECT_EQ(plotted, (std::vector<std::string>{"\u23008@150", "45\u00B0"}));
}

TEST_F(Plotted_Text_Test, ARebarMarkPlotsADiameterSignNoPercentSignsAndAnUnderlineUnderIt) {
  // "%%c8@150" measures as "⌀8@150": six characters of the SHX model, 0.75 x 5 each.
  auto* mark = new GcDbText(GcGePoint3d(10, 50, 0), L"%%u%%c8@150", GcDbObjectId(), 5);
  GcDbExtents box;
  ASSERT_EQ(mark->getGeomExtents(box), Gcad::eOk);
  EXPECT_NEAR(box.maxPoint().x - box.minPoint().x, 6 * 0.75 * 5, 1e-9);
  Add(mark);
  const Page_Image page = Plot(L"png", 0, 0, 100, 100, 100, 100, 300);
  // The diameter sign's cell (the first 3.75 mm) holds ink; nothing lies past the six characters.
  const auto [left, right] = Ink_Span(page, 50.5, 55);
  EXPECT_LT(left, 10 + 3.75 / 2) << "the diameter sign";
  EXPECT_LE(right, 10 + 6 * 3.75 + 0.2) << "no letters of the code";
  // The underline: 1 mm below the baseline, along the whole mark.
  const auto [u_left, u_right] = Ink_Span(page, 48.7, 49.3);
  EXPECT_NEAR(u_left, 10, 0.3);
  EXPECT_NEAR(u_right, 10 + 6 * 3.75, 0.3);
}

}  // namespace
}  // namespace gcad_plot::test
