// The PLT driver's job as another program reads it: a PJL-wrapped HPGL/2 body that hp2xx draws whole, with or
// without the wrapping.
#include <cairo.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gcad/plot/device_registry.h"
#include "support/pdf_check.h"
#include "support/temp_folder.h"

namespace gcad_plot {
namespace {

using test_support::Command_Output;
using test_support::Read_File;
using test_support::Temp_Folder;
using test_support::Write_File;

const std::string kUniversalExit = "\x1B%-12345X";
const std::string kJobHead = kUniversalExit + "@PJL ENTER LANGUAGE=HPGL2\r\n";
const Page kA4{297, 210, Orientation::Portrait, 0, 0};
constexpr int kDpi = 50;

// A frame 10 mm inside an A4 page, a filled square and a thick line; nothing else.
std::string Plot_Plt(const Temp_Folder& dir) {
  const std::string path = dir / "sheet.plt";
  std::unique_ptr<Device> d = Find_Driver(L"plt")->make(Device_Options{path, 0, 0xFFFFFF});
  d->Begin_Page(kA4);
  d->Set_Pen({0x000000, 0.5});
  d->Stroke(Path().Move_To({10, 10}).Line_To({287, 10}).Line_To({287, 200}).Line_To({10, 200}).Close());
  d->Fill(Path().Move_To({100, 50}).Line_To({140, 50}).Line_To({140, 90}).Line_To({100, 90}).Close());
  d->Set_Pen({0x0000FF, 1});
  d->Stroke(Path().Move_To({200, 100}).Line_To({260, 100}));
  d->End_Page();
  EXPECT_TRUE(d->Finish().ok());
  return Read_File(path);
}

// hp2xx's picture of a PLT file at its true size, and what it said while drawing it.
struct Hp2xx_Picture {
  std::shared_ptr<cairo_surface_t> surface;
  std::string said;
  bool Dark_At(double x_mm, double y_mm) const {
    cairo_surface_t* s = surface.get();
    const int x = static_cast<int>(x_mm * kDpi / 25.4 + 0.5);
    const int y = cairo_image_surface_get_height(s) - 1 - static_cast<int>(y_mm * kDpi / 25.4 + 0.5);
    if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(s) || y >= cairo_image_surface_get_height(s)) return false;
    const unsigned char* row = cairo_image_surface_get_data(s) + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(s);
    const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
    return (p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF) < 3 * 200;
  }
};

Hp2xx_Picture Draw_With_Hp2xx(const Temp_Folder& dir, const std::string& plt) {
  const std::string in = dir / "drawn.plt", out = dir / "drawn.png";
  Write_File(in, plt);
  Hp2xx_Picture picture;
  picture.said = Command_Output("hp2xx -t -m png -d " + std::to_string(kDpi) + " -f '" + out + "' '" + in + "' 2>&1");
  picture.surface.reset(cairo_image_surface_create_from_png(out.c_str()), &cairo_surface_destroy);
  return picture;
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
    const Hp2xx_Picture picture = Draw_With_Hp2xx(dir, file);
    ASSERT_EQ(cairo_surface_status(picture.surface.get()), CAIRO_STATUS_SUCCESS) << picture.said;
    EXPECT_EQ(picture.said.find("overflow"), std::string::npos) << picture.said;
    // The paper at 50 dpi, give or take the pixels hp2xx adds at the edges.
    EXPECT_NEAR(cairo_image_surface_get_width(picture.surface.get()), 297 * kDpi / 25.4, 4);
    EXPECT_NEAR(cairo_image_surface_get_height(picture.surface.get()), 210 * kDpi / 25.4, 4);
    struct Spot {
      double x, y;
      bool dark;
    };
    const Spot spots[] = {{150, 10, true},  {287, 100, true}, {150, 200, true}, {10, 100, true}, {120, 70, true},
                          {230, 100, true}, {150, 150, false}, {60, 60, false},  {5, 5, false}};
    for (const Spot& s : spots) EXPECT_EQ(picture.Dark_At(s.x, s.y), s.dark) << s.x << "," << s.y << picture.said;
  }
}

}  // namespace
}  // namespace gcad_plot
