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
  GcDbObjectId Style(const wchar_t* name, const wchar_t* file) {
    GcDbTextStyleTable* styles = nullptr;
    EXPECT_EQ(db_.getTextStyleTable(styles, GcDb::kForWrite), Gcad::eOk);
    auto* style = new GcDbTextStyleTableRecord();
    (void)style->setName(name);
    (void)style->setFileName(file);
    GcDbObjectId id;
    EXPECT_EQ(styles->add(id, style), Gcad::eOk);
    style->close();
    styles->close();
    return id;
  }

  void Erase(GcDbObjectId id) {
    GcDbEntity* e = nullptr;
    ASSERT_EQ(gcdbOpenObject(e, id, GcDb::kForWrite), Gcad::eOk);
    ASSERT_EQ(e->erase(), Gcad::eOk);
    e->close();
  }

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
    EXPECT_EQ(std::system(("qpdf --qdf --object-streams=disable '" + dir_ / "sheet.pdf" + "' '" + qdf + "'").c_str()), 0);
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
    const GcDbObjectId style = c.file ? Style(c.style, c.file) : GcDbObjectId();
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
    const wchar_t* file;      // the style's font file, missing on this machine but the first
    const char* family;       // the installed family that draws it
    const wchar_t* text;      // its first character as tall as the capitals (ideographs)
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
    const GcDbObjectId style = Style((L"S" + std::to_wstring(++n)).c_str(), c.file);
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

}  // namespace
}  // namespace gcad_plot::test
