// The PDF driver's own page content: arcs on their circles, texts as wide as laid out and readable back,
// fonts shared by the pages of a file and right in every later file.
#include <gtest/gtest.h>
#include <hb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <regex>

#include "gcad/plot/device_registry.h"
#include "gcad/plot/number_encoder.h"
#include "support/pdf_check.h"
#include "support/temp_folder.h"
#include "win/unicode.h"

namespace gcad_plot {
namespace {

using test_support::Command_Output;
using test_support::Temp_Folder;

constexpr double kPi = 3.14159265358979323846;
const Page kSquare{200, 200, Orientation::Portrait, 0, 0};

// The first page rendered by poppler in grey levels.
struct Grey_Page {
  int width = 0, height = 0;
  double dpi = 0;
  std::string pixels;
  // Dark at a paper point (mm from the lower-left corner).
  bool Dark(double x_mm, double y_mm) const {
    const int x = static_cast<int>(x_mm * dpi / 25.4), y = height - 1 - static_cast<int>(y_mm * dpi / 25.4);
    return static_cast<unsigned char>(pixels[static_cast<std::size_t>(y) * width + x]) < 128;
  }
  long Dark_Count(double x1, double y1, double x2, double y2) const {
    long n = 0;
    for (double x = x1; x < x2; x += 25.4 / dpi)
      for (double y = y1; y < y2; y += 25.4 / dpi) n += Dark(x, y);
    return n;
  }
};

Grey_Page Render(const std::string& pdf, double dpi) {
  Grey_Page page;
  page.dpi = dpi;
  const std::string pgm =
      Command_Output("pdftoppm -gray -r " + std::to_string(static_cast<int>(dpi)) + " -f 1 -l 1 '" + pdf + "'");
  int max = 0, used = 0;
  if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &page.width, &page.height, &max, &used) != 3) return page;
  page.pixels = pgm.substr(static_cast<std::size_t>(used) + 1);
  if (page.pixels.size() != static_cast<std::size_t>(page.width) * page.height) page.width = page.height = 0;
  return page;
}

std::unique_ptr<Device> Pdf(const std::string& path) {
  return Find_Driver(L"pdf")->make(Device_Options{path, 0, 0xFFFFFF});
}

TEST(Pdf_Device, ArcsLieOnTheirCirclesInEitherDirection) {
  Temp_Folder dir;
  const std::string path = dir / "arcs.pdf";
  auto d = Pdf(path);
  d->Begin_Page(kSquare);
  d->Set_Pen({0x000000, 0.5});
  // A whole circle of 40 mm, a half turn clockwise of 20 mm from its top, and one of a bulged polyline.
  d->Stroke(Path().Arc({100, 100}, 40, 0, 2 * kPi));
  d->Stroke(Path().Arc({100, 100}, 20, kPi / 2, -kPi));
  d->Stroke(Path().Move_To({10, 190}).Bulge_To({50, 190}, 1));
  d->End_Page();
  ASSERT_TRUE(d->Finish().ok());
  EXPECT_TRUE(test_support::Passes_Qpdf_Check(path));
  const Grey_Page page = Render(path, 200);
  ASSERT_GT(page.width, 0);
  struct Circle {
    double cx, cy, r, from, to;  // angles, counter-clockwise
  } circles[] = {{100, 100, 40, 0, 2 * kPi}, {100, 100, 20, -kPi / 2, kPi / 2}, {30, 190, 20, kPi, 2 * kPi}};
  for (const Circle& c : circles)
    for (int i = 0; i <= 24; ++i) {
      const double a = c.from + (c.to - c.from) * (i + 0.5) / 25;
      const double x = c.cx + c.r * std::cos(a), y = c.cy + c.r * std::sin(a);
      EXPECT_TRUE(page.Dark(x, y)) << "r " << c.r << " at " << a;
      // A millimetre off the circle is paper: the curve is no polygon and no wrong bulge.
      for (double off : {-1.0, 1.0}) {
        const double ox = c.cx + (c.r + off) * std::cos(a), oy = c.cy + (c.r + off) * std::sin(a);
        EXPECT_FALSE(page.Dark(ox, oy)) << "r " << c.r << " + " << off << " at " << a;
      }
    }
  // The clockwise half lies on the right only.
  EXPECT_FALSE(page.Dark(80, 100));
}

