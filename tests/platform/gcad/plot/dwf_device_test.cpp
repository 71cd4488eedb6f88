// The DWF driver's file as a reader of the published opcodes finds it (tests/support/dwf_reader.py, written from
// the format's reference, not from the driver): the paper, the line work, the fills with their holes, the texts
// with their fonts, sizes, turns and colours, all where the PDF of the same page has them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gcad/plot/device_registry.h"
#include "support/dwf_sheet.h"
#include "support/page_picture.h"
#include "support/temp_folder.h"

namespace gcad_plot {
namespace {

using test_support::Dwf_Sheet;
using test_support::Dwf_Text;
using test_support::Read_File;
using test_support::Temp_Folder;

constexpr double kPi = 3.14159265358979323846;
const Page kA3{420, 297, Orientation::Portrait, 0, 0};

// A frame 10 mm inside the page, a circle, a square ring filled by the even-odd rule, a triangle filled by the
// non-zero rule, a red Chinese text and a turned Latin one.
void Plot_Page(const wchar_t* driver, const std::string& path) {
  std::unique_ptr<Device> d = Find_Driver(driver)->make(Device_Options{path, 0, 0xFFFFFF});
  d->Begin_Page(kA3);
  d->Set_Pen({0x000000, 0.5});
  d->Stroke(Path().Move_To({10, 10}).Line_To({410, 10}).Line_To({410, 287}).Line_To({10, 287}).Close());
  d->Stroke(Path().Move_To({60, 50}).Arc({50, 50}, 10, 0, 2 * kPi));
  Path ring;
  ring.Move_To({100, 100}).Line_To({160, 100}).Line_To({160, 160}).Line_To({100, 160}).Close();
  ring.Move_To({115, 115}).Line_To({145, 115}).Line_To({145, 145}).Line_To({115, 145}).Close();
  d->Fill(ring, Fill_Rule::Even_Odd);
  d->Fill(Path().Move_To({200, 30}).Line_To({240, 30}).Line_To({220, 60}).Close(), Fill_Rule::Non_Zero);
  d->Set_Pen({0xFF0000, 0.25});
  d->Text({{30, 200}, 8, 0, 1, L"txt.shx", L"SHEET-INSIDE 图框"});
  Text_Item turned{{380, 50}, 5, kPi / 2, 0.8, L"arial.ttf", L"Up A-01"};
  turned.truetype = true;
  d->Text(turned);
  d->End_Page();
  ASSERT_TRUE(d->Finish().ok()) << driver;
}

TEST(Dwf_Device, The_File_Reads_As_The_Published_Format_Gives_It) {
  Temp_Folder dir;
  const std::string dwf = dir / "sheet.dwf";
  Plot_Page(L"dwf", dwf);
  const std::string bytes = Read_File(dwf);
  EXPECT_EQ(bytes.rfind("(DWF V06.00)", 0), 0u);
  EXPECT_EQ(bytes.substr(bytes.size() - 11), "(EndOfDWF)\n");

  const Dwf_Sheet sheet = test_support::Read_Dwf(dwf);
  ASSERT_TRUE(sheet.read) << sheet.said;
  EXPECT_EQ(sheet.version, "06.00");
  EXPECT_DOUBLE_EQ(sheet.paper_width_mm, 420);
  EXPECT_DOUBLE_EQ(sheet.paper_height_mm, 297);
  // The frame and the circle; the ring in one set with its hole, the triangle in one.
  EXPECT_EQ(sheet.polylines, 2);
  EXPECT_EQ(sheet.contour_sets, 2);
  // The SHX text in its two runs (its capitals and its ideographs each the text height tall), then the turned one.
  ASSERT_EQ(sheet.texts.size(), 3u);
  const Dwf_Text& latin = sheet.texts[0];
  EXPECT_EQ(latin.text, "SHEET-INSIDE");
  EXPECT_DOUBLE_EQ(latin.x_mm, 30);
  EXPECT_DOUBLE_EQ(latin.y_mm, 200);
  const Dwf_Text& chinese = sheet.texts[1];
  EXPECT_EQ(chinese.text, "图框");
  EXPECT_GT(chinese.x_mm, 30 + 12 * 0.75 * 8);
  // Raised by the depth the CJK face's ideographs reach below its baseline: they stand on the line, as a big
  // font's do.
  EXPECT_GT(chinese.y_mm, 200);
  EXPECT_LT(chinese.y_mm, 201.5);
  for (const Dwf_Text* t : {&latin, &chinese}) {
    EXPECT_EQ(t->font, "WenQuanYi Micro Hei");
    // The font's height is its em: larger than the capitals' or ideographs' 8 mm.
    EXPECT_GT(t->height_mm, 8.5);
    EXPECT_LT(t->height_mm, 12);
    EXPECT_DOUBLE_EQ(t->rotation_degrees, 0);
    EXPECT_EQ(t->colour, 0xFF0000u);
  }
  const Dwf_Text& turned = sheet.texts[2];
  EXPECT_EQ(turned.text, "Up A-01");
  EXPECT_EQ(turned.font, "DejaVu Sans");
  EXPECT_DOUBLE_EQ(turned.rotation_degrees, 90);
  EXPECT_NEAR(turned.width_scale, 0.8, 0.001);
}

TEST(Dwf_Device, Lines_Fills_And_Texts_Lie_Where_The_Pdf_Of_The_Page_Has_Them) {
  Temp_Folder dir;
  const std::string dwf = dir / "sheet.dwf", pdf = dir / "sheet.pdf";
  Plot_Page(L"dwf", dwf);
  Plot_Page(L"pdf", pdf);
  constexpr int kDpi = 100;
  const std::string lines = dir / "lines.png", fills = dir / "fills.png";
  const Dwf_Sheet sheet = test_support::Read_Dwf(dwf, kDpi, lines, fills);
  EXPECT_TRUE(test_support::Dwf_Matches_Pdf(sheet, lines, fills, pdf, dir.path(), kDpi));
  // The ring's hole stays open, the triangle is filled.
  const test_support::Page_Picture filled = test_support::Read_Page_Picture(fills, kDpi, 297);
  EXPECT_TRUE(filled.Dark_At(105, 130));
  EXPECT_FALSE(filled.Dark_At(130, 130));
  EXPECT_TRUE(filled.Dark_At(220, 40));
  EXPECT_FALSE(filled.Dark_At(50, 50));
}

}  // namespace
}  // namespace gcad_plot
