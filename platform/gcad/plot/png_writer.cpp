#include "gcad/plot/png_writer.h"

#include <isa-l/igzip_lib.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace gcad_plot {

namespace {

constexpr int kSample_Step = 32;  // every 32nd row decides the filter

#if defined(__x86_64__)
using Bytes16 = unsigned char __attribute__((vector_size(16)));

// Four pixels at a time, each less the pixel before it (`sub`) or above it (`above`, unless null), written as
// their twelve bytes in PNG's order by one shuffle; from `x` on (past the first pixel for `sub`), as far as a
// whole store of sixteen bytes still fits (the next one writes over the last four). Returns where it stopped.
[[gnu::target("ssse3")]] std::size_t Filter_Fours(const std::uint32_t* row, const std::uint32_t* above, bool sub,
                                                  std::size_t x, std::size_t n, unsigned char* out) {
  // Little-endian BGRA to R, G, B.
  static constexpr Bytes16 kOrder = {2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, 15, 15, 15, 15};
  for (; x + 6 <= n; x += 4) {
    Bytes16 p, q = {};
    std::memcpy(&p, row + x, sizeof p);
    if (sub)
      std::memcpy(&q, row + x - 1, sizeof q);
    else if (above != nullptr)
      std::memcpy(&q, above + x, sizeof q);
    const Bytes16 rgb = __builtin_shuffle(static_cast<Bytes16>(p - q), kOrder);
    std::memcpy(out + 3 * x, &rgb, sizeof rgb);
  }
  return x;
}

// Asked as the library is loaded, before the compiler's own start-up may have read the processor's features.
const bool g_shuffles = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3") != 0;
}();
#endif

// How far the vector code filtered a row from `x` on; the plain loops below do the rest.
std::size_t Filter_Fast(const std::uint32_t* row, const std::uint32_t* above, bool sub, std::size_t x, std::size_t n,
                        unsigned char* out) {
#if defined(__x86_64__)
  if (g_shuffles) return Filter_Fours(row, above, sub, x, n, out);
#endif
  (void)row, (void)above, (void)sub, (void)n, (void)out;
  return x;
}

// One row of RGB24 pixels as PNG bytes (filter type first); `above` is the row before it, null for the first.
// This runs over every pixel of a sheet: four at a time where the processor shuffles bytes, else a plain loop
// for each filter over pointers that alias nothing.
void Filter_Row(const std::uint32_t* __restrict row, const std::uint32_t* __restrict above, int width,
                Png_Filter filter, unsigned char* __restrict out) {
  *out++ = static_cast<unsigned char>(filter);
  const auto n = static_cast<std::size_t>(width);
  if (filter == Png_Filter::Sub) {
    std::size_t x = n > 0 ? Filter_Fast(row, nullptr, true, 1, n, out) : 0;
    std::uint32_t before = x > 0 ? row[x - 1] : 0;
    if (x == 1) {  // the first pixel has none before it
      out[0] = static_cast<unsigned char>(row[0] >> 16);
      out[1] = static_cast<unsigned char>(row[0] >> 8);
      out[2] = static_cast<unsigned char>(row[0]);
    }
    for (; x < n; ++x) {
      const std::uint32_t p = row[x];
      out[3 * x] = static_cast<unsigned char>((p >> 16) - (before >> 16));
      out[3 * x + 1] = static_cast<unsigned char>((p >> 8) - (before >> 8));
      out[3 * x + 2] = static_cast<unsigned char>(p - before);
      before = p;
    }
  } else if (filter == Png_Filter::Up && above != nullptr) {
    for (std::size_t x = Filter_Fast(row, above, false, 0, n, out); x < n; ++x) {
      const std::uint32_t p = row[x], q = above[x];
      out[3 * x] = static_cast<unsigned char>((p >> 16) - (q >> 16));
      out[3 * x + 1] = static_cast<unsigned char>((p >> 8) - (q >> 8));
      out[3 * x + 2] = static_cast<unsigned char>(p - q);
    }
  } else {
    for (std::size_t x = Filter_Fast(row, nullptr, false, 0, n, out); x < n; ++x) {
      const std::uint32_t p = row[x];
      out[3 * x] = static_cast<unsigned char>(p >> 16);
      out[3 * x + 1] = static_cast<unsigned char>(p >> 8);
      out[3 * x + 2] = static_cast<unsigned char>(p);
    }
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

void Put_U32(std::string& out, std::uint32_t v) {
  const char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                     static_cast<char>(v)};
  out.append(b, 4);
}

// A chunk: its length, its type and data, and the CRC-32 of the two (zlib's).
void Put_Chunk(std::string& out, const char type[4], const unsigned char* data, std::size_t length) {
  Put_U32(out, static_cast<std::uint32_t>(length));
  const std::size_t start = out.size();
  out.append(type, 4);
  if (length > 0) out.append(reinterpret_cast<const char*>(data), length);
  const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(out.data() + start), static_cast<uInt>(length + 4));
  Put_U32(out, static_cast<std::uint32_t>(crc));
}