// Word boxes (points) as pdftotext finds them from the glyphs' widths.
std::vector<std::pair<std::string, double>> Word_Widths(const std::string& pdf) {
  const std::string html = Command_Output("pdftotext -bbox '" + pdf + "' -");
  const std::regex word(R"re(<word xMin="([0-9.]+)" yMin="[0-9.]+" xMax="([0-9.]+)" yMax="[0-9.]+">([^<]*)</word>)re");
  std::vector<std::pair<std::string, double>> out;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it)
    out.emplace_back((*it)[3], std::stod((*it)[2]) - std::stod((*it)[1]));
  return out;
}

TEST(Pdf_Device, TextsRunAsWideAsTheDrawingLaidThemOutAndReadBack) {
  Temp_Folder dir;
  constexpr double kPointsPerMm = 72 / 25.4;
  struct Case {
    const wchar_t* face;
    const wchar_t* text;
    double width_factor, advance_mm;
    const char* read;
  } cases[] = {
      {L"txt.shx", L"HHHH", 1, 100, "HHHH"},
      {L"arial.ttf", L"Wide", 0.5, 80, "Wide"},
      {L"simsun.ttf", L"图框说明", 1, 60, "图框说明"},
      {L"times new roman", L"Fit", 2, 30.5, "Fit"},
  };
  for (const Case& c : cases) {
    const std::string path = dir / "text.pdf";
    auto d = Pdf(path);
    d->Begin_Page(kSquare);
    d->Set_Pen({0x000000, 0});
    Text_Item item{{20, 100}, 5, 0, c.width_factor, c.face, c.text, c.advance_mm};
    d->Text(item);
    d->End_Page();
    ASSERT_TRUE(d->Finish().ok());
    const auto words = Word_Widths(path);
    ASSERT_EQ(words.size(), 1u) << c.read;
    EXPECT_EQ(words[0].first, c.read);
    EXPECT_NEAR(words[0].second, c.advance_mm * kPointsPerMm, 0.05) << c.read;
  }
  // Without a laid-out width the width factor stretches the face's own advances.
  double widths[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    const std::string path = dir / "factor.pdf";
    auto d = Pdf(path);
    d->Begin_Page(kSquare);
    d->Text({{20, 100}, 5, 0, i == 0 ? 1.0 : 2.0, L"arial", L"Factor", 0});
    d->End_Page();
    ASSERT_TRUE(d->Finish().ok());
    const auto words = Word_Widths(path);
    ASSERT_EQ(words.size(), 1u);
    widths[i] = words[0].second;
  }
  EXPECT_GT(widths[0], 10);
  EXPECT_NEAR(widths[1], 2 * widths[0], 0.05 * widths[0]);
}

TEST(Pdf_Device, PagesShareTheirFontsAndEveryLaterFileShowsItsOwnGlyphs) {
  Temp_Folder dir;
  // One file of two pages, then files whose glyphs were all used before, some, and none.
  const std::vector<std::vector<std::wstring>> files = {{L"ABC 图框", L"DEF"}, {L"CAB"}, {L"BAD 新图"}, {L"xyz"}};
  for (std::size_t f = 0; f < files.size(); ++f) {
    const std::string path = dir / ("f" + std::to_string(f) + ".pdf");
    auto d = Pdf(path);
    for (const std::wstring& text : files[f]) {
      d->Begin_Page(kSquare);
      d->Text({{20, 100}, 20, 0, 1, L"txt.shx", text, 0});
      d->End_Page();
    }
    ASSERT_TRUE(d->Finish().ok()) << f;
    EXPECT_TRUE(test_support::Passes_Qpdf_Check(path));
    const std::string fonts = Command_Output("pdffonts '" + path + "'");
    EXPECT_EQ(std::count(fonts.begin(), fonts.end(), '\n'), 3) << fonts;  // two heading lines and one font
    EXPECT_NE(fonts.find("CID TrueType      Identity-H       yes yes yes"), std::string::npos) << fonts;
    for (std::size_t p = 0; p < files[f].size(); ++p) {
      const std::string page = std::to_string(p + 1);
      std::string text = Command_Output("pdftotext -f " + page + " -l " + page + " '" + path + "' -");
      while (!text.empty() && (text.back() == '\n' || text.back() == '\f')) text.pop_back();
      EXPECT_EQ(text, win::Wide_To_Utf8(files[f][p])) << f;
    }
    // The glyphs are in the embedded program: the first character of the file's first page shows ink.
    const Grey_Page page = Render(path, 100);
    ASSERT_GT(page.width, 0);
    EXPECT_GT(page.Dark_Count(20, 100, 32, 120), 20) << f;
  }
}

