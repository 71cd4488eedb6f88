// Texts as glyphs on paper: each character from a face that holds it, and its outlines for stroke devices.
#include "gcad/plot/font_faces.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace gcad_plot {
namespace {

TEST(Font_Faces, EachCharacterComesFromAFaceThatHoldsItAtItsOwnSize) {
  Text_Item item;
  item.position = {10, 20};
  item.height_mm = 5;
  item.face = L"txt";
  item.text = L"\u2300" L"8国";
  const std::vector<Placed_Run> runs = Place_Text(item);
  // The sign from a face that holds it, the digit and the ideograph from the CJK face at two em sizes.
  ASSERT_EQ(runs.size(), 3u);
  for (const Placed_Run& run : runs) {
    ASSERT_EQ(run.glyphs.size(), 1u);
    EXPECT_NE(run.glyphs[0], 0u);
  }
  EXPECT_NE(runs[0].face, runs[1].face);
  EXPECT_EQ(runs[1].face, runs[2].face);
  EXPECT_NE(runs[1].em_mm, runs[2].em_mm);
  // The runs follow each other in the SHX cells: 0.75, 0.75 and 1 of the height.
  EXPECT_NEAR(runs[1].x0, 10 + 3.75, 1e-6);
  EXPECT_NEAR(runs[2].x0, 10 + 7.5, 1e-6);
}

TEST(Font_Faces, OutlinesAreClosedFiguresAsTallAsTheCapitals) {
  struct Case {
    const wchar_t* face;
    bool truetype;
    const wchar_t* text;
  } cases[] = {{L"txt", false, L"H"}, {L"arial.ttf", true, L"H"}, {L"simsun.ttf", true, L"国"}};
  for (const Case& c : cases) {
    Text_Item item;
    item.position = {10, 20};
    item.height_mm = 10;
    item.face = c.face;
    item.truetype = c.truetype;
    item.text = c.text;
    const Path outline = Text_Outlines(item, 0.01);
    ASSERT_FALSE(outline.Empty());
    double low = 1e9, high = -1e9;
    long figures = 0, closes = 0;
    for (const Path_Step& s : outline.Steps()) {
      if (s.kind == Path_Step::Kind::Move) ++figures;
      if (s.kind == Path_Step::Kind::Close) ++closes;
      if (s.kind == Path_Step::Kind::Close) continue;
      low = std::min(low, s.to.y);
      high = std::max(high, s.to.y);
    }
    EXPECT_EQ(figures, closes);
    // The ideograph stands on the line from its lowest point in the CJK face's design, the text height tall.
    EXPECT_NEAR(high - low, 10, 0.05);
    if (c.text[0] == L'H') {
      EXPECT_NEAR(low, 20, 0.01);
    }
  }
}

}  // namespace
}  // namespace gcad_plot
