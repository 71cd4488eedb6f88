// Raster pictures plotted as their pixels, placed by their vectors; a missing file plots its frame.
#include <gtest/gtest.h>

#include <cmath>

#include "gcad/db/gcdb_dictionary.h"
#include "sheet_fixture.h"
#include "support/picture_files.h"
#include "win/transcript.h"
#include "win/unicode.h"

namespace gcad_plot::test {
namespace {

class Picture_Test : public Sheet_Test {
 protected:
  // A picture entity of the file with its lower-left corner at origin and edge vectors u and v.
  GcDbObjectId Picture(const std::string& host_path, GcGePoint3d origin, GcGeVector3d u, GcGeVector3d v) {
    GcDbObjectId dictionary_id;
    EXPECT_EQ(GcDbRasterImageDef::createImageDictionary(&db_, dictionary_id), Gcad::eOk);
    GcDbDictionary* dictionary = nullptr;
    EXPECT_EQ(gcdbOpenObject(dictionary, dictionary_id, GcDb::kForWrite), Gcad::eOk);
    auto* def = new GcDbRasterImageDef();
    EXPECT_EQ(def->setSourceFileName(win::To_Windows_Path(host_path).c_str()), Gcad::eOk);
    (void)def->load();
    GcDbObjectId def_id;
    EXPECT_EQ(dictionary->setAt((L"PIC" + std::to_wstring(++pictures_)).c_str(), def, def_id), Gcad::eOk);
    def->close();
    dictionary->close();
    auto* image = new GcDbRasterImage();
    EXPECT_EQ(image->setImageDefId(def_id), Gcad::eOk);
    EXPECT_TRUE(image->setOrientation(origin, u, v));
    return Add(image);
  }
  int pictures_ = 0;
};

// A 2 x 2 picture: red, green on the top row; blue, yellow below.
std::string Four_Colours(const std::string& path) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 2, 2);
  cairo_surface_flush(s);
  const std::uint32_t colours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
  for (int i = 0; i < 4; ++i) {
    auto* row =
        reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) + (i / 2) * cairo_image_surface_get_stride(s));
    row[i % 2] = colours[i];
  }
  cairo_surface_mark_dirty(s);
  EXPECT_EQ(cairo_surface_write_to_png(s, path.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(s);
  return path;
}

TEST_F(Picture_Test, AFourPixelPictureTurnedAQuarterOfARightAngleShowsItsColoursWhereTheyBelong) {
  // 40 mm a side, turned 45 degrees about its lower-left corner at (50, 10).
  const double s = 40 / std::sqrt(2.0);
  const GcGePoint3d origin(50, 10, 0);
  const GcGeVector3d u(s, s, 0), v(-s, s, 0);
  Picture(Four_Colours(dir_ / "four.png"), origin, u, v);
  struct Probe {
    double col, row;  // pixel centre: column from the left, row from the top
    std::uint32_t colour;
  } probes[] = {{0.5, 0.5, 0xFF0000}, {1.5, 0.5, 0x00FF00}, {0.5, 1.5, 0x0000FF}, {1.5, 1.5, 0xFFFF00}};
  for (const wchar_t* driver : {L"png", L"pdf"}) {
    const Page_Image page = Plot(driver, 0, 0, 100, 100, 100, 100, 100);
    for (const Probe& p : probes) {
      const GcGePoint3d at = origin + u * (p.col / 2) + v * (1 - p.row / 2);
      const std::uint32_t got = page.Pixel_At(at.x, at.y);
      auto near = [](std::uint32_t a, std::uint32_t b) {
        for (int shift : {0, 8, 16})
          if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > 40) return false;
        return true;
      };
      EXPECT_TRUE(near(got, p.colour)) << win::Wide_To_Utf8(driver) << ": pixel " << p.col << "," << p.row << " shows "
                                       << std::hex << got;
    }
    EXPECT_EQ(page.Pixel_At(20, 10), 0xFFFFFFu) << "beside the turned picture the page stays white";
    EXPECT_EQ(page.Pixel_At(80, 10), 0xFFFFFFu) << "beside the turned picture the page stays white";
  }
}

