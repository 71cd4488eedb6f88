#include "gcad/plot/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace gcad_plot {

namespace {

constexpr int kSample_Step = 32;  // every 32nd row decides the filter

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void Put_Pixel(std::uint32_t p, std::uint32_t q, unsigned char* out) {
  out[0] = static_cast<unsigned char>((p >> 16) - (q >> 16));
  out[1] = static_cast<unsigned char>((p >> 8) - (q >> 8));
  out[2] = static_cast<unsigned char>(p - q);
}

// One row of RGB24 pixels as PNG bytes (filter type first); `above` is the row before it, null for the first.
// A loop for each filter, which the compiler can keep simple.
void Filter_Row(const std::uint32_t* row, const std::uint32_t* above, int width, Png_Filter filter,
                unsigned char* out) {
  *out++ = static_cast<unsigned char>(filter);
  if (filter == Png_Filter::Sub) {
    Put_Pixel(row[0], 0, out);
    for (int x = 1; x < width; ++x) Put_Pixel(row[x], row[x - 1], out + 3 * x);
  } else if (filter == Png_Filter::Up && above != nullptr) {
    for (int x = 0; x < width; ++x) Put_Pixel(row[x], above[x], out + 3 * x);
  } else {
    for (int x = 0; x < width; ++x) Put_Pixel(row[x], 0, out + 3 * x);
  }
}

const std::uint32_t* Row_At(const unsigned char* data, int stride, int y) {
  return reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
}

}  // namespace

Png_Filter Choose_Png_Filter(cairo_surface_t* surface) {
  const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  constexpr Png_Filter kFilters[] = {Png_Filter::None, Png_Filter::Sub, Png_Filter::Up};
  // A pixel that repeats the one before it is nearly free; another costs its three bytes, the more the further
  // they lie from zero (small differences get short codes).
  std::array<std::size_t, 3> cost{};
  std::vector<unsigned char> row(1 + 3 * static_cast<std::size_t>(width));
  for (int y = 1; y < height; y += kSample_Step) {
    for (std::size_t f = 0; f < cost.size(); ++f) {
      Filter_Row(Row_At(data, stride, y), Row_At(data, stride, y - 1), width, kFilters[f], row.data());
      for (std::size_t i = 1; i < row.size(); i += 3) {
        if (i > 1 && row[i] == row[i - 3] && row[i + 1] == row[i - 2] && row[i + 2] == row[i - 1]) continue;
        cost[f] += 48;
        for (std::size_t k = i; k < i + 3; ++k) cost[f] += std::min<unsigned>(row[k], 256u - row[k]) / 16;
      }
    }
  }
  // The first of equal ones: no filter costs least to write.
  std::size_t best = 0;
  for (std::size_t f = 1; f < cost.size(); ++f)
    if (cost[f] < cost[best]) best = f;
  return kFilters[best];
}

namespace {

void Write_Png_Bytes(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void Flush_Nothing(png_structp) {}

}  // namespace

bool Encode_Png(cairo_surface_t* surface, double dpi, std::string& bytes) {
  bytes.clear();
  cairo_surface_flush(surface);
  if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_RGB24)
    return cairo_surface_write_to_png_stream(surface, &Append, &bytes) == CAIRO_STATUS_SUCCESS;
  const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  if (data == nullptr || width < 1 || height < 1) return false;
  const Png_Filter filter = Choose_Png_Filter(surface);

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) rows[static_cast<std::size_t>(y)] = data + static_cast<std::ptrdiff_t>(y) * stride;
  // libpng reports a failure by jumping back here; nothing above owns what it would leave behind.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    bytes.clear();
    return false;
  }
  png_set_write_fn(png, &bytes, &Write_Png_Bytes, &Flush_Nothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // cairo's writer names a white background for an opaque picture: kept so viewers show the same.
  png_color_16 white{};
  white.red = white.green = white.blue = 0xFF;
  png_set_bKGD(png, info, &white);
  const auto per_metre = static_cast<png_uint_32>(std::lround(dpi / 0.0254));
  if (dpi > 0) png_set_pHYs(png, info, per_metre, per_metre, PNG_RESOLUTION_METER);
  // One filter for the sheet, zlib's fastest level and its run-length strategy: a sheet is mostly runs of its
  // background, which runs of one byte code as well as a search for longer matches would, for a third of the time.
  png_set_filter(png, PNG_FILTER_TYPE_BASE,
                 filter == Png_Filter::Sub ? PNG_FILTER_SUB : filter == Png_Filter::Up ? PNG_FILTER_UP : PNG_FILTER_NONE);
  png_set_compression_level(png, 1);
  png_set_compression_strategy(png, Z_RLE);
  png_set_compression_buffer_size(png, 1 << 20);
  png_write_info(png, info);
  // cairo keeps a pixel as one native 32-bit word, its unused byte highest.
  if constexpr (std::endian::native == std::endian::little) {
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
  } else {
    png_set_filler(png, 0, PNG_FILLER_BEFORE);
  }
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace gcad_plot
