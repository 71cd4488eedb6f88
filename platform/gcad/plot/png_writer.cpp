#include "gcad/plot/png_writer.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gcad/plot/run_deflate.h"

namespace gcad_plot {

namespace {

constexpr std::size_t kMost_Chunk = 1 << 20;  // IDAT chunk length: any length is valid; fewer chunks, fewer CRCs
constexpr int kSample_Step = 32;              // every 32nd row decides the filter

void Put_U32(std::string& out, std::uint32_t v) {
  const char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                     static_cast<char>(v)};
  out.append(b, 4);
}

void Put_Chunk(std::string& out, const char type[4], const unsigned char* data, std::size_t length) {
  Put_U32(out, static_cast<std::uint32_t>(length));
  const std::size_t start = out.size();
  out.append(type, 4);
  if (length > 0) out.append(reinterpret_cast<const char*>(data), length);
  const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(out.data() + start), static_cast<uInt>(length + 4));
  Put_U32(out, static_cast<std::uint32_t>(crc));
}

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

bool Encode_Png(cairo_surface_t* surface, std::string& bytes) {
  bytes.clear();
  cairo_surface_flush(surface);
  if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_RGB24)
    return cairo_surface_write_to_png_stream(surface, &Append, &bytes) == CAIRO_STATUS_SUCCESS;
  const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  if (data == nullptr || width < 1 || height < 1) return false;
  const Png_Filter filter = Choose_Png_Filter(surface);

  std::vector<unsigned char> row(1 + 3 * static_cast<std::size_t>(width));
  Run_Deflate deflate(width);
  std::uint32_t check = 1;
  for (int y = 0; y < height; ++y) {
    Filter_Row(Row_At(data, stride, y), y > 0 ? Row_At(data, stride, y - 1) : nullptr, width, filter, row.data());
    check = libdeflate_adler32(check, row.data(), row.size());
    deflate.Add_Row(row.data());
  }
  // The zlib stream around it: 32 KB window, fastest level; the check sum of the rows (libdeflate's, ten times
  // faster than zlib's) last.
  std::string packed = "\x78\x01";
  packed += deflate.Finish();
  Put_U32(packed, check);

  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  bytes.append(reinterpret_cast<const char*>(kSignature), sizeof kSignature);
  unsigned char header[13] = {};
  for (int i = 0; i < 4; ++i) {
    header[i] = static_cast<unsigned char>(static_cast<std::uint32_t>(width) >> (24 - 8 * i));
    header[4 + i] = static_cast<unsigned char>(static_cast<std::uint32_t>(height) >> (24 - 8 * i));
  }
  header[8] = 8;  // bits a sample
  header[9] = 2;  // truecolour
  Put_Chunk(bytes, "IHDR", header, sizeof header);
  // cairo's writer names a white background for an opaque picture: kept so viewers show the same.
  static constexpr unsigned char kWhite[6] = {0, 0xFF, 0, 0xFF, 0, 0xFF};
  Put_Chunk(bytes, "bKGD", kWhite, sizeof kWhite);
  for (std::size_t at = 0; at < packed.size(); at += kMost_Chunk)
    Put_Chunk(bytes, "IDAT", reinterpret_cast<const unsigned char*>(packed.data()) + at,
              std::min(kMost_Chunk, packed.size() - at));
  Put_Chunk(bytes, "IEND", nullptr, 0);
  return true;
}

}  // namespace gcad_plot
