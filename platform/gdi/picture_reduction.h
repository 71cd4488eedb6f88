// A part of a picture reduced as its rows are decoded: each pixel kept is the mean of the picture's pixels it
// covers, weighted by their alpha, so only one row of sums is held whatever the picture's size. Of the rows and
// columns a kept pixel covers, at most kMost_Lines_Per_Pixel of each, spread evenly over it, are summed.
#pragma once

#include <cstdint>
#include <vector>

#include "gdi/picture_decoding.h"

namespace gdi {

class Picture_Reducer {
 public:
  static constexpr int kMost_Lines_Per_Pixel = 8;

  // The part (in the pixels of the rows that will be added) reduced to width x height pixels, each no larger
  // than the part.
  Picture_Reducer(const Pixel_Part& part, int width, int height);

  // Whether row y of the picture is one of those summed.
  bool Wants(int y) const;
  // Whether no row after y lies in the part (rows coming top first).
  bool Past(int y) const { return y >= part_.y + part_.height - 1; }
  // Row y of the picture as 8-bit RGBA, alpha not premultiplied, from the picture's first column. Rows come in
  // order, top first or bottom first; rows outside the part are ignored.
  void Add_Row(int y, const unsigned char* rgba);
  // The reduced pixels as 0xAARRGGBB, alpha not premultiplied, rows top first.
  std::vector<std::uint32_t> Take();

 private:
  struct Sum {
    std::uint64_t red = 0, green = 0, blue = 0, alpha = 0;
    std::uint32_t count = 0;
  };
  void Flush();
  // The kept row that row y of the picture falls in.
  int Row_Of(int y) const;

  struct Column {
    int x;     // of the picture
    int kept;  // the kept column it is summed into
  };
  Pixel_Part part_;
  int width_, height_;
  std::vector<Column> columns_;  // the columns summed, left to right
  std::vector<Sum> sums_;        // the kept row being gathered
  int row_ = -1;                 // which one; -1: none yet
  std::vector<std::uint32_t> pixels_;
};

}  // namespace gdi
