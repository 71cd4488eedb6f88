// Texts on plotted sheets, case by case: each small drawing is plotted to PDF and PNG and the feature itself is
// checked on the page: the text read back by poppler, the glyphs shown, the ink measured in a stated box.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <regex>

#include "sheet_fixture.h"
#include "support/pdf_check.h"
#include "win/unicode.h"

namespace gcad_plot::test {
namespace {

using test_support::Command_Output;

constexpr double kDpi = 600;

// The box of the ink found in a box of the page (paper mm), in mm; empty when there is none.
struct Ink {
  double left = 0, right = 0, bottom = 0, top = 0;
  long pixels = 0;
  double Width() const { return right - left; }
  double Height() const { return top - bottom; }
};

class Text_Fidelity_Test : public Sheet_Test {
 protected:
  // The 100 x 100 window at the origin on a page of 100 x 100 mm, one unit a millimetre.
  Page_Image Sheet(const wchar_t* driver) { return Plot(driver, 0, 0, 100, 100, 100, 100, kDpi); }

  std::string Pdf_Text() const {
    std::string text = Command_Output("pdftotext '" + dir_ / "sheet.pdf" + "' -");
    while (!text.empty() && (text.back() == '\n' || text.back() == '\f' || text.back() == ' ')) text.pop_back();
    return text;
  }

  // The glyph ids the page's text operators show, read from qpdf's uncompressed form of the file.
  std::vector<unsigned> Shown_Glyphs() const {
    const std::string qdf = dir_ / "sheet-qdf.pdf";
    EXPECT_EQ(std::system(("qpdf --qdf --object-streams=disable '" + dir_ / "sheet.pdf" + "' '" + qdf + "'").c_str()),
              0);
    const std::string bytes = test_support::Read_File(qdf);
    std::vector<unsigned> glyphs;
    const std::regex shown("<([0-9A-Fa-f]+)> Tj");
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), shown); it != std::sregex_iterator(); ++it) {
      const std::string hex = (*it)[1];
      for (std::size_t i = 0; i + 4 <= hex.size(); i += 4) glyphs.push_back(std::stoul(hex.substr(i, 4), nullptr, 16));
    }
    return glyphs;
  }

  static Ink Ink_In(const Page_Image& page, double x1, double y1, double x2, double y2) {
    Ink ink;
    int left = -1, right = -1, top = -1, bottom = -1;
    for (int y = page.Row(y2); y <= page.Row(y1); ++y)
      for (int x = page.Px(x1); x <= page.Px(x2); ++x)
        if (page.Dark(x, y)) {
          if (left < 0 || x < left) left = x;
          if (x > right) right = x;
          if (top < 0 || y < top) top = y;
          if (y > bottom) bottom = y;
          ++ink.pixels;
        }
    if (ink.pixels == 0) return ink;
    const double mm = 25.4 / page.dpi;
    ink.left = left * mm;
    ink.right = (right + 1) * mm;
    ink.top = (page.Height() - top) * mm;
    ink.bottom = (page.Height() - 1 - bottom) * mm;
    return ink;
  }

  GcDbObjectId Mtext(const wchar_t* contents, double x, double top, double height) {
    auto* m = new GcDbMText();
    (void)m->setContents(contents);
    (void)m->setTextHeight(height);
    (void)m->setLocation(GcGePoint3d(x, top, 0));
    return Add(m);
  }

  // Where a word's ink ends: the last inked column right of x before a gap of gap_mm without ink.
  static double Word_End(const Page_Image& page, double x, double y1, double y2, double gap_mm) {
    int last = -1;
    for (int col = page.Px(x); col < page.Width(); ++col) {
      bool dark = false;
      for (int row = page.Row(y2); row <= page.Row(y1) && !dark; ++row) dark = page.Dark(col, row);
      if (dark) last = col;
      if (!dark && last >= 0 && col - last > page.Px(gap_mm)) break;
    }
    return (last + 1) * 25.4 / page.dpi;
  }

  // The columns of the first glyph right of x: from its first ink to the first column without ink after it.
  static Ink First_Glyph(const Page_Image& page, double x, double y1, double y2) {
    int first = -1, last = -1;
    for (int col = page.Px(x); col < page.Width(); ++col) {
      bool dark = false;
      for (int row = page.Row(y2); row <= page.Row(y1) && !dark; ++row) dark = page.Dark(col, row);
      if (dark && first < 0) first = col;
      if (dark) last = col;
      if (!dark && first >= 0) break;
    }
    if (first < 0) return Ink{};
    const double mm = 25.4 / page.dpi;
    return Ink_In(page, first * mm, y1, (last + 0.5) * mm, y2);
  }
};

