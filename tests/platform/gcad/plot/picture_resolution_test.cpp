// PNG and JPG sheets record the resolution they were plotted at, read back by pngcheck and by PIL: a sheet of
// paper keeps its size in other programs.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gcad/plot/device_registry.h"
#include "support/pdf_check.h"
#include "support/temp_folder.h"

namespace gcad_plot {
namespace {

using test_support::Command_Output;
using test_support::Temp_Folder;

void Plot_Picture(const wchar_t* driver, const std::string& path, double dpi) {
  std::unique_ptr<Device> d = Find_Driver(driver)->make(Device_Options{path, dpi, 0xFFFFFF});
  d->Begin_Page(Page{210, 148, Orientation::Portrait, 0, 0});
  d->Set_Pen({0x000000, 0.5});
  d->Stroke(Path().Move_To({10, 10}).Line_To({200, 138}));
  d->End_Page();
  ASSERT_TRUE(d->Finish().ok()) << driver;
}

// What PIL says of a picture: its resolution (rounded) and, for a JPEG, its JFIF density unit.
std::string Pil_Says(const std::string& path) {
  return Command_Output(
      "/usr/bin/python3 -c \"import sys; from PIL import Image; i = Image.open(sys.argv[1]); "
      "d = i.info.get('dpi'); print(i.format, i.size, d and tuple(round(v) for v in d), "
      "i.info.get('jfif_unit'))\" '" +
      path + "' 2>&1");
}

TEST(Picture_Resolution, Png_And_Jpg_Record_The_Resolution_They_Were_Plotted_At) {
  Temp_Folder dir;
  struct Case {
    double dpi;
    const char* pngcheck;  // pngcheck's words for the pHYs chunk
    const char *png_pil, *jpg_pil;
  } cases[] = {
      {200, "7874x7874 pixels/meter (200 dpi)", "PNG (1654, 1166) (200, 200) None\n",
       "JPEG (1654, 1166) (200, 200) 1\n"},
      {300, "11811x11811 pixels/meter (300 dpi)", "PNG (2481, 1749) (300, 300) None\n",
       "JPEG (2481, 1749) (300, 300) 1\n"},
      {96, "3780x3780 pixels/meter (96 dpi)", "PNG (794, 560) (96, 96) None\n", "JPEG (794, 560) (96, 96) 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    const std::string png = dir / "sheet.png", jpg = dir / "sheet.jpg";
    Plot_Picture(L"png", png, c.dpi);
    Plot_Picture(L"jpg", jpg, c.dpi);
    const std::string checked = Command_Output("pngcheck -v '" + png + "' 2>&1");
    EXPECT_NE(checked.find(c.pngcheck), std::string::npos) << checked;
    EXPECT_NE(checked.find("No errors detected"), std::string::npos) << checked;
    EXPECT_EQ(Pil_Says(png), c.png_pil);
    EXPECT_EQ(Pil_Says(jpg), c.jpg_pil);
  }
}

}  // namespace
}  // namespace gcad_plot