// The filtered rows deflated as one zlib stream by ISA-L's fastest level, fed a row at a time: a sheet never
// lies whole in memory a second time.
class Row_Deflater {
 public:
  Row_Deflater() : stream_(std::make_unique<isal_zstream>()), level_memory_(ISAL_DEF_LVL1_DEFAULT) {
    isal_deflate_init(stream_.get());
    stream_->level = 1;
    stream_->level_buf = level_memory_.data();
    stream_->level_buf_size = static_cast<std::uint32_t>(level_memory_.size());
    stream_->gzip_flag = IGZIP_ZLIB;
    stream_->flush = NO_FLUSH;
  }

  [[nodiscard]] bool Add(const unsigned char* data, std::size_t size, bool last) {
    stream_->next_in = const_cast<unsigned char*>(data);
    stream_->avail_in = static_cast<std::uint32_t>(size);
    stream_->end_of_stream = last ? 1 : 0;
    for (;;) {
      if (packed_.size() - used_ < size / 2 + 4096)
        packed_.resize(std::max<std::size_t>(2 * packed_.size(), used_ + size + 65536));
      stream_->next_out = reinterpret_cast<unsigned char*>(packed_.data()) + used_;
      stream_->avail_out = static_cast<std::uint32_t>(packed_.size() - used_);
      const std::uint32_t room = stream_->avail_out;
      if (isal_deflate(stream_.get()) != COMP_OK) return false;
      used_ += room - stream_->avail_out;
      if (stream_->avail_in == 0 && (!last || stream_->internal_state.state == ZSTATE_END)) return true;
    }
  }

  const unsigned char* Data() const { return reinterpret_cast<const unsigned char*>(packed_.data()); }
  std::size_t Size() const { return used_; }

 private:
  std::unique_ptr<isal_zstream> stream_;
  std::vector<unsigned char> level_memory_;
  std::string packed_;
  std::size_t used_ = 0;
};

constexpr std::size_t kMost_Chunk = 1 << 20;  // any IDAT length is valid; fewer chunks, fewer check sums

}  // namespace

bool Encode_Png(cairo_surface_t* surface, double dpi, std::string& bytes) {
  bytes.clear();
  cairo_surface_flush(surface);
  // The raster device draws in RGB24 only.
  if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_RGB24) return false;
  const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  if (data == nullptr || width < 1 || height < 1) return false;
  const Png_Filter filter = Choose_Png_Filter(surface);

  // zlib's fastest level spent two thirds of a PNG batch compressing; ISA-L's takes a fraction of that.
  // Rows go to the compressor a band at a time: fed one row, it copied each into a buffer of its own first.
  Row_Deflater deflater;
  const std::size_t row_size = 1 + 3 * static_cast<std::size_t>(width);
  const int band_rows = static_cast<int>(std::clamp<std::size_t>((256 << 10) / row_size, 1, 64));
  std::vector<unsigned char> band(row_size * static_cast<std::size_t>(band_rows));
  for (int y = 0; y < height;) {
    const int end = std::min(height, y + band_rows);
    unsigned char* at = band.data();
    for (; y < end; ++y, at += row_size)
      Filter_Row(Row_At(data, stride, y), y > 0 ? Row_At(data, stride, y - 1) : nullptr, width, filter, at);
    if (!deflater.Add(band.data(), static_cast<std::size_t>(at - band.data()), y == height)) return false;
  }

  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  bytes.append(reinterpret_cast<const char*>(kSignature), sizeof kSignature);
  std::string header;
  Put_U32(header, static_cast<std::uint32_t>(width));
  Put_U32(header, static_cast<std::uint32_t>(height));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits a sample, truecolour, deflate, filters, no interlace
  Put_Chunk(bytes, "IHDR", reinterpret_cast<const unsigned char*>(header.data()), header.size());
  if (dpi > 0) {
    // The resolution in pixels per metre, both ways, so other programs lay the sheet out at its paper's size.
    const auto per_metre = static_cast<std::uint32_t>(std::lround(dpi / 0.0254));
    std::string resolution;
    Put_U32(resolution, per_metre);
    Put_U32(resolution, per_metre);
    resolution += '\x01';
    Put_Chunk(bytes, "pHYs", reinterpret_cast<const unsigned char*>(resolution.data()), resolution.size());
  }
  // cairo's writer names a white background for an opaque picture: kept so viewers show the same.
  static constexpr unsigned char kWhite[6] = {0, 0xFF, 0, 0xFF, 0, 0xFF};
  Put_Chunk(bytes, "bKGD", kWhite, sizeof kWhite);
  for (std::size_t at = 0; at < deflater.Size(); at += kMost_Chunk)
    Put_Chunk(bytes, "IDAT", deflater.Data() + at, std::min(kMost_Chunk, deflater.Size() - at));
  Put_Chunk(bytes, "IEND", nullptr, 0);
  return true;
}

}  // namespace gcad_plot