// ---- every character is drawn with a face that holds it

TEST_F(Text_Fidelity_Test, TheDiameterSignIsADrawnSignInEveryKindOfStyle) {
  struct Case {
    const wchar_t* style;
    const wchar_t* file;  // nullptr: the drawing's default SHX style
  } cases[] = {{L"SHX", nullptr}, {L"ARIAL", L"arial.ttf"}, {L"SONG", L"simsun.ttf"}, {L"DEJAVU", L"DejaVuSans.ttf"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(win::Wide_To_Utf8(c.style));
    const GcDbObjectId style = c.file ? Add_Text_Style(c.style, c.file) : GcDbObjectId();
    const GcDbObjectId id = Add(new GcDbText(GcGePoint3d(10, 50, 0), L"%%c8@150", style, 5));
    for (const wchar_t* driver : {L"pdf", L"png"}) {
      SCOPED_TRACE(win::Wide_To_Utf8(driver));
      const Page_Image page = Sheet(driver);
      if (driver == std::wstring(L"pdf")) {
        const std::string read = Pdf_Text();
        EXPECT_TRUE(read == "\u23008@150" || read == "\u00D88@150") << read;
        const std::vector<unsigned> glyphs = Shown_Glyphs();
        EXPECT_EQ(glyphs.size(), 6u);
        for (unsigned g : glyphs) EXPECT_NE(g, 0u) << "an empty glyph";
      }
      // The sign: a ring crossed by a stroke through its middle, which a missing glyph's box lacks.
      const Ink sign = First_Glyph(page, 9.5, 48, 57);
      ASSERT_GT(sign.pixels, 0);
      EXPECT_GT(sign.Width(), 2.0);
      EXPECT_GT(sign.Height(), 2.0);
      const double cx = (sign.left + sign.right) / 2, cy = (sign.bottom + sign.top) / 2;
      EXPECT_GT(Ink_In(page, cx - 0.1, cy - 0.1, cx + 0.1, cy + 0.1).pixels, 0) << "nothing through the middle";
      // The ring: ink on its left and right beside the middle row, a space between it and the stroke.
      EXPECT_GT(Ink_In(page, sign.left, cy - 0.1, sign.left + 0.4, cy + 0.1).pixels, 0);
      EXPECT_GT(Ink_In(page, sign.right - 0.4, cy - 0.1, sign.right, cy + 0.1).pixels, 0);
    }
    Erase(id);
  }
}

// ---- TrueType texts at their natural width

// A face's own numbers, read with FreeType from the file fontconfig gives for a family.
struct Face_Numbers {
  double ink_width_em = 0;  // from the first glyph's ink to the last one's: the advances less the outer bearings
  double height_em = 0;     // the ink height of a reference character
};
Face_Numbers Numbers_Of(const std::string& family, const std::wstring& text, wchar_t reference) {
  const std::string file = Command_Output("fc-match -f '%{file}' '" + family + "'");
  Face_Numbers n;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0) return n;
  if (FT_New_Face(library, file.c_str(), 0, &face) == 0) {
    const double em = face->units_per_EM;
    auto metrics = [&](wchar_t c) {
      (void)FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING);
      return face->glyph->metrics;
    };
    double units = 0;
    for (wchar_t c : text) units += metrics(c).horiAdvance;
    const FT_Glyph_Metrics first = metrics(text.front()), last = metrics(text.back());
    units -= first.horiBearingX + (last.horiAdvance - last.horiBearingX - last.width);
    n.ink_width_em = units / em;
    n.height_em = metrics(reference).height / em;
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return n;
}

