// A PNG's pixels as 0xRRGGBB, for tests that look at what a plot or a snapshot drew.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

struct Png_Image {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // row by row

  bool Loaded() const { return !pixels.empty(); }
  // The pixel, or 0xFFFFFFFF outside the picture.
  std::uint32_t At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFFFFu;
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
  // Darker than mid grey.
  static bool Dark(std::uint32_t c) { return ((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF)) < 3 * 128; }
};

// Empty when the file is no PNG.
Png_Image Load_Png(const std::string& path);

}  // namespace e2e