// A picture of 1000 x 500 pixels in four quadrants: red, green above; blue, yellow below.
std::string Quadrants(const std::string& path) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1000, 500);
  cairo_t* cr = cairo_create(s);
  const double colours[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};
  for (int i = 0; i < 4; ++i) {
    cairo_set_source_rgb(cr, colours[i][0], colours[i][1], colours[i][2]);
    cairo_rectangle(cr, (i % 2) * 500, (i / 2) * 250, 500, 250);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  EXPECT_EQ(cairo_surface_write_to_png(s, path.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(s);
  return path;
}

// The device's resolution decides the pixels decoded: 100 x 50 mm at one pixel a millimetre is 100 x 50 pixels of
// the picture's 1000 x 500; a window over its left half decodes that half alone; at its own size it keeps them all.
TEST_F(Picture_Test, APictureIsDecodedAtTheDevicesResolutionAndOnlyWhereTheWindowShowsIt) {
  Picture(Quadrants(dir_ / "quadrants.png"), GcGePoint3d(0, 0, 0), GcGeVector3d(100, 0, 0), GcGeVector3d(0, 50, 0));
  struct Case {
    const char* what;
    double x2, dpi;
    const char* image;
  } cases[] = {
      {"whole at 25.4 dpi", 100, 25.4, "image 100x50 at 0,0"},
      {"left half at 25.4 dpi", 50, 25.4, "image 50x50 at 0,0"},
      {"whole at 508 dpi, more than it has", 100, 508, "image 1000x500 at 0,0"},
      {"whole at its own size", 100, 0, "image 1000x500 at 0,0"},
  };
  for (const Case& c : cases) {
    const auto lines = Record(0, 0, c.x2, 50, c.x2, 50, c.dpi);
    EXPECT_EQ(With(lines, "image"), std::vector<std::string>{c.image}) << c.what;
  }
  // The right half alone, on a PNG sheet: its two quadrants where they belong.
  const Page_Image page = Plot(L"png", 50, 0, 100, 50, 50, 50, 100);
  EXPECT_EQ(page.Pixel_At(10, 40), 0x00FF00u) << std::hex << page.Pixel_At(10, 40);
  EXPECT_EQ(page.Pixel_At(40, 10), 0xFFFF00u) << std::hex << page.Pixel_At(40, 10);
}

// A header claiming 30000 x 30000 pixels is refused unread: the frame plots and the transcript names the file and
// its size, once.
TEST_F(Picture_Test, APicturePastThePixelLimitPlotsItsFrameAndNamesTheFile) {
  test_support::Write_File(dir_ / "huge.png", test_support::Png_Claiming(30000, 30000));
  Picture(dir_ / "huge.png", GcGePoint3d(10, 10, 0), GcGeVector3d(20, 0, 0), GcGeVector3d(0, 10, 0));
  win::Transcript_Clear();
  const auto lines = Record(0, 0, 100, 100, 100, 100, 200);
  EXPECT_EQ(Count(lines, "image"), 0);
  // The frame runs along the clip boundary, which starts at the picture's top-left corner.
  EXPECT_EQ(With(lines, "stroke"), std::vector<std::string>{"stroke M10,20 L30,20 L30,10 L10,10 Z"});
  const std::wstring said = win::Transcript_Text();
  EXPECT_NE(said.find(L"huge.png 有 30000 × 30000 像素，超过 500000000 像素或一边 100000 像素，只打印其边框。"),
            std::wstring::npos)
      << win::Wide_To_Utf8(said);
}

TEST_F(Picture_Test, AMissingPictureFilePlotsItsFrameAndSaysSoOnce) {
  Picture(dir_ / "gone.png", GcGePoint3d(10, 10, 0), GcGeVector3d(20, 0, 0), GcGeVector3d(0, 10, 0));
  Picture(dir_ / "gone.png", GcGePoint3d(10, 40, 0), GcGeVector3d(20, 0, 0), GcGeVector3d(0, 10, 0));
  win::Transcript_Clear();
  const auto lines = Record(0, 0, 100, 100, 100, 100);
  EXPECT_EQ(Count(lines, "image"), 0);
  EXPECT_EQ(With(lines, "stroke"),
            (std::vector<std::string>{"stroke M10,20 L30,20 L30,10 L10,10 Z", "stroke M10,50 L30,50 L30,40 L10,40 Z"}));
  const std::wstring said = win::Transcript_Text();
  const std::size_t first = said.find(L"gone.png");
  EXPECT_NE(first, std::wstring::npos) << win::Wide_To_Utf8(said);
  EXPECT_EQ(said.find(L"gone.png", first + 1), std::wstring::npos)
      << "one line for the file, however often it is placed";
}

}  // namespace
}  // namespace gcad_plot::test
