// Device-independent bitmaps (8-bit paletted, 24 and 32 bits, uncompressed): only the rows of the part are
// read, each by its place in the file.
#include <algorithm>
#include <cstring>
#include <vector>

#include "gdi/picture_decoders.h"
#include "gdi/picture_reduction.h"

namespace gdi {
namespace {

constexpr std::size_t kInfo_Header = 40;
constexpr std::uint32_t kMost_Palette = 256;

std::uint32_t Le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

Decoded_Picture Decode_Dib(Picture_Source& source, std::uint64_t at, bool icon, const Picture_Request& request) {
  Decoded_Picture picture = Unfinished(Picture_Format::Bmp);
  unsigned char head[kInfo_Header];
  if (!source.Seek(at) || source.Read(head, sizeof head) != sizeof head) return picture;
  const std::uint32_t header_size = Le32(head);
  const std::int64_t width = static_cast<std::int32_t>(Le32(head + 4));
  std::int64_t height = static_cast<std::int32_t>(Le32(head + 8));
  const int bits = Le16(head + 14);
  const std::uint32_t compression = Le32(head + 16);
  std::uint32_t colours = Le32(head + 32);
  if (icon) height /= 2;  // icon entries keep their mask below the picture
  const bool top_down = height < 0;
  if (top_down) height = -height;
  if (compression != 0 || header_size < kInfo_Header || (bits != 8 && bits != 24 && bits != 32)) return picture;
  const auto side = [](std::int64_t n) { return static_cast<int>(std::min<std::int64_t>(n, kMost_Picture_Side + 1)); };
  if (!Plan_Picture(picture, side(width), side(height), request)) return picture;
  picture.status = Picture_Status::Damaged;
  if (bits == 8 && colours == 0) colours = kMost_Palette;
  const std::uint64_t palette_at = at + header_size;
  const std::uint64_t pixels_at = palette_at + (bits == 8 ? std::uint64_t{colours} * 4 : 0);
  const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bits) + 31) / 32) * 4;
  // The whole pixel array must be there, as Windows asks of a bitmap before it shows any of it.
  if (pixels_at > source.Size() || stride * static_cast<std::uint64_t>(height) > source.Size() - pixels_at)
    return picture;
  picture.alpha = bits == 32;

  std::vector<unsigned char> palette(kMost_Palette * 4, 0);
  if (bits == 8) {
    const std::size_t entries = std::min(colours, kMost_Palette);
    if (!source.Seek(palette_at) || source.Read(palette.data(), entries * 4) != entries * 4) return picture;
  }
  const std::size_t w = static_cast<std::size_t>(width);
  std::vector<unsigned char> row(static_cast<std::size_t>(stride)), rgba(w * 4);
  Picture_Reducer reducer(picture.part, picture.width, picture.height);
  for (int y = picture.part.y; y < picture.part.y + picture.part.height; ++y) {
    const std::uint64_t line = static_cast<std::uint64_t>(top_down ? y : height - 1 - y);
    if (!source.Seek(pixels_at + stride * line) || source.Read(row.data(), row.size()) != row.size()) return picture;
    for (std::size_t x = 0; x < w; ++x) {
      // Stored blue, green, red (and alpha); a palette index past the palette is black.
      const unsigned char* p = bits == 8 ? (row[x] < colours ? palette.data() + 4 * row[x] : nullptr)
                                         : row.data() + x * static_cast<std::size_t>(bits / 8);
      unsigned char* out = rgba.data() + 4 * x;
      out[0] = p ? p[2] : 0;
      out[1] = p ? p[1] : 0;
      out[2] = p ? p[0] : 0;
      out[3] = bits == 32 ? p[3] : 0xFF;
    }
    reducer.Add_Row(y, rgba.data());
  }
  Finish(picture, reducer);
  return picture;
}

}  // namespace gdi
