// Plotted-sheet fidelity of raster pictures: one small drawing a case, written by ezdxf (an independent writer)
// and read by the stand-in's reader, plotted to PDF and to PNG; each case measures the ink in stated boxes of the
// sheet (paper millimetres, y upwards).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dxf/drawing_files.h"
#include "gcad/host_services.h"
#include "sheet_fixture.h"
#include "win/transcript.h"
#include "win/unicode.h"

namespace gcad_plot::test {
namespace {

// The Debian interpreter, whose packages hold ezdxf.
constexpr const char* kPython = "/usr/bin/python3";

// A picture of 100 x 100 pixels placed with its lower-left corner at (10, 10), 80 units a side, on a drawing of
// one unit a paper millimetre: pixel (x, y), counted from the top-left corner, lies at
// (10.4 + 0.8 x, 89.6 - 0.8 y).
constexpr const char* kWrite_Drawing = R"(
import sys, ezdxf
path, picture, clip = sys.argv[1], sys.argv[2], sys.argv[3]
doc = ezdxf.new('R2010')
definition = doc.add_image_def(filename=picture, size_in_pixel=(100, 100))
image = doc.modelspace().add_image(definition, insert=(10, 10), size_in_units=(80, 80))
if clip:
    image.set_boundary_path([tuple(float(n) for n in p.split(',')) for p in clip.split(' ')])
doc.saveas(path)
)";

enum class Ink { Picture, Frame };

// A box of the sheet and whether the ink is to be found in it.
struct Probe {
  const char* what;
  double x1, y1, x2, y2;
  Ink ink;
  bool found;
};

struct Fidelity_Case {
  const char* what;
  std::string clip;  // the clip boundary's pixel points, "x,y x,y ..."; empty: none
  std::vector<Probe> probes;
};

class Picture_Fidelity : public Sheet_Test {
 protected:
  // A 100 x 100 pixel blue PNG in the folder.
  std::string Blue_Picture(const std::string& name) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 100, 100);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    const std::string path = dir_ / name;
    EXPECT_EQ(cairo_surface_write_to_png(s, path.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(s);
    return path;
  }
  // The drawing written by ezdxf at path, its picture named as given, then read.
  std::shared_ptr<GcDbDatabase> Drawing(const std::string& path, const std::string& picture, const std::string& clip) {
    const std::string script = dir_ / "write_drawing.py";
    test_support::Write_File(script, kWrite_Drawing);
    const std::string command =
        std::string(kPython) + " '" + script + "' '" + path + "' '" + picture + "' '" + clip + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::wstring error;
    auto db = gcad_host::Open_Drawing(win::To_Windows_Path(path), error);
    EXPECT_TRUE(db) << win::Wide_To_Utf8(error);
    return db;
  }
  // Each probe on the sheet plotted by the driver, the window being the 100 x 100 units from (x, y) on a sheet of
  // 100 x 100 mm.
  void Check(const wchar_t* driver, const std::string& what, const std::vector<Probe>& probes, double x = 0,
             double y = 0) {
    const Page_Image page = Plot(driver, x, y, x + 100, y + 100, 100, 100, 100);
    for (const Probe& probe : probes) {
      int inked = 0;
      for (int x = page.Px(probe.x1); x <= page.Px(probe.x2); ++x)
        for (int y = page.Row(probe.y2); y <= page.Row(probe.y1); ++y) {
          const std::uint32_t c = page.Pixel(x, y);
          const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
          const bool blue = b > 200 && r < 80 && g < 80;
          const bool black = r < 100 && g < 100 && b < 100;
          if (probe.ink == Ink::Picture ? blue : black) ++inked;
        }
      EXPECT_EQ(inked > 0, probe.found) << win::Wide_To_Utf8(driver) << ": " << what << ": " << probe.what << " ("
                                        << inked << " pixels of ink)";
    }
  }
};

// The clip boundary's points count from the picture's top-left corner, rows downwards, as the drawing file keeps
// them: a triangle and a rectangle near the top plot near the top, not mirrored to the bottom; the frame, shown,
// runs along the clip and not along the picture's edges outside it.
TEST_F(Picture_Fidelity, ClipBoundariesPlotTheRightWayUpWithTheFrameAlongThem) {
  const std::string picture = win::Wide_To_Utf8(win::To_Windows_Path(Blue_Picture("blue.png")));
  const Fidelity_Case cases[] = {
      {"upper left triangle",
       "-0.5,-0.5 99.5,-0.5 -0.5,99.5",
       {{"inside, near the top (pixels 20-30, 5-15)", 26, 78, 34, 86, Ink::Picture, true},
        {"outside, near the bottom (pixels 20-30, 85-95), where a mirrored clip would show", 26, 14, 34, 22,
         Ink::Picture, false},
        {"frame along the slanted side", 49.5, 49.5, 50.5, 50.5, Ink::Frame, true},
        {"frame along the top edge", 40, 89.5, 60, 90.5, Ink::Frame, true},
        {"no frame along the bottom edge outside the clip", 60, 9, 85, 11, Ink::Frame, false}}},
      {"rectangle near the top",
       "10,10 50,30",
       {{"inside (pixels 18-43, 15-25)", 25, 70, 45, 78, Ink::Picture, true},
        {"where a mirrored clip would show", 25, 22, 45, 30, Ink::Picture, false},
        {"frame along the clip's top edge", 30, 81.2, 40, 82, Ink::Frame, true},
        {"no frame along the picture's bottom edge", 25, 9, 45, 11, Ink::Frame, false}}},
  };
  for (const Fidelity_Case& c : cases) {
    auto db = Drawing(dir_ / "clip.dxf", picture, c.clip);
    ASSERT_TRUE(db) << c.what;
    plotted_ = db.get();
    for (const wchar_t* driver : {L"pdf", L"png"}) Check(driver, c.what, c.probes);
    plotted_ = &db_;
  }
}

// A picture named by a relative path, or by a full path that no longer holds it, is looked up as the host looks it
// up: the saved path (a relative one from the drawing's folder), then its file name beside the drawing and in the
// support folders. Found, it plots; found nowhere, its frame plots and the transcript names it as saved.
TEST_F(Picture_Fidelity, APictureIsFoundByARelativePathBesideTheDrawingOrInTheSupportFolders) {
  test_support::Use_As_Prefix(dir_);
  const std::string support = win::To_Host_Path(gcad_host::Install_Folder() + L"\\Support");
  struct Case {
    const char* saved;  // as the drawing names the picture
    std::string lies;   // where the file is
    bool found;
  };
  const Case cases[] = {
      {"q.png", dir_ / "dwg/q.png", true},
      {".\\q.png", dir_ / "dwg/q.png", true},
      {"..\\img\\q.png", dir_ / "img/q.png", true},
      {"C:\\nowhere\\q.png", dir_ / "dwg/q.png", true},
      {"D:\\elsewhere\\q.png", support + "/q.png", true},
      {"..\\img\\q.png", dir_ / "other/q.png", false},
  };
  const std::string blue = Blue_Picture("blue.png");
  for (const Case& c : cases) {
    for (const std::string& old : {dir_ / "dwg/q.png", dir_ / "img/q.png", dir_ / "other/q.png", support + "/q.png"})
      std::filesystem::remove(old);
    std::filesystem::create_directories(std::filesystem::path(c.lies).parent_path());
    std::filesystem::create_directories(dir_ / "dwg");
    std::filesystem::copy_file(blue, c.lies);
    auto db = Drawing(dir_ / "dwg/plan.dxf", c.saved, "");
    ASSERT_TRUE(db) << c.saved;
    plotted_ = db.get();
    const std::vector<Probe> probes = {{"the picture's middle", 40, 40, 60, 60, Ink::Picture, c.found},
                                       {"its frame's left edge", 9.5, 40, 10.5, 60, Ink::Frame, true}};
    for (const wchar_t* driver : {L"pdf", L"png"}) {
      win::Transcript_Clear();
      Check(driver, c.saved, probes);
      const bool said =
          win::Transcript_Text().find(L"找不到图像文件 " + win::Utf8_To_Wide(c.saved) + L"，") != std::wstring::npos;
      EXPECT_EQ(said, !c.found) << c.saved << ": " << win::Wide_To_Utf8(win::Transcript_Text());
    }
    plotted_ = &db_;
  }
}

// A public drawing names its picture ".\\image.jpg": copied with a picture of that name beside it (a PNG, read by
// its content), the picture plots over its place, (510, 10) to (590, 90).
TEST_F(Picture_Fidelity, ThePublicDrawingsPictureBesideItIsFound) {
  std::filesystem::copy_file(std::string(GC_PUBLIC_DXF_DIR) + "/netdxf_sample.dxf", dir_ / "netdxf_sample.dxf");
  std::filesystem::rename(Blue_Picture("blue.png"), dir_ / "image.jpg");
  std::wstring error;
  auto db = gcad_host::Open_Drawing(win::To_Windows_Path(dir_ / "netdxf_sample.dxf"), error);
  ASSERT_TRUE(db) << win::Wide_To_Utf8(error);
  plotted_ = db.get();
  win::Transcript_Clear();
  for (const wchar_t* driver : {L"pdf", L"png"})
    Check(driver, "netdxf_sample.dxf", {{"the picture's middle", 40, 40, 60, 60, Ink::Picture, true}}, 500, 0);
  EXPECT_EQ(win::Transcript_Text().find(L"找不到图像文件"), std::wstring::npos)
      << win::Wide_To_Utf8(win::Transcript_Text());
  plotted_ = &db_;
}

}  // namespace
}  // namespace gcad_plot::test
