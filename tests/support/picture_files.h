// Picture files for the tests, written byte by byte: a grey PNG of any size deflated row by row, and PNG headers
// that claim a size their data does not hold.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

inline void Put_Be32(std::string& out, std::uint32_t value) {
  for (int shift : {24, 16, 8, 0}) out += static_cast<char>(value >> shift & 0xFF);
}

// One chunk of a PNG: length, type, data, CRC.
inline void Put_Png_Chunk(std::string& out, const char* type, const std::string& data) {
  Put_Be32(out, static_cast<std::uint32_t>(data.size()));
  const std::string typed = type + data;
  out += typed;
  Put_Be32(out, static_cast<std::uint32_t>(
                    crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

// The signature and the header of an 8-bit grey PNG of that size, not interlaced.
inline std::string Grey_Png_Header(std::uint32_t width, std::uint32_t height) {
  std::string header;
  Put_Be32(header, width);
  Put_Be32(header, height);
  header += std::string{8, 0, 0, 0, 0};  // 8 bits, grey, deflate, filters, not interlaced
  std::string png = "\x89PNG\r\n\x1a\n";
  Put_Png_Chunk(png, "IHDR", header);
  return png;
}

// A PNG of one grey, 8 bits a pixel, deflated row by row: a picture of hundreds of millions of pixels in a few
// hundred kilobytes, as a scanned seal of far too fine a resolution comes.
inline std::string Grey_Png(std::uint32_t width, std::uint32_t height, unsigned char grey) {
  std::string row(width + 1, static_cast<char>(grey));
  row[0] = 0;  // no filter
  z_stream z{};
  deflateInit(&z, 9);
  std::string deflated;
  std::vector<unsigned char> buffer(1 << 16);
  for (std::uint32_t y = 0; y <= height; ++y) {
    const bool last = y == height;
    z.next_in = last ? nullptr : reinterpret_cast<Bytef*>(row.data());
    z.avail_in = last ? 0 : static_cast<uInt>(row.size());
    do {
      z.next_out = buffer.data();
      z.avail_out = static_cast<uInt>(buffer.size());
      deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      deflated.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  std::string png = Grey_Png_Header(width, height);
  Put_Png_Chunk(png, "IDAT", deflated);
  Put_Png_Chunk(png, "IEND", "");
  return png;
}

// A PNG whose header claims width x height and whose data holds a single pixel.
inline std::string Png_Claiming(std::uint32_t width, std::uint32_t height) {
  std::string png = Grey_Png_Header(width, height);
  const unsigned char pixel[2] = {0, 0};
  uLongf size = compressBound(sizeof pixel);
  std::string deflated(size, '\0');
  compress(reinterpret_cast<Bytef*>(deflated.data()), &size, pixel, sizeof pixel);
  deflated.resize(size);
  Put_Png_Chunk(png, "IDAT", deflated);
  Put_Png_Chunk(png, "IEND", "");
  return png;
}

}  // namespace test_support
