// Pictures decoded at the size they are shown at: every kind of PNG, JPEG and BMP, reduced and cut to a part as
// they are read, and refused by their header past the limits.
#include "gdi/picture_decoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// After <cstdio>: the library's header uses FILE and size_t without declaring them.
#include <jpeglib.h>
#include <png.h>

#include "support/picture_files.h"
#include "support/temp_folder.h"

namespace gdi {
namespace {

// A picture to write: its pixels as 0xAARRGGBB by column and row (row 0 at the top).
using Pixels = std::function<std::uint32_t(int x, int y)>;

// Turns a prepared png and info pair into the bytes of a file. Whatever goes in the header chunks
// (IHDR, PLTE, tRNS) must be set in info before this call, and the rows must already be packed as
// the file stores them, since the identity transform changes nothing on the way out. The caller
// keeps ownership of png and info.
std::string Written(png_structp png, png_infop info, const std::vector<std::vector<unsigned char>>& rows) {
  std::string bytes;
  // The string's address travels as libpng's io pointer, and the callback appends every block it
  // is handed. The string must therefore outlive the write, which it does as a local of this
  // function.
  png_set_write_fn(
      png, &bytes,
      [](png_structp p, png_bytep data, png_size_t n) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), n);
      },
      nullptr);
  // libpng keeps the row pointers and does not copy the pixels, so this vector and the rows behind
  // it must live until png_write_png returns. The const_cast is there because the interface takes
  // pointers to non-const bytes.
  std::vector<png_bytep> pointers;
  for (const auto& row : rows) pointers.push_back(const_cast<png_bytep>(row.data()));
  png_set_rows(png, info, pointers.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  return bytes;
}

// A PNG of the given colour type and bit depth, written by libpng; a palette picture takes its colours in the
// order they first come (at most 256), its transparent entries through tRNS.
std::string Png(int width, int height, int colour, int depth, const Pixels& pixel, bool interlaced = false) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // PNG is lossless at every compression level, so the fastest one gives the same pixels, which
  // matters for the picture of 4200 x 4200 below.
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, width, height, depth, colour, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<std::uint32_t> palette;
  std::vector<std::vector<unsigned char>> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    std::vector<unsigned char>& row = rows[static_cast<std::size_t>(y)];
    std::vector<unsigned> samples;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = pixel(x, y);
      const unsigned a = p >> 24, r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
      // The largest sample of the depth: 15 for 4 bits, 255 for 8, 65535 for 16. A channel is
      // stretched to it with rounding, so at 8 bits it stays as it is, and at 16 bits 0x40 becomes
      // (64 * 65535 + 127) / 255 = 16448 = 0x4040, whose high byte is again 0x40. That is why the
      // 16-bit cases can ask for exact pixels.
      const unsigned most = (1u << depth) - 1;
      const auto scaled = [&](unsigned c) { return (c * most + 127) / 255; };
      switch (colour) {
        // A grey sample is the green channel alone, not a weighted sum of the three; Grey_Pattern
        // expects the same.
        case PNG_COLOR_TYPE_GRAY:
          samples.push_back(scaled(g));
          break;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
          samples.insert(samples.end(), {scaled(g), scaled(a)});
          break;
        case PNG_COLOR_TYPE_RGB:
          samples.insert(samples.end(), {scaled(r), scaled(g), scaled(b)});
          break;
        case PNG_COLOR_TYPE_RGB_ALPHA:
          samples.insert(samples.end(), {scaled(r), scaled(g), scaled(b), scaled(a)});
          break;
        // Every other colour type is written as a palette. The search compares the whole ARGB
        // value, so one colour with two alphas takes two entries: Pattern needs 10 (five opaque,
        // five half transparent) and so more than 3 bits. The index is stored unscaled, and the
        // caller must choose a depth that has room for it.
        default: {
          std::size_t i = 0;
          while (i < palette.size() && palette[i] != p) ++i;
          if (i == palette.size()) palette.push_back(p);
          samples.push_back(static_cast<unsigned>(i));
        }
      }
    }
    // Samples packed most significant first, 16-bit ones big-endian.
    unsigned bits = 0, filled = 0;
    // Five 4-bit samples 0, 1, 2, 3, 4 become the bytes 0x01, 0x23, 0x40: two samples fill a byte,
    // and the fifth waits for the padding after the loop. At 8 bits each sample is a byte at once.
    for (unsigned s : samples) {
      if (depth == 16) {
        row.insert(row.end(), {static_cast<unsigned char>(s >> 8), static_cast<unsigned char>(s)});
        continue;
      }
      bits = bits << depth | s;
      filled += static_cast<unsigned>(depth);
      if (filled == 8) row.push_back(static_cast<unsigned char>(bits)), bits = 0, filled = 0;
    }
    // A PNG row starts on a byte boundary, so what is left is moved to the high end of a last byte
    // and padded with zeros.
    if (filled > 0) row.push_back(static_cast<unsigned char>(bits << (8 - filled)));
  }
  // The palette is complete only after the last pixel has been visited, so it is set here, after
  // the rows but before the file is written.
  if (colour == PNG_COLOR_TYPE_PALETTE) {
    std::vector<png_color> colours;
    std::vector<png_byte> alphas;
    for (std::uint32_t p : palette) {
      colours.push_back({static_cast<png_byte>(p >> 16), static_cast<png_byte>(p >> 8), static_cast<png_byte>(p)});
      alphas.push_back(static_cast<png_byte>(p >> 24));
    }
    png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    // An all-opaque palette gets no tRNS chunk, so the file carries no transparency at all; the
    // plain palette case expects the decoder to report no alpha for it.
    if (std::any_of(alphas.begin(), alphas.end(), [](png_byte a) { return a != 0xFF; }))
      png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
  }
  std::string bytes = Written(png, info, rows);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

