// The PLT driver's job as another program reads it: a PJL-wrapped HPGL/2 body that hp2xx draws whole, with or
// without the wrapping, and texts drawn as their glyphs' outlines where the PDF of the same page shows them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "gcad/plot/device_registry.h"
#include "support/page_picture.h"
#include "support/temp_folder.h"

namespace gcad_plot {
namespace {

using test_support::Ink_Found;
using test_support::Page_Picture;
using test_support::Pdf_Word;
using test_support::Read_File;
using test_support::Temp_Folder;
using test_support::Write_File;

const std::string kUniversalExit = "\x1B%-12345X";
const std::string kJobHead = kUniversalExit + "@PJL ENTER LANGUAGE=HPGL2\r\n";
const Page kA4{297, 210, Orientation::Portrait, 0, 0};
constexpr int kDpi = 100;

// A frame 10 mm inside an A4 page, a square filled while a 1 mm pen is current, and a thick line.
std::string Plot_Plt(const Temp_Folder& dir) {
  const std::string path = dir / "sheet.plt";
  std::unique_ptr<Device> d = Find_Driver(L"plt")->make(Device_Options{path, 0, 0xFFFFFF});
  d->Begin_Page(kA4);
  d->Set_Pen({0x000000, 0.5});
  d->Stroke(Path().Move_To({10, 10}).Line_To({287, 10}).Line_To({287, 200}).Line_To({10, 200}).Close());
  d->Set_Pen({0x000000, 1});
  d->Fill(Path().Move_To({100, 50}).Line_To({140, 50}).Line_To({140, 90}).Line_To({100, 90}).Close());
  d->Set_Pen({0x0000FF, 1});
  d->Stroke(Path().Move_To({200, 100}).Line_To({260, 100}));
  d->End_Page();
  EXPECT_TRUE(d->Finish().ok());
  return Read_File(path);
}

// hp2xx's picture of a PLT job on A4 paper.
Page_Picture Draw_With_Hp2xx(const Temp_Folder& dir, const std::string& plt, int dpi = kDpi) {
  Write_File(dir / "drawn.plt", plt);
  return test_support::Draw_Plt_With_Hp2xx(dir / "drawn.plt", dir / "drawn.png", dpi, 297, 210);
}

TEST(Plt_Device, The_Job_Is_Hpgl2_Between_A_Pjl_Header_And_A_Universal_Exit) {
  Temp_Folder dir;
  const std::string plt = Plot_Plt(dir);
  ASSERT_EQ(plt.rfind(kJobHead + "IN;", 0), 0u) << plt.substr(0, 60);
  ASSERT_GE(plt.size(), kJobHead.size() + kUniversalExit.size());
  EXPECT_EQ(plt.substr(plt.size() - kUniversalExit.size() - 4), "PG;\n" + kUniversalExit);
  // The body holds no escape of its own: it is HPGL/2 alone.
  const std::string body = plt.substr(kJobHead.size(), plt.size() - kJobHead.size() - kUniversalExit.size());
  EXPECT_EQ(body.find('\x1B'), std::string::npos);
}

// hp2xx reads PJL as a printer does: the whole sheet is drawn from the job, and the same from its body alone.
TEST(Plt_Device, Hp2xx_Draws_The_Whole_Sheet_From_The_Job_And_From_Its_Body) {
  Temp_Folder dir;
  const std::string plt = Plot_Plt(dir);
  const std::string body = plt.substr(kJobHead.size(), plt.size() - kJobHead.size() - kUniversalExit.size());
  for (const std::string& file : {plt, body}) {
    const Page_Picture picture = Draw_With_Hp2xx(dir, file);
    ASSERT_TRUE(picture.Loaded()) << picture.said;
    EXPECT_EQ(picture.said.find("overflow"), std::string::npos) << picture.said;
    // The paper at 100 dpi, and the pixels hp2xx adds at the edges for its widest pen (1 mm).
    EXPECT_NEAR(picture.margin_left, 0.5 * kDpi / 25.4, 1.5);
    EXPECT_NEAR(picture.margin_top, 0.5 * kDpi / 25.4, 1.5);
    struct Spot {
      double x, y;
      bool dark;
    };
    // The square's edges stay where the drawing has them: the pen does not run half its width beyond them.
    const Spot spots[] = {{150, 10, true},   {287, 100, true},   {150, 200, true},   {10, 100, true},
                          {120, 70, true},   {100.4, 70, true},  {139.6, 70, true},  {120, 89.6, true},
                          {99.2, 70, false}, {140.8, 70, false}, {120, 90.8, false}, {120, 49.2, false},
                          {230, 100, true},  {150, 150, false},  {60, 60, false},    {5, 5, false}};
    for (const Spot& s : spots) EXPECT_EQ(picture.Dark_At(s.x, s.y), s.dark) << s.x << "," << s.y << picture.said;
  }
}

// Texts of a few faces, sizes and turns, on a page plotted to PLT and to PDF.
constexpr int kTextDpi = 100;
const Text_Item kTexts[] = {
    {{20, 150}, 7, 0, 1, L"hztxt.shx", L"设计说明 图框"},
    {{20, 120}, 5, 0, 1, L"arial", L"Plan A-01, 1:100"},
    {{20, 90}, 3.5, 0, 0.7, L"txt.shx", L"审核 建施-05 施工图"},
    {{200, 40}, 5, 3.14159265358979323846 / 2, 1, L"simplex.shx", L"竖排 Up"},
};

void Plot_Texts(const wchar_t* driver, const std::string& path) {
  std::unique_ptr<Device> d = Find_Driver(driver)->make(Device_Options{path, 0, 0xFFFFFF});
  d->Begin_Page(kA4);
  d->Set_Pen({0x000000, 0.35});
  for (const Text_Item& t : kTexts) d->Text(t);
  d->End_Page();
  ASSERT_TRUE(d->Finish().ok()) << driver;
}

// Every text of the page, Chinese or Latin, turned or not, shows in hp2xx's picture of the PLT where poppler shows
// it in the PDF of the same page: no label in a character set the plotter would have to guess.
TEST(Plt_Device, Texts_Are_Their_Glyph_Outlines_Where_The_Pdf_Shows_Them) {
  Temp_Folder dir;
  const std::string plt_path = dir / "texts.plt", pdf = dir / "texts.pdf";
  Plot_Texts(L"plt", plt_path);
  Plot_Texts(L"pdf", pdf);
  const std::string plt = Read_File(plt_path);
  EXPECT_EQ(plt.find("LB"), std::string::npos);
  EXPECT_TRUE(std::all_of(plt.begin(), plt.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
  // Outlines in the thinnest line of the text's colour; the pen given is selected again after them.
  EXPECT_NE(plt.find("PC1,0,0,0;PW0,1;SP1;PC2,0,0,0;PW0.35,2;SP2;SP1;PU"), std::string::npos) << plt.substr(0, 300);
  EXPECT_NE(plt.find(";SP2;PU;SP0;PG;"), std::string::npos);

  const Page_Picture plotted = Draw_With_Hp2xx(dir, plt, kTextDpi);
  ASSERT_TRUE(plotted.Loaded()) << plotted.said;
  const Page_Picture printed = test_support::Draw_Pdf_With_Poppler(pdf, dir / "texts", kTextDpi);
  ASSERT_TRUE(printed.Loaded()) << printed.said;

  const std::vector<Pdf_Word> words = test_support::Pdf_Words(pdf);
  // Words as poppler splits them: where an SHX text's capitals and ideographs change size it may see a blank.
  std::string seen;
  for (const Pdf_Word& w : words) seen += w.text;
  EXPECT_EQ(seen, "设计说明图框PlanA-01,1:100竖排Up审核建施-05施工图");
  for (const Pdf_Word& w : words) {
    // Within half a millimetre both ways: hp2xx draws the glyphs' edges two or three pixels wide, poppler fills
    // them, so a thick stroke's middle is near an edge but not on one.
    EXPECT_GT(Ink_Found(printed, plotted, 2, w.box), 0.95) << w.text;
    EXPECT_GT(Ink_Found(plotted, printed, 2, w.box), 0.95) << w.text;
  }
}

}  // namespace
}  // namespace gcad_plot