TEST_F(Text_Fidelity_Test, TrueTypeLinesPlotAtTheirFacesOwnWidthWithTheirCapitalsOrIdeographsTheTextHeight) {
  struct Case {
    const wchar_t* file;  // the style's font file, missing on this machine but the first
    const char* family;   // the installed family that draws it
    const wchar_t* text;  // its first character as tall as the capitals (ideographs)
  } cases[] = {
      {L"DejaVuSans.ttf", "DejaVu Sans", L"HILL 1:50"},
      {L"arial.ttf", "DejaVu Sans", L"HILL 1:50"},
      {L"simsun.ttf", "WenQuanYi Micro Hei", L"国标图框"},
      {L"simhei.ttf", "WenQuanYi Micro Hei", L"HILL 1:50"},
  };
  constexpr double h = 5;
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(win::Wide_To_Utf8(c.file));
    const GcDbObjectId style = Add_Text_Style((L"S" + std::to_wstring(++n)).c_str(), c.file);
    const GcDbObjectId id = Add(new GcDbText(GcGePoint3d(5, 50, 0), c.text, style, h));
    const Face_Numbers face = Numbers_Of(c.family, c.text, c.text[0]);
    ASSERT_GT(face.height_em, 0);
    // Capitals (ideographs) stand the text height: the em is the height over theirs.
    const double em = h / face.height_em;
    for (const wchar_t* driver : {L"pdf", L"png"}) {
      SCOPED_TRACE(win::Wide_To_Utf8(driver));
      const Page_Image page = Sheet(driver);
      const Ink ink = Ink_In(page, 0, 45, 100, 58);
      EXPECT_NEAR(ink.Width(), face.ink_width_em * em, 0.03 * face.ink_width_em * em);
      EXPECT_NEAR(First_Glyph(page, 0, 45, 58).Height(), h, 0.03 * h);
    }
    // The extents are as wide as the face's advances.
    GcDbEntity* text = nullptr;
    ASSERT_EQ(gcdbOpenObject(text, id, GcDb::kForRead), Gcad::eOk);
    GcDbExtents box;
    ASSERT_EQ(text->getGeomExtents(box), Gcad::eOk);
    text->close();
    EXPECT_GT(box.maxPoint().x - box.minPoint().x, face.ink_width_em * em);
    EXPECT_LT(box.maxPoint().x - box.minPoint().x, face.ink_width_em * em + 0.4 * h);
    Erase(id);
  }
}

// ---- stacked fractions

// A recorded text: where it starts, its height and what it says.
struct Drawn_Text {
  double x, y, height;
  std::string text;
};
std::vector<Drawn_Text> Drawn_Texts(const std::vector<std::string>& lines) {
  std::vector<Drawn_Text> out;
  const std::regex text(R"(text ([-0-9.]+),([-0-9.]+) h([0-9.]+) .*\|(.*))");
  for (const std::string& l : lines) {
    std::smatch m;
    if (std::regex_match(l, m, text)) out.push_back({std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), m[4]});
  }
  return out;
}