// A JPEG of the pixels' colours at quality 95 without chroma subsampling, written by libjpeg.
std::string Jpeg(int width, int height, const Pixels& pixel) {
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  // The error manager must be in place before the compressor is created, because creating it can
  // already report an error.
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  // With a null buffer and a size of zero libjpeg allocates the output itself and enlarges it as
  // needed. The two variables hold the final buffer and length only after jpeg_finish_compress,
  // and the buffer is then the caller's to free.
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on the input colour space, so that is set first. They also reset quality
  // and sampling, so both of those must follow.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  // Factors of 1 keep a chroma sample for each pixel. With chroma halved, the neighbouring colours
  // of the 5 x 3 pattern would run into each other far beyond the tolerance.
  for (int i = 0; i < info.num_components; ++i) info.comp_info[i].h_samp_factor = info.comp_info[i].v_samp_factor = 1;
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = pixel(x, y);
      row[3 * static_cast<std::size_t>(x)] = static_cast<unsigned char>(p >> 16);
      row[3 * static_cast<std::size_t>(x) + 1] = static_cast<unsigned char>(p >> 8);
      row[3 * static_cast<std::size_t>(x) + 2] = static_cast<unsigned char>(p);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // The bytes are copied out before the library's buffer is freed. That buffer comes from malloc,
  // hence free and not delete.
  std::string bytes(reinterpret_cast<const char*>(out), size);
  std::free(out);
  return bytes;
}

