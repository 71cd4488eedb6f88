// The sheets' PNG files decode, in readers of their own, to exactly the pixels drawn, as cairo's own writer's did.
#include "gcad/plot/png_writer.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/page_picture.h"
#include "support/pdf_check.h"
#include "support/temp_folder.h"

namespace gcad_plot {
namespace {

using test_support::Command_Output;
using test_support::Temp_Folder;

// Each picture is painted on an RGB24 cairo surface, encoded by Encode_Png and decoded again, then
// compared with the surface's own pixels and with what cairo's encoder makes of the same surface.
// Drawn supplies the expected pixels and Decoded the actual ones, both flat and row by row from
// the top, so the two vectors compare directly. Write_Bytes gathers cairo's output stream in a
// string. The second test fills surfaces by formula through Set_Pixels, checks the filter
// Choose_Png_Filter names and decodes those sheets too.
cairo_status_t Write_Bytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// The pixels (0xRRGGBB) libpng reads from the file, through cairo; empty when it cannot.
std::vector<std::uint32_t> Decoded(const std::string& png, int& width, int& height) {
  std::vector<std::uint32_t> pixels;
  (void)test_support::Decode_Png_Pixels(png, width, height, pixels);
  return pixels;
}

std::vector<std::uint32_t> Drawn(cairo_surface_t* s) {
  std::vector<std::uint32_t> pixels;
  cairo_surface_flush(s);
  for (int y = 0; y < cairo_image_surface_get_height(s); ++y) {
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
    // The top byte of an RGB24 pixel is undefined in cairo, so it is masked off before comparing.
    for (int x = 0; x < cairo_image_surface_get_width(s); ++x) pixels.push_back(row[x] & 0xFFFFFF);
  }
  return pixels;
}

// Calls colour row by row, left to right, so a generator that keeps state gives a repeatable
// picture. Writing straight to the pixel memory needs the flush before it and the mark_dirty after
// it, or cairo may work from stale contents.
void Set_Pixels(cairo_surface_t* s, const std::function<std::uint32_t(int x, int y)>& colour) {
  cairo_surface_flush(s);
  for (int y = 0; y < cairo_image_surface_get_height(s); ++y) {
    auto* row =
        reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
    for (int x = 0; x < cairo_image_surface_get_width(s); ++x) row[x] = colour(x, y);
  }
  cairo_surface_mark_dirty(s);
}

// A white sheet with a frame, thin lines in several colours, a filled disc and a dashed curve, antialiased.
void Draw_Sheet(cairo_surface_t* s) {
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  const double w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  cairo_set_line_width(cr, 1.3);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_rectangle(cr, 10, 10, w - 20, h - 20);
  cairo_stroke(cr);
  for (int k = 0; k < 60; ++k) {
    cairo_set_source_rgb(cr, (k % 3) / 2.0, (k % 5) / 4.0, (k % 7) / 6.0);
    // The remainders scatter the starts over the sheet and need w and h above 30. At 400 x 283, k
    // = 10 starts at 15 + 370 % 370 = 15 across and 15 + 530 % 253 = 39 down, and cairo clips what
    // runs off the sheet.
    cairo_move_to(cr, 15 + (k * 37) % static_cast<int>(w - 30), 15 + (k * 53) % static_cast<int>(h - 30));
    cairo_rel_line_to(cr, (k % 9) * 6 - 24, (k % 4) * 9 - 13);
    cairo_stroke(cr);
  }
  cairo_set_source_rgb(cr, 0.2, 0.6, 0.9);
  cairo_arc(cr, w / 2, h / 2, h / 5, 0, 6.283185307179586);
  cairo_fill(cr);
  const double dashes[] = {6, 3, 1, 3};
  cairo_set_dash(cr, dashes, 4, 0);
  cairo_set_source_rgb(cr, 0.8, 0, 0);
  cairo_move_to(cr, 20, h - 20);
  cairo_curve_to(cr, w / 3, h / 2, 2 * w / 3, h - 10, w - 20, 30);
  cairo_stroke(cr);
  cairo_destroy(cr);
}

struct Picture {
  const char* what;
  int width, height;
  std::function<void(cairo_surface_t*)> draw;
};

const Picture kPictures[] = {
    {"a drawn sheet", 400, 283, &Draw_Sheet},
    {"every byte value, no two pixels alike in a row", 97, 61,
     [](cairo_surface_t* s) {
       // With this multiplier and an odd increment the low 24 bits run through all 2^24 values
       // before one returns, so the 97 x 61 = 5917 pixels all differ.
       std::uint32_t n = 12345;
       Set_Pixels(s, [&](int, int) { return n = n * 1103515245u + 12345u; });
     }},
    {"long runs of one colour broken by single pixels", 1500, 9,
     [](cairo_surface_t* s) { Set_Pixels(s, [](int x, int y) { return x % 997 == y ? 0x102030u : 0xF0E0D0u; }); }},
    {"one pixel", 1, 1, [](cairo_surface_t* s) { Set_Pixels(s, [](int, int) { return 0x123456u; }); }},
    {"one column", 1, 40, [](cairo_surface_t* s) { Set_Pixels(s, [](int, int y) { return 0x010101u * y; }); }},
    {"one row", 300, 1, [](cairo_surface_t* s) { Set_Pixels(s, [](int x, int) { return 0x000300u * x; }); }},
};

TEST(Png_Writer, DecodesToThePixelsDrawnAsCairosOwnWriterDid) {
  Temp_Folder dir;
  for (const Picture& p : kPictures) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, p.width, p.height);
    p.draw(s);
    std::string fast, cairo_own;
    ASSERT_TRUE(Encode_Png(s, 200, fast)) << p.what;
    ASSERT_EQ(cairo_surface_write_to_png_stream(s, &Write_Bytes, &cairo_own), CAIRO_STATUS_SUCCESS);
    int w = 0, h = 0, w_own = 0, h_own = 0;
    const std::vector<std::uint32_t> pixels = Decoded(fast, w, h);
    // The pixel vectors are flat, so a 1 x 40 picture read as 40 x 1 would still compare equal;
    // only the sizes tell them apart.
    EXPECT_EQ(w, p.width) << p.what;
    EXPECT_EQ(h, p.height) << p.what;
    EXPECT_EQ(pixels, Drawn(s)) << p.what;
    EXPECT_EQ(pixels, Decoded(cairo_own, w_own, h_own)) << p.what;
    // pngcheck reads every chunk and its CRC and inflates the picture data.
    const std::string path = dir / "picture.png";
    test_support::Write_File(path, fast);
    // With -q pngcheck prints nothing for a sound file, so the output is just the exit status from
    // echo; 2>&1 lets any error text spoil the match.
    EXPECT_EQ(Command_Output("pngcheck -q '" + path + "' 2>&1; echo $?"), "0\n") << p.what;
    cairo_surface_destroy(s);
  }
}

