/*
 * Builds a pHYs chunk from the resolution and puts it into a PNG held in memory, over one found
 * before the image data or else straight after the header chunk.
 */
#include "gcad/plot/png_resolution.h"

#include <zlib.h>

#include <cmath>
#include <cstdint>

namespace gcad_plot {

namespace {

constexpr std::size_t kSignature = 8;
constexpr double kInchesPerMetre = 1 / 0.0254;

void Put_Be32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift & 0xFF);
}

// Without the unsigned cast, a byte from 0x80 up could sign-extend over the higher ones.
std::uint32_t Be32(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

// A whole chunk: length, type, data and the CRC of type and data.
std::string Chunk(const std::string& type, const std::string& data) {
  std::string chunk;
  Put_Be32(chunk, static_cast<std::uint32_t>(data.size()));
  const std::string body = type + data;
  chunk += body;
  Put_Be32(chunk, static_cast<std::uint32_t>(
                      crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
  return chunk;
}

}  // namespace

void Record_Png_Resolution(std::string& png, double dpi) {
  // 25 is the whole header chunk: 12 bytes of framing and 13 of data. The negated test also turns
  // away a NaN dpi.
  if (!(dpi > 0) || png.size() < kSignature + 25 || png.compare(0, kSignature, "\x89PNG\r\n\x1A\n") != 0 ||
      png.compare(kSignature + 4, 4, "IHDR") != 0)
    return;
  std::string data;
  // 300 dpi gives 11811.
  const auto per_metre = static_cast<std::uint32_t>(std::lround(dpi * kInchesPerMetre));
  Put_Be32(data, per_metre);
  Put_Be32(data, per_metre);
  data += '\x01';  // the unit is the metre
  const std::string phys = Chunk("pHYs", data);
  // Chunks before the image data; pHYs must come before the first IDAT.
  for (std::size_t at = kSignature; at + 12 <= png.size();) {
    const std::size_t whole = 12 + static_cast<std::size_t>(Be32(png, at));
    // A chunk that runs past the end stops the walk with the bytes unchanged.
    if (whole > png.size() - at) return;
    const std::string type = png.substr(at + 4, 4);
    if (type == "pHYs") {
      png.replace(at, whole, phys);
      return;
    }
    if (type == "IDAT" || type == "IEND") break;
    at += whole;
  }
  // The walk has found that the header chunk fits; with 13 data bytes the insertion is at 8 + 12 +
  // 13 = 33.
  png.insert(kSignature + 12 + Be32(png, kSignature), phys);
}

}  // namespace gcad_plot