TEST_F(Text_Fidelity_Test, StacksPlotAsTwoSmallLinesWithABarWithoutOneOrDiagonally) {
  // At height 5 a stack's parts are 3.5 high, 2.625 a character in the SHX model; the text's baseline is 55.
  constexpr double kBase = 55, kH = 5, kPart = 3.5;
  struct Case {
    const wchar_t* contents;
    std::vector<std::string> texts;  // as drawn, in order
    int strokes;                     // bars and diagonal strokes
  } cases[] = {
      {L"1\\S1/2;", {"1", "1", "2"}, 1},
      {L"B\\S^ 1;", {"B", " 1"}, 0},
      {L"\\S3#4;", {"3", "4"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(win::Wide_To_Utf8(c.contents));
    const GcDbObjectId id = Mtext(c.contents, 10, 60, kH);
    const auto lines = Record(0, 0, 100, 100, 100, 100);
    const std::vector<Drawn_Text> texts = Drawn_Texts(lines);
    std::vector<std::string> said;
    for (const auto& t : texts) said.push_back(t.text);
    EXPECT_EQ(said, c.texts);
    EXPECT_EQ(Count(lines, "stroke"), c.strokes) << ::testing::PrintToString(lines);
    for (const wchar_t* driver : {L"pdf", L"png"}) {
      SCOPED_TRACE(win::Wide_To_Utf8(driver));
      const Page_Image page = Sheet(driver);
      const std::wstring kind = c.contents;
      if (kind.find(L'/') != std::wstring::npos) {
        // Whole number, then over 2.625 mm the numerator above a bar at half the height, the denominator below.
        ASSERT_EQ(texts.size(), 3u);
        EXPECT_NEAR(texts[1].height, kPart, 0.01);
        const double x1 = 13.75, x2 = 13.75 + 0.75 * kPart, bar = kBase + kH / 2;
        EXPECT_GT(Ink_In(page, x1 + 0.2, bar - 0.1, x2 - 0.2, bar + 0.1).pixels, page.Px(2)) << "the bar";
        const Ink upper = Ink_In(page, x1, bar + 0.3, x2, kBase + 2 * kH);
        const Ink lower = Ink_In(page, x1, kBase - kH, x2, bar - 0.3);
        EXPECT_GT(upper.Height(), 0.6 * kPart);
        EXPECT_GT(lower.Height(), 0.6 * kPart);
        EXPECT_GT(upper.bottom, bar);
        EXPECT_LT(lower.top, bar);
        EXPECT_LT(lower.bottom, kBase - 0.5) << "the denominator reaches below the baseline";
      } else if (kind.find(L'^') != std::wstring::npos) {
        // "B" then a subscript: small, below the baseline, no bar.
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_NEAR(texts[1].height, kPart, 0.01);
        EXPECT_LT(texts[1].y, kBase - 1);
        const double x1 = 13.75, x2 = 13.75 + 2 * 0.75 * kPart;
        EXPECT_EQ(Ink_In(page, x1, kBase + kH / 2 - 0.1, x2, kBase + kH / 2 + 0.1).pixels, 0) << "a bar";
        const Ink sub = Ink_In(page, x1, kBase - kH, x2, kBase + kH);
        EXPECT_LT(sub.bottom, kBase - 1);
        EXPECT_LT(sub.top, kBase + kH / 2);
        EXPECT_GT(sub.Height(), 0.6 * kPart);
      } else {
        // The numerator raised to the capitals' top, a stroke leaning up to the right, the denominator on the
        // baseline.
        ASSERT_EQ(texts.size(), 2u);
        const double upper_end = 10 + 0.75 * kPart, lower_start = upper_end + 0.5 * kPart;
        // Clear of the stroke's ends.
        const Ink upper = Ink_In(page, 10, kBase - kH, upper_end - 0.4, kBase + 2 * kH);
        const Ink lower = Ink_In(page, lower_start + 0.4, kBase - kH, lower_start + 0.75 * kPart, kBase + 2 * kH);
        EXPECT_NEAR(upper.top, kBase + kH, 0.1 * kH);
        EXPECT_GT(upper.bottom, kBase + 0.5);
        EXPECT_NEAR(lower.bottom, kBase, 0.1 * kH);
        EXPECT_LT(lower.top, kBase + kPart + 0.3);
        const double mid = (upper_end + lower_start) / 2;
        EXPECT_GT(Ink_In(page, mid - 0.15, kBase + kH / 2 - 0.15, mid + 0.15, kBase + kH / 2 + 0.15).pixels, 0)
            << "the stroke's middle";
        EXPECT_EQ(Ink_In(page, lower_start + 0.3, kBase + kH - 0.5, lower_start + 2, kBase + kH).pixels, 0)
            << "nothing above the denominator";
      }
    }
    Erase(id);
  }
}

// ---- colours, under- and overlines, bold and italic, line spacing

TEST_F(Text_Fidelity_Test, ColourSwitchesPaintTheirRunsAndByLayerTakesTheLayers) {
  // Green text; red by index, blue as a true colour (the file keeps blue in the high byte), the layer's black.
  const GcDbObjectId id = Mtext(L"A{\\C1;B}{\\c16711680;C}D{\\C256;E}", 10, 60, 5);
  {
    GcDbEntity* e = nullptr;
    ASSERT_EQ(gcdbOpenObject(e, id, GcDb::kForWrite), Gcad::eOk);
    ASSERT_EQ(e->setColorIndex(3), Gcad::eOk);
    e->close();
  }
  enum Hue { Green, Red, Blue, Black };
  const Hue want[] = {Green, Red, Blue, Green, Black};
  for (const wchar_t* driver : {L"pdf", L"png"}) {
    SCOPED_TRACE(win::Wide_To_Utf8(driver));
    const Page_Image page = Sheet(driver);
    for (int letter = 0; letter < 5; ++letter) {
      long counts[4] = {0, 0, 0, 0};
      const double x1 = 10 + 3.75 * letter;
      for (int y = page.Row(60); y <= page.Row(55); ++y)
        for (int x = page.Px(x1); x < page.Px(x1 + 3.75); ++x) {
          if (!page.Dark(x, y) && page.Pixel(x, y) == 0xFFFFFF) continue;
          const std::uint32_t p = page.Pixel(x, y);
          const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
          if (g > 100 && r < 80 && b < 80) ++counts[Green];
          if (r > 200 && g < 80 && b < 80) ++counts[Red];
          if (b > 200 && r < 80 && g < 80) ++counts[Blue];
          if (r < 60 && g < 60 && b < 60) ++counts[Black];
        }
      const long most = *std::max_element(std::begin(counts), std::end(counts));
      EXPECT_GT(most, 100) << letter;
      EXPECT_EQ(counts[want[letter]], most) << "letter " << letter << ": green " << counts[0] << " red " << counts[1]
                                            << " blue " << counts[2] << " black " << counts[3];
    }
  }
}

TEST_F(Text_Fidelity_Test, UnderlinesAndOverlinesRunUnderAndOverTheirWordsOnly) {
  // Cells of 3.75 mm: "UNDER" 10 to 28.75, " mid " to 47.5, "OVER" to 62.5; baseline 55.
  Mtext(L"\\LUNDER\\l mid \\OOVER\\o", 10, 60, 5);
  for (const wchar_t* driver : {L"pdf", L"png"}) {
    SCOPED_TRACE(win::Wide_To_Utf8(driver));
    const Page_Image page = Sheet(driver);
    const Ink under = Ink_In(page, 5, 53.6, 80, 54.4);
    EXPECT_NEAR(under.left, 10, 0.3);
    EXPECT_NEAR(under.right, 28.75, 0.3);
    const Ink over = Ink_In(page, 5, 60.6, 80, 61.4);
    EXPECT_NEAR(over.left, 47.5, 0.3);
    EXPECT_NEAR(over.right, 62.5, 0.3);
  }
}

TEST_F(Text_Fidelity_Test, BoldAndItalicFontSwitchesThickenAndSlantTheGlyphs) {
  // One "I" or 国 a row, 5 high: plain, bold, italic; the CJK face has no bold and is thickened.
  const wchar_t* rows[] = {L"{\\fDejaVu Sans;I}", L"{\\fDejaVu Sans|b1;I}", L"{\\fDejaVu Sans|i1;I}", L"{\\fSimHei;国}",
                           L"{\\fSimHei|b1;国}"};
  for (int r = 0; r < 5; ++r) Mtext(rows[r], 10, 95 - 15 * r, 5);
  for (const wchar_t* driver : {L"pdf", L"png"}) {
    SCOPED_TRACE(win::Wide_To_Utf8(driver));
    const Page_Image page = Sheet(driver);
    auto row = [&](int r, double y1, double y2) { return Ink_In(page, 5, 90 - 15 * r + y1, 40, 90 - 15 * r + y2); };
    // Stems at mid height.
    const Ink plain = row(0, 2.4, 2.6), bold = row(1, 2.4, 2.6);
    EXPECT_GT(bold.Width(), 1.4 * plain.Width());
    // The italic stem's top stands right of its foot by about a fifth of the height.
    const Ink foot = row(2, 0.2, 0.4), head = row(2, 4.6, 4.8);
    EXPECT_GT(head.left - foot.left, 0.6);
    EXPECT_LT(head.left - foot.left, 1.4);
    EXPECT_LT(std::fabs(row(0, 4.6, 4.8).left - row(0, 0.2, 0.4).left), 0.1) << "the plain stem stands upright";
    EXPECT_GT(row(4, -1, 6).pixels, 1.15 * row(3, -1, 6).pixels);
  }
  const std::string fonts = Command_Output("pdffonts '" + dir_ / "sheet.pdf" + "'");
  EXPECT_NE(fonts.find("DejaVuSans-Bold"), std::string::npos) << fonts;
}

TEST_F(Text_Fidelity_Test, ALineOfTallerTextStandsFurtherBelowAndDoesNotTouchTheLineAbove) {
  // Height 5, top 60: "ABC" on the baseline 55; "DEF" twice as high, 5/3 x 10 lower, its top at 48.33.
  const GcDbObjectId id = Mtext(L"ABC\\P{\\H2x;DEF}", 10, 60, 5);
  for (const wchar_t* driver : {L"pdf", L"png"}) {
    SCOPED_TRACE(win::Wide_To_Utf8(driver));
    const Page_Image page = Sheet(driver);
    const Ink second = Ink_In(page, 5, 20, 90, 54);
    EXPECT_NEAR(second.top, 55 - 50.0 / 3 + 10, 0.3);
    EXPECT_NEAR(second.bottom, 55 - 50.0 / 3, 0.3);
    EXPECT_EQ(Ink_In(page, 5, 49, 90, 54.5).pixels, 0) << "the lines touch";
  }
  GcDbEntity* e = nullptr;
  ASSERT_EQ(gcdbOpenObject(e, id, GcDb::kForRead), Gcad::eOk);
  GcDbExtents box;
  ASSERT_EQ(e->getGeomExtents(box), Gcad::eOk);
  e->close();
  EXPECT_NEAR(box.minPoint().y, 55 - 50.0 / 3, 1e-9) << "the extents end at the last baseline";
}

// ---- underlines of single-line text, CJK heights

TEST_F(Text_Fidelity_Test, AnUnderlineEndsWhereItsLastLetterEnds) {
  const GcDbObjectId arial = Add_Text_Style(L"AR", L"arial.ttf");
  for (const GcDbObjectId& style : {GcDbObjectId(), arial}) {
    const GcDbObjectId id = Add(new GcDbText(GcGePoint3d(10, 50, 0), L"%%uTITLE%%u 1:50 %%uWIDE", style, 5));
    for (const wchar_t* driver : {L"pdf", L"png"}) {
      SCOPED_TRACE(win::Wide_To_Utf8(driver));
      const Page_Image page = Sheet(driver);
      // The underlines, 1 mm below the baseline; the words' ink above it.
      const double title_end = Word_End(page, 10, 50.5, 55, 1.2);
      const Ink first = Ink_In(page, 5, 48.6, title_end + 1, 49.4);
      EXPECT_NEAR(first.left, 10, 0.4);
      EXPECT_GE(first.right, title_end - 0.05) << "the line stops before the E";
      EXPECT_LT(first.right, title_end + 0.8);
      const Ink all = Ink_In(page, 5, 50.5, 95, 55);
      const Ink line = Ink_In(page, 5, 48.6, 95, 49.4);
      EXPECT_GE(line.right, all.right - 0.05) << "the line stops before the last E";
      EXPECT_LT(line.right, all.right + 0.8);
    }
    Erase(id);
  }
}

TEST_F(Text_Fidelity_Test, ChineseCharactersOfAnShxStyleStandOnTheBaselineTheTextHeightTall) {
  Add(new GcDbText(GcGePoint3d(10, 50, 0), L"国标图框", GcDbObjectId(), 5));
  for (const wchar_t* driver : {L"pdf", L"png"}) {
    SCOPED_TRACE(win::Wide_To_Utf8(driver));
    const Ink first = First_Glyph(Sheet(driver), 9.5, 45, 60);
    EXPECT_NEAR(first.Height(), 5, 0.15);
    EXPECT_NEAR(first.bottom, 50, 0.15);
    EXPECT_LT(first.Width(), 5.0);
  }
}

}  // namespace
}  // namespace gcad_plot::test