// Appends the lowest bytes of value, least significant first: 40 in 4 bytes is 28 00 00 00. Higher
// bytes that do not fit are dropped, and a negative number cast to unsigned comes out in two's
// complement, as the height of a top-down BMP needs.
void Le(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

// A BMP of 8 (a palette of the colours as they first come), 24 or 32 bits, bottom-up unless top_down.
std::string Bmp(int width, int height, int bits, const Pixels& pixel, bool top_down = false) {
  std::vector<std::uint32_t> palette;
  std::string pixels;
  for (int line = 0; line < height; ++line) {
    const int y = top_down ? line : height - 1 - line;
    std::string row;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = pixel(x, y);
      if (bits == 8) {
        std::size_t i = 0;
        while (i < palette.size() && palette[i] != (p & 0xFFFFFF)) ++i;
        // The alpha is masked off in the search and in the entry alike, so colours differing only
        // in alpha share one entry. The index is one byte, so at most 256 colours fit.
        if (i == palette.size()) palette.push_back(p & 0xFFFFFF);
        row += static_cast<char>(i);
      } else {
        // Written low byte first, 0xAARRGGBB becomes blue, green, red and, at 32 bits, alpha,
        // which is the order a BMP stores.
        Le(row, bits == 32 ? p : p & 0xFFFFFF, bits / 8);
      }
    }
    while (row.size() % 4 != 0) row += '\0';
    // The row is by now padded to a multiple of four bytes, as the format requires: five 24-bit
    // pixels are 15 bytes and take one zero.
    pixels += row;
  }
  std::string info;
  Le(info, 40, 4);
  Le(info, static_cast<std::uint32_t>(width), 4);
  // A negative height marks the lines as stored from the top down, matching the order chosen in
  // the loop above.
  Le(info, static_cast<std::uint32_t>(top_down ? -height : height), 4);
  Le(info, 1, 2);
  Le(info, static_cast<std::uint32_t>(bits), 2);
  Le(info, 0, 4);
  Le(info, static_cast<std::uint32_t>(pixels.size()), 4);
  Le(info, 2835, 4);
  Le(info, 2835, 4);
  Le(info, bits == 8 ? static_cast<std::uint32_t>(palette.size()) : 0, 4);
  Le(info, 0, 4);
  std::string table;
  for (std::uint32_t c : palette) Le(table, c, 4);
  std::string file = "BM";
  // The file header is 14 bytes and the info header 40. The last field gives where the pixels
  // start: 54 without a palette, 54 + 5 * 4 = 74 with the five colours of the pattern.
  Le(file, static_cast<std::uint32_t>(14 + info.size() + table.size() + pixels.size()), 4);
  Le(file, 0, 4);
  Le(file, static_cast<std::uint32_t>(14 + info.size() + table.size()), 4);
  return file + info + table + pixels;
}

Decoded_Picture Decoded(const std::string& bytes, const Picture_Request& request = {}) {
  return Decode_Picture_Bytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), request);
}

std::string Hex(std::uint32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", c);
  return text;
}

// Each channel within tolerance.
bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
  // Alpha is compared like the colours. The channels become int before the subtraction, so a
  // smaller one minus a larger one does not wrap round.
  for (int shift : {0, 8, 16, 24})
    if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > tolerance) return false;
  return true;
}

// Five columns of colours over three rows, a third of them half transparent.
std::uint32_t Pattern(int x, int y) {
  // The colours move one place left with each row, so a mix-up of rows or columns shows: row 0
  // starts with red, row 1 with half transparent green (0x8000FF00).
  static const std::uint32_t colours[5] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x404040};
  const std::uint32_t alpha = y == 1 ? 0x80 : 0xFF;
  return alpha << 24 | colours[(x + y) % 5];
}

// The grey a grey picture of the pattern shows (the green channel of the pattern), opaque.
std::uint32_t Grey_Pattern(int x, int y) {
  // Red at (0, 0) has no green and gives black, yellow at (3, 0) gives white, and 0x404040 at (4,
  // 0) stays that grey.
  const std::uint32_t g = Pattern(x, y) >> 8 & 0xFF;
  return 0xFF000000u | g << 16 | g << 8 | g;
}

// The OR lifts the 0x80 alpha of row 1 to 0xFF and leaves the colours alone.
std::uint32_t Opaque_Pattern(int x, int y) { return 0xFF000000u | Pattern(x, y); }