// A character whose glyph another character shows too (the CJK face's compatibility ideographs show their unified
// ones' glyphs) brings that one into the embedded program's character map, as a subset of its glyphs does.
TEST(Pdf_Device, TheEmbeddedProgramMapsEveryCharacterOfItsGlyphs) {
  Temp_Folder dir;
  const std::string path = dir / "shared.pdf";
  auto d = Pdf(path);
  d->Begin_Page(kSquare);
  d->Text({{20, 100}, 20, 0, 1, L"txt.shx", L"A年不"});
  d->End_Page();
  ASSERT_TRUE(d->Finish().ok());
  const std::string objects = Command_Output("qpdf --json=1 --json-key=objects '" + path + "'");
  std::smatch found;
  ASSERT_TRUE(std::regex_search(objects, found, std::regex("\"/FontFile2\": \"([0-9]+) 0 R\""))) << objects;
  const std::string program =
      Command_Output("qpdf --show-object=" + found[1].str() + " --filtered-stream-data '" + path + "'");
  ASSERT_FALSE(program.empty());
  hb_blob_t* blob =
      hb_blob_create(program.data(), static_cast<unsigned>(program.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, 0);
  hb_font_t* font = hb_font_create(face);
  const struct { hb_codepoint_t shown, sharing; } pairs[] = {{0x5E74, 0xF98E}, {0x4E0D, 0xF967}};
  for (const auto& p : pairs) {
    hb_codepoint_t shown = 0, sharing = 0;
    EXPECT_TRUE(hb_font_get_nominal_glyph(font, p.shown, &shown)) << std::hex << p.shown;
    EXPECT_TRUE(hb_font_get_nominal_glyph(font, p.sharing, &sharing)) << std::hex << p.sharing;
    EXPECT_EQ(shown, sharing) << std::hex << p.shown;
  }
  hb_font_destroy(font);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
}

TEST(Pdf_Device, AStreamOfAnEarlierFilesLengthDecodesToItsOwnBytes) {
  Temp_Folder dir;
  // Files in a row whose page contents are as long as each other's and differ only in digits; the text's font
  // streams are the same in all of them.
  const double ends[] = {20, 30, 20};
  for (std::size_t f = 0; f < std::size(ends); ++f) {
    const std::string path = dir / ("s" + std::to_string(f) + ".pdf");
    auto d = Pdf(path);
    d->Begin_Page(kSquare);
    d->Stroke(Path().Move_To({10, 10}).Line_To({ends[f], ends[f]}));
    d->Text({{20, 100}, 20, 0, 1, L"txt.shx", L"ABC"});
    d->End_Page();
    ASSERT_TRUE(d->Finish().ok()) << f;
    EXPECT_TRUE(test_support::Passes_Qpdf_Check(path));
    const std::string decoded = Command_Output("qpdf --qdf --stream-data=uncompress '" + path + "' -");
    const std::string end = ends[f] == 20 ? "56.693 56.693 l" : "85.039 85.039 l";
    EXPECT_NE(decoded.find(end), std::string::npos) << f;
    std::string text = Command_Output("pdftotext '" + path + "' -");
    while (!text.empty() && (text.back() == '\n' || text.back() == '\f')) text.pop_back();
    EXPECT_EQ(text, "ABC") << f;
  }
}

// Page content goes through the driver's own writers (a colour component's text from a table, numbers gathered a
// block at a time): each pen, point and far point reads as the general number writer writes it, past any block's
// end.
TEST(Pdf_Device, PensAndPointsReadAsThePlainEncoderWritesThem) {
  Temp_Folder dir;
  const std::string path = dir / "pens.pdf";
  auto d = Pdf(path);
  d->Begin_Page(kSquare);
  std::string want;
  const double points_per_mm = 72 / 25.4;
  auto number = [](double value) {
    std::string text;
    Append_Number(text, value, 3);
    return text;
  };
  for (std::uint32_t i = 0; i < 256; ++i) {
    const std::uint32_t colour = i << 16 | (255 - i) << 8 | (i * 7 & 0xFF);
    const double weight = i % 3 == 0 ? 0 : 0.13 * i;
    d->Set_Pen({colour, weight});
    for (int shift : {16, 8, 0}) want += number((colour >> shift & 0xFF) / 255.0) + ' ';
    want += "RG " + number(std::max(weight, 25.4 / 600) * points_per_mm) + " w\n";
    // Some lines run far beyond the page, to numbers at the end of the fast way and beyond it.
    const Paper_Point from{1.5 + i * 0.37, 2.25}, to{i % 10 == 0 ? 3e13 : i % 10 == 5 ? 3e12 : 100.125, 3.0 + i};
    d->Stroke(Path().Move_To(from).Line_To(to));
    want += number(from.x * points_per_mm) + ' ' + number(from.y * points_per_mm) + " m\n";
    want += number(to.x * points_per_mm) + ' ' + number(to.y * points_per_mm) + " l\nS\n";
  }
  d->End_Page();
  ASSERT_TRUE(d->Finish().ok());
  const std::string decoded = Command_Output("qpdf --qdf --stream-data=uncompress '" + path + "' -");
  const std::size_t start = decoded.find("1 J 1 j\n0 0 0 RG 0.12 w\n");
  ASSERT_NE(start, std::string::npos);
  EXPECT_EQ(decoded.substr(start + 24, want.size()), want);
}

TEST(Pdf_Device, PicturesShowTheirPixelsAsSquaresBlendedByTheirAlpha) {
  Temp_Folder dir;
  const std::string path = dir / "picture.pdf";
  auto d = Pdf(path);
  d->Begin_Page(kSquare);
  // Three pixels across, 60 x 20 mm: opaque red, half-covering green, fully clear blue.
  d->Image({3, 1, {0xFFFF0000, 0x8000FF00, 0x000000FF}, {20, 100}, {60, 0}, {0, 20}});
  d->End_Page();
  ASSERT_TRUE(d->Finish().ok());
  EXPECT_TRUE(test_support::Passes_Qpdf_Check(path));
  const std::string ppm = Command_Output("pdftoppm -r 50 '" + path + "'");
  int width = 0, height = 0, max = 0, used = 0;
  ASSERT_EQ(std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &width, &height, &max, &used), 3);
  const auto rgb = [&](double x_mm, double y_mm) {
    const int x = static_cast<int>(x_mm * 50 / 25.4), y = height - 1 - static_cast<int>(y_mm * 50 / 25.4);
    const auto* p =
        reinterpret_cast<const unsigned char*>(ppm.data() + used + 1) + 3 * (static_cast<std::size_t>(y) * width + x);
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  struct Probe {
    double x, y;
    std::array<int, 3> want;
  } probes[] = {{30, 110, {255, 0, 0}},
                {50, 110, {127, 255, 127}},
                {70, 110, {255, 255, 255}},
                // Sharp squares: the edge between red and green stays unblended a millimetre from it.
                {39, 110, {255, 0, 0}},
                {41, 110, {127, 255, 127}}};
  for (const Probe& p : probes) {
    const auto got = rgb(p.x, p.y);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], p.want[i], 12) << p.x << " channel " << i;
  }
}

}  // namespace
}  // namespace gcad_plot
