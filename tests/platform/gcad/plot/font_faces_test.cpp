// Texts as glyphs on paper: each character from a face that holds it, and its outlines for stroke devices.
#include "gcad/plot/font_faces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace gcad_plot {
namespace {

TEST(Font_Faces, EachCharacterComesFromAFaceThatHoldsItAtItsOwnSize) {
  Text_Item item;
  item.position = {10, 20};
  item.height_mm = 5;
  item.face = L"txt";
  item.text =
      L"\u2300"
      L"8国";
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

Text_Item Arial(Paper_Point at, double height, double rotation, const wchar_t* text, double advance = 0) {
  Text_Item item;
  item.position = at;
  item.height_mm = height;
  item.rotation = rotation;
  item.face = L"arial.ttf";
  item.truetype = true;
  item.text = text;
  item.advance_mm = advance;
  return item;
}

TEST(Font_Faces, OutlinesTakeTheDrawingsWidthAndTurnWithTheText) {
  const Path wide = Text_Outlines(Arial({0, 0}, 5, 0, L"HH", 40), 0.025);
  EXPECT_NEAR(Box_Of(wide).right, 40, 3);  // the last stem ends its glyph's side bearing before the advance
  EXPECT_GT(Box_Of(wide).right, 36);
  // A quarter turn: the run goes up the page from its start, the capitals reach to the left.
  const Path up = Text_Outlines(Arial({100, 100}, 5, 3.14159265358979323846 / 2, L"HH", 40), 0.025);
  const Box b = Box_Of(up);
  EXPECT_NEAR(b.right, 100, 0.05);
  EXPECT_NEAR(b.left, 95, 0.05);
  EXPECT_GT(b.top, 136);
  EXPECT_LT(b.top, 140.01);
  EXPECT_GT(b.bottom, 100);
  EXPECT_TRUE(Text_Outlines(Arial({0, 0}, 3.5, 0, L"   "), 0.025).Empty());
}

// Wherever the text stands on the sheet: a page is larger than any surface the outlines are made on.
TEST(Font_Faces, OutlinesFarFromThePapersCornerAreTheSameFigures) {
  Text_Item near_corner = Arial({10, 20}, 7, 0, L"设计 H");
  near_corner.face = L"hztxt.shx";
  near_corner.truetype = false;
  Text_Item far = near_corner;
  far.position = {820, 580};
  const Path a = Text_Outlines(near_corner, 0.025), b = Text_Outlines(far, 0.025);
  ASSERT_FALSE(a.Empty());
  ASSERT_EQ(a.Steps().size(), b.Steps().size());
  EXPECT_NEAR(Box_Of(b).left - Box_Of(a).left, 810, 1e-6);
  EXPECT_NEAR(Box_Of(b).top - Box_Of(a).top, 560, 1e-6);
}

double Distance_To_Segment(Paper_Point p, Paper_Point a, Paper_Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
  const double t = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0;
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// The curves are cut finer for a finer tolerance, and the coarse cut stays within its tolerance of the curve:
// every point of the fine cut (all on the curve) lies that close to the coarse outline.
TEST(Font_Faces, OutlineCurvesAreCutWithinTheTolerance) {
  const Text_Item o = Arial({0, 0}, 50, 0, L"O");
  const Path coarse = Text_Outlines(o, 0.5), fine = Text_Outlines(o, 0.01);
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

// What a format that names its fonts writes: the family the face file names itself by.
TEST(Font_Faces, EachRunNamesTheFamilyOfItsFace) {
  const std::vector<Placed_Run> latin = Place_Text(Arial({0, 0}, 7.3, 0, L"Plan"));
  ASSERT_EQ(latin.size(), 1u);
  EXPECT_EQ(gcdb_text::Face_Numbered(latin[0].face).family, "DejaVu Sans");
  Text_Item chinese = Arial({0, 0}, 3.5, 0, L"设计");
  chinese.face = L"hztxt.shx";
  chinese.truetype = false;
  const std::vector<Placed_Run> runs = Place_Text(chinese);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(gcdb_text::Face_Numbered(runs[0].face).family, "WenQuanYi Micro Hei");
}

// Runs kept from a text before, of more runs and longer ones, hold the next text as a placement of its own does.
TEST(Font_Faces, RunsKeptFromTheTextBeforePlaceTheNextAsFreshOnesDo) {
  Text_Item before;
  before.height_mm = 5;
  before.face = L"txt";
  before.text =
      L"\u2300"
      L"88888888国国";
  Text_Item next = Arial({3, 4}, 2.5, 0.3, L"Plan");
  std::vector<Placed_Run> kept;
  for (const Text_Item* text : {&before, &next, &before}) {
    Place_Text(*text, kept);
    const std::vector<Placed_Run> fresh = Place_Text(*text);
    ASSERT_EQ(kept.size(), fresh.size());
    for (std::size_t i = 0; i < fresh.size(); ++i) {
      EXPECT_EQ(kept[i].face, fresh[i].face);
      EXPECT_EQ(kept[i].glyphs, fresh[i].glyphs);
      EXPECT_EQ(kept[i].text, fresh[i].text);
      EXPECT_EQ(kept[i].x, fresh[i].x);
      for (auto [a, b] : {std::pair{kept[i].xx, fresh[i].xx},
                          {kept[i].xy, fresh[i].xy},
                          {kept[i].yx, fresh[i].yx},
                          {kept[i].yy, fresh[i].yy},
                          {kept[i].x0, fresh[i].x0},
                          {kept[i].y0, fresh[i].y0}})
        EXPECT_EQ(a, b);
    }
  }
}

// Placings keep shapes by the text: the same characters in another font, weight or slant are shaped by their own.
TEST(Font_Faces, TheSameTextInEachFontIsShapedByThatFont) {
  const gcdb_text::Font fonts[] = {{L"txt", L"", false, false, false},
                                   {L"arial.ttf", L"", true, false, false},
                                   {L"arial.ttf", L"", true, true, false},
                                   {L"arial.ttf", L"", true, false, true},
                                   {L"times.ttf", L"", true, false, false}};
  for (int round = 0; round < 2; ++round)
    for (const gcdb_text::Font& font : fonts) {
      Text_Item item = Arial({1, 2}, 4, 0, L"Wa国");
      item.face = font.file;
      item.truetype = font.truetype;
      item.bold = font.bold;
      item.italic = font.italic;
      std::vector<gcdb_text::Glyph_Run> shaped;
      for (const gcdb_text::Glyph_Run& r : gcdb_text::Shape_Text(font, item.text))
        if (r.face >= 0) shaped.push_back(r);
      const std::vector<Placed_Run> placed = Place_Text(item);
      ASSERT_EQ(placed.size(), shaped.size());
      for (std::size_t i = 0; i < placed.size(); ++i) {
        EXPECT_EQ(placed[i].face, shaped[i].face);
        EXPECT_EQ(placed[i].glyphs, shaped[i].glyphs);
        EXPECT_EQ(placed[i].em_mm, shaped[i].em * 4);
        EXPECT_EQ(placed[i].embolden, gcdb_text::Face_Numbered(shaped[i].face).synthetic_bold);
      }
    }
}

}  // namespace
}  // namespace gcad_plot