TEST(Picture_Decoding, EveryKindOfFileDecodesToItsPixels) {
  struct Case {
    const char* what;
    std::string bytes;
    Pixels expected;
    bool alpha;
    // Zero for the lossless kinds, which must match exactly; JPEG changes colours even at quality
    // 95.
    int tolerance;
  };
  const Case cases[] = {
      {"PNG grey 8 bits", Png(5, 3, PNG_COLOR_TYPE_GRAY, 8, Grey_Pattern), Grey_Pattern, false, 0},
      {"PNG grey 16 bits", Png(5, 3, PNG_COLOR_TYPE_GRAY, 16, Grey_Pattern), Grey_Pattern, false, 0},
      {"PNG grey and alpha", Png(5, 3, PNG_COLOR_TYPE_GRAY_ALPHA, 8, Pattern),
       [](int x, int y) { return (Pattern(x, y) & 0xFF000000u) | (Grey_Pattern(x, y) & 0xFFFFFF); }, true, 0},
      {"PNG RGB 8 bits", Png(5, 3, PNG_COLOR_TYPE_RGB, 8, Opaque_Pattern), Opaque_Pattern, false, 0},
      {"PNG RGB 16 bits", Png(5, 3, PNG_COLOR_TYPE_RGB, 16, Opaque_Pattern), Opaque_Pattern, false, 0},
      {"PNG RGBA", Png(5, 3, PNG_COLOR_TYPE_RGB_ALPHA, 8, Pattern), Pattern, true, 0},
      {"PNG palette", Png(5, 3, PNG_COLOR_TYPE_PALETTE, 4, Opaque_Pattern), Opaque_Pattern, false, 0},
      {"PNG palette, transparent entries", Png(5, 3, PNG_COLOR_TYPE_PALETTE, 8, Pattern), Pattern, true, 0},
      {"PNG interlaced", Png(5, 3, PNG_COLOR_TYPE_RGB_ALPHA, 8, Pattern, true), Pattern, true, 0},
      {"JPEG", Jpeg(5, 3, Opaque_Pattern), Opaque_Pattern, false, 40},
      {"BMP 8 bits", Bmp(5, 3, 8, Opaque_Pattern), Opaque_Pattern, false, 0},
      {"BMP 24 bits", Bmp(5, 3, 24, Opaque_Pattern), Opaque_Pattern, false, 0},
      {"BMP 32 bits top-down", Bmp(5, 3, 32, Pattern, true), Pattern, true, 0},
  };
  for (const Case& c : cases) {
    const Decoded_Picture p = Decoded(c.bytes);
    ASSERT_TRUE(p.Decoded()) << c.what << " status " << static_cast<int>(p.status);
    EXPECT_EQ(p.file_width, 5) << c.what;
    EXPECT_EQ(p.file_height, 3) << c.what;
    // The size is asserted, not just expected, because the loop below indexes argb by it.
    ASSERT_EQ(p.width, 5) << c.what;
    ASSERT_EQ(p.height, 3) << c.what;
    EXPECT_EQ(p.alpha, c.alpha) << c.what;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) {
        const std::uint32_t got = p.argb[static_cast<std::size_t>(y * 5 + x)], want = c.expected(x, y);
        EXPECT_TRUE(Near(got, want, c.tolerance))
            << c.what << " at " << x << "," << y << ": " << Hex(got) << " not " << Hex(want);
      }
  }
}

// A picture of 400 x 200 pixels in four quadrants: red, green above; blue, white below.
std::uint32_t Quadrants(int x, int y) {
  // The limits are fixed pixel numbers, so a picture smaller than 200 x 100 is red throughout.
  if (y < 100) return x < 200 ? 0xFFFF0000u : 0xFF00FF00u;
  return x < 200 ? 0xFF0000FFu : 0xFFFFFFFFu;
}

