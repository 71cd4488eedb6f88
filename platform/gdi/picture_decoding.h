// Pictures read from PNG, JPEG and BMP files at the size they are shown at: rows are decoded one at a time and
// reduced as they come, so memory follows what is shown, never what a picture's header claims.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gdi {

// A picture wider or taller than this, or of more pixels than that, is refused by its header alone: decoding it
// would take longer than anyone waits for a sheet or a dialog, whatever size it is shown at.
inline constexpr int kMost_Picture_Side = 100'000;
inline constexpr std::uint64_t kMost_Picture_Pixels = 500'000'000;

enum class Picture_Format { None, Png, Jpeg, Bmp };

enum class Picture_Status {
  Decoded,
  Missing,          // the file cannot be opened
  Not_A_Picture,    // no PNG, JPEG or BMP read here
  Damaged,          // its header or its pixel data break off or contradict themselves
  Too_Many_Pixels,  // past kMost_Picture_Side or kMost_Picture_Pixels
};

// What is wanted of a picture: a part of it, shown at most so many pixels across and down.
struct Picture_Request {
  // The part, as fractions of the picture's width and height from its top-left corner; the whole by default.
  double left = 0, top = 0, right = 1, bottom = 1;
  // Device pixels the whole picture spans across and down; 0: as many as it has. A picture is never enlarged.
  double across = 0, down = 0;
  // When not 0, the longer side of what is decoded is at most this many pixels, proportions kept.
  int longest = 0;
};

// A rectangle of a picture's pixels, rows counted from the top.
struct Pixel_Part {
  int x = 0, y = 0, width = 0, height = 0;
  bool Empty() const { return width <= 0 || height <= 0; }
};

struct Decoded_Picture {
  Picture_Status status = Picture_Status::Not_A_Picture;
  Picture_Format format = Picture_Format::None;
  int file_width = 0, file_height = 0;  // as its header says
  Pixel_Part part;                      // the part decoded, in the file's pixels
  int width = 0, height = 0;            // pixels decoded for that part
  bool alpha = false;                   // the file carries transparency (an alpha channel or a transparent colour)
  std::vector<std::uint32_t> argb;      // width x height, rows top first, 0xAARRGGBB, alpha not premultiplied

  bool Decoded() const { return status == Picture_Status::Decoded; }
};

// A Linux path; the file is read as it is decoded, never whole.
Decoded_Picture Decode_Picture_File(const std::string& host_path, const Picture_Request& request = {});
Decoded_Picture Decode_Picture_Bytes(const unsigned char* data, std::size_t size, const Picture_Request& request = {});

}  // namespace gdi