// One filter serves the whole sheet: the one leaving the fewest pixels that do not repeat the one before them.
TEST(Png_Writer, TheSheetsFilterLeavesTheLongestRuns) {
  struct Case {
    const char* what;
    std::function<std::uint32_t(int x, int y)> colour;
    Png_Filter filter;
  };
  // A grey pixel in the white breaks the run twice unfiltered (grey, then white), three times
  // under Sub (0x81, 0x7F, 0) and four under Up, where the line above sits three pixels along.
  // Columns of one colour turn to zeros under Up from the second row on.
  const Case cases[] = {
      {"white with thin grey lines", [](int x, int y) { return (x + 3 * y) % 50 == 0 ? 0x808080u : 0xFFFFFFu; },
       Png_Filter::None},
      {"rows growing across, each at a step of its own",
       [](int x, int y) {
         // Neighbours differ by a constant, which Sub turns into one repeated pixel: row 2 steps
         // by 3, giving 0, 0x030609, 0x060C12. Bytes wrap at 256, as the filter's differences do.
         const auto c = static_cast<std::uint32_t>(x * (1 + y % 5));
         return (c & 0xFF) << 16 | (2 * c & 0xFF) << 8 | (3 * c & 0xFF);
       },
       Png_Filter::Sub},
      {"each column one colour of its own",
       [](int x, int) { return (static_cast<std::uint32_t>(x) * 2654435761u) >> 8; }, Png_Filter::Up},
  };
  for (const Case& c : cases) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 80, 80);
    Set_Pixels(s, c.colour);
    EXPECT_EQ(Choose_Png_Filter(s), c.filter) << c.what;
    std::string png;
    ASSERT_TRUE(Encode_Png(s, 200, png));
    int w = 0, h = 0;
    EXPECT_EQ(Decoded(png, w, h), Drawn(s)) << c.what;
    cairo_surface_destroy(s);
  }
}

}  // namespace
}  // namespace gcad_plot