TEST(Picture_Decoding, APictureIsReducedToThePixelsItIsShownAtAndCutToThePartAsked) {
  struct Case {
    const char* what;
    std::string bytes;
    int tolerance;
  };
  const Case files[] = {
      {"PNG", Png(400, 200, PNG_COLOR_TYPE_RGB, 8, Quadrants), 0},
      {"JPEG", Jpeg(400, 200, Quadrants), 24},
      {"BMP", Bmp(400, 200, 24, Quadrants), 0},
  };
  for (const Case& f : files) {
    // The whole, shown 4 x 2 pixels: one pixel a quarter of each quadrant.
    Picture_Request shown;
    // The size is asked for the whole picture: 400 / 4 by 200 / 2 makes each result pixel cover
    // 100 x 100 file pixels, all inside one quadrant. No colours mix, so the lossless kinds must
    // match exactly.
    shown.across = 4;
    shown.down = 2;
    const Decoded_Picture whole = Decoded(f.bytes, shown);
    ASSERT_TRUE(whole.Decoded()) << f.what;
    ASSERT_EQ(whole.width, 4) << f.what;
    ASSERT_EQ(whole.height, 2) << f.what;
    const std::uint32_t want[8] = {0xFFFF0000u, 0xFFFF0000u, 0xFF00FF00u, 0xFF00FF00u,
                                   0xFF0000FFu, 0xFF0000FFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    for (int i = 0; i < 8; ++i)
      EXPECT_TRUE(Near(whole.argb[static_cast<std::size_t>(i)], want[i], f.tolerance))
          << f.what << " pixel " << i << ": " << Hex(whole.argb[static_cast<std::size_t>(i)]);
    // The lower right quarter shown at 8 pixels across the whole: 2 x 2 white pixels.
    Picture_Request part = shown;
    // The 8 x 4 still counts for the whole picture, so a result pixel covers 50 x 50 file pixels.
    // The part from (200, 100) to the far corner is 200 x 100 pixels and comes out 4 x 2.
    part.across = 8;
    part.down = 4;
    part.left = 0.5;
    part.top = 0.5;
    const Decoded_Picture quarter = Decoded(f.bytes, part);
    ASSERT_TRUE(quarter.Decoded()) << f.what;
    EXPECT_EQ(quarter.part.x, 200) << f.what;
    EXPECT_EQ(quarter.part.y, 100) << f.what;
    EXPECT_EQ(quarter.part.width, 200) << f.what;
    EXPECT_EQ(quarter.part.height, 100) << f.what;
    ASSERT_EQ(quarter.width, 4) << f.what;
    ASSERT_EQ(quarter.height, 2) << f.what;
    // A cut even slightly off would let green, blue or red from the other quadrants into the
    // white.
    for (std::uint32_t p : quarter.argb) EXPECT_TRUE(Near(p, 0xFFFFFFFFu, f.tolerance)) << f.what << ": " << Hex(p);
    // Never enlarged: shown at 10 times its pixels, it keeps its own.
    Picture_Request large;
    large.across = 4000;
    large.down = 2000;
    const Decoded_Picture same = Decoded(f.bytes, large);
    EXPECT_EQ(same.width, 400) << f.what;
    EXPECT_EQ(same.height, 200) << f.what;
  }
}

TEST(Picture_Decoding, AReducedPixelIsTheMeanOfWhatItCoversWeightedByAlpha) {
  // Black and white columns in turn: halved, every pixel is the grey between.
  const Decoded_Picture stripes =
      Decoded(Png(64, 8, PNG_COLOR_TYPE_GRAY, 8, [](int x, int) { return x % 2 ? 0xFFFFFFFFu : 0xFF000000u; }),
              Picture_Request{0, 0, 1, 1, 32, 8, 0});
  // Each result pixel covers one black and one white column: (0 + 255) / 2 = 127.5, so 0x7F and
  // 0x80 both pass with the tolerance of 1.
  ASSERT_EQ(stripes.width, 32);
  for (std::uint32_t p : stripes.argb) EXPECT_TRUE(Near(p, 0xFF808080u, 1)) << Hex(p);
  // A transparent red pixel beside an opaque blue one: half covered, all blue.
  const Decoded_Picture mixed =
      Decoded(Png(2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, [](int x, int) { return x == 0 ? 0x00FF0000u : 0xFF0000FFu; }),
              Picture_Request{0, 0, 1, 1, 1, 1, 0});
  ASSERT_EQ(mixed.argb.size(), 1u);
  // Alpha is the plain mean, about 0x80, while the colour is weighted: (0 * red + 255 * blue) /
  // 255 is pure blue. An unweighted mean would give 0x80800080, with red leaking in from a pixel
  // nobody can see.
  EXPECT_TRUE(Near(mixed.argb[0], 0x800000FFu, 1)) << Hex(mixed.argb[0]);
}

TEST(Picture_Decoding, TheLongestSideCanBeBoundedKeepingTheProportions) {
  const Decoded_Picture p =
      Decoded(Png(400, 200, PNG_COLOR_TYPE_RGB, 8, Quadrants), Picture_Request{0, 0, 1, 1, 0, 0, 100});
  ASSERT_TRUE(p.Decoded());
  // The longer side, 400, goes down to 100, a quarter, and the height follows from 200 to 50.
  EXPECT_EQ(p.width, 100);
  EXPECT_EQ(p.height, 50);
  EXPECT_EQ(p.file_width, 400);
  EXPECT_EQ(p.argb[0], 0xFFFF0000u);
  EXPECT_EQ(p.argb.back(), 0xFFFFFFFFu);
}

// An interlaced picture too large to hold whole is read from its last pass (every other row): white above, black
// below, reduced, the halves stay where they are.
TEST(Picture_Decoding, ALargeInterlacedPictureIsReadFromItsLastPass) {
  // The side is also a multiple of 42, so each result pixel covers 100 x 100 file pixels and the
  // border at row 2100 falls exactly between result rows 20 and 21.
  const int side = 4200;  // 17.6 million pixels, past what is decoded whole
  const std::string bytes = Png(
      side, side, PNG_COLOR_TYPE_GRAY, 8, [&](int, int y) { return y < side / 2 ? 0xFFFFFFFFu : 0xFF000000u; }, true);
  const Decoded_Picture p = Decoded(bytes, Picture_Request{0, 0, 1, 1, 42, 42, 0});
  ASSERT_TRUE(p.Decoded()) << static_cast<int>(p.status);
  ASSERT_EQ(p.width, 42);
  ASSERT_EQ(p.height, 42);
  for (int y = 0; y < 42; ++y) {
    // The last Adam7 pass holds the odd rows: 2099 is its last white one and 2101 its first black
    // one. Each result row covers 50 of them, all of one colour, so the match is exact if they are
    // put at their true heights.
    const std::uint32_t want = y < 21 ? 0xFFFFFFFFu : 0xFF000000u;
    EXPECT_EQ(p.argb[static_cast<std::size_t>(y * 42)], want) << "row " << y;
    EXPECT_EQ(p.argb[static_cast<std::size_t>(y * 42 + 41)], want) << "row " << y;
  }
}

// A header's size past the limits is refused before any pixel is read: a few bytes may claim billions of pixels.
TEST(Picture_Decoding, APicturePastTheLimitsIsRefusedByItsHeader) {
  // Takes a real small JPEG and overwrites the size in its frame header. After the two marker
  // bytes come two of length and one of precision, so the height lies at offset 5 and the width at
  // 7, both big-endian.
  const auto jpeg_claiming = [](std::uint16_t width, std::uint16_t height) {
    std::string bytes = Jpeg(8, 8, [](int, int) { return 0xFF000000u; });
    const std::size_t sof = bytes.find("\xFF\xC0");
    bytes[sof + 5] = static_cast<char>(height >> 8), bytes[sof + 6] = static_cast<char>(height);
    bytes[sof + 7] = static_cast<char>(width >> 8), bytes[sof + 8] = static_cast<char>(width);
    return bytes;
  };
  // Width and height lie 4 and 8 bytes into the info header, hence at 14 + 4 = 18 and 14 + 8 = 22
  // in the file. The pixel data remains that of a single pixel.
  const auto bmp_claiming = [](int width, int height) {
    std::string bytes = Bmp(1, 1, 24, [](int, int) { return 0xFF000000u; });
    std::string w, h;
    Le(w, static_cast<std::uint32_t>(width), 4);
    Le(h, static_cast<std::uint32_t>(height), 4);
    bytes.replace(18, 4, w);
    bytes.replace(22, 4, h);
    return bytes;
  };
  struct Case {
    const char* what;
    std::string bytes;
    int width, height;
  };
  // The second picture has only 400,000 pixels, so it is its width that must be refused, not its
  // area. The JPEG's 3.6 billion is more than a signed 32-bit product can hold.
  const Case cases[] = {
      {"PNG of 900 million pixels", test_support::Png_Claiming(30000, 30000), 30000, 30000},
      {"PNG 200,000 pixels wide", test_support::Png_Claiming(200000, 2), 200000, 2},
      {"JPEG of 3.6 billion pixels", jpeg_claiming(60000, 60000), 60000, 60000},
      {"BMP of 900 million pixels", bmp_claiming(30000, 30000), 30000, 30000},
  };
  for (const Case& c : cases) {
    const Decoded_Picture p = Decoded(c.bytes);
    EXPECT_EQ(p.status, Picture_Status::Too_Many_Pixels) << c.what << " status " << static_cast<int>(p.status);
    // The claimed size is reported even for a refused picture, while no pixels come with it.
    EXPECT_EQ(p.file_width, c.width) << c.what;
    EXPECT_EQ(p.file_height, c.height) << c.what;
    EXPECT_TRUE(p.argb.empty()) << c.what;
  }
  // 20000 x 20000 is within the limits; the header alone (no pixel data) is a damaged file, not a refused one.
  EXPECT_EQ(Decoded(test_support::Png_Claiming(20000, 20000), Picture_Request{0, 0, 1, 1, 0, 0, 100}).status,
            Picture_Status::Damaged);
}

TEST(Picture_Decoding, MissingDamagedAndForeignFilesAreToldApart) {
  test_support::Temp_Folder folder;
  const std::string png = Png(64, 64, PNG_COLOR_TYPE_RGB, 8, Quadrants);
  const std::string bmp = Bmp(64, 64, 24, Quadrants);
  test_support::Write_File(folder / "cut.png", png.substr(0, png.size() / 2));
  // The headers stay whole and only the last 10 bytes of pixels are gone, so the damage shows only
  // in the pixel data.
  test_support::Write_File(folder / "cut.bmp", bmp.substr(0, bmp.size() - 10));
  // The name says PNG but the content does not: the expected status must come from the bytes, not
  // from the extension.
  test_support::Write_File(folder / "notes.png", "this is no picture at all");
  test_support::Write_File(folder / "whole.png", png);
  struct Case {
    const char* file;
    Picture_Status status;
  };
  // The first file is never written to the folder, which makes it the missing one.
  const Case cases[] = {{"gone.png", Picture_Status::Missing},
                        {"cut.png", Picture_Status::Damaged},
                        {"cut.bmp", Picture_Status::Damaged},
                        {"notes.png", Picture_Status::Not_A_Picture},
                        {"whole.png", Picture_Status::Decoded}};
  for (const Case& c : cases) EXPECT_EQ(Decode_Picture_File(folder / c.file).status, c.status) << c.file;
}

// A picture asked again is not decoded again; a file rewritten in its place is read anew.
TEST(Picture_Decoding, AFileRewrittenInItsPlaceIsReadAnew) {
  test_support::Temp_Folder folder;
  const std::string path = folder / "seal.png";
  const auto solid = [](std::uint32_t colour) {
    return Png(40, 40, PNG_COLOR_TYPE_RGB, 8, [colour](int, int) { return colour; });
  };
  test_support::Write_File(path, solid(0xFFFF0000u));
  // One request serves all three calls, so a different answer can come only from the file.
  const Picture_Request request{0, 0, 1, 1, 10, 10, 0};
  EXPECT_EQ(Decode_Picture_File(path, request).argb.front(), 0xFFFF0000u);
  EXPECT_EQ(Decode_Picture_File(path, request).argb.front(), 0xFFFF0000u);
  const auto written = std::filesystem::last_write_time(path);
  test_support::Write_File(path, solid(0xFF0000FFu));
  // Two quick writes can get the same time stamp on a coarse clock. Moving the time on by a second
  // makes the change visible for certain, and it must come after the write, which sets the time
  // itself.
  std::filesystem::last_write_time(path, written + std::chrono::seconds(1));
  EXPECT_EQ(Decode_Picture_File(path, request).argb.front(), 0xFF0000FFu);
}

}  // namespace
}  // namespace gdi
