// Stamp library files for the tests: seal pictures of one colour and the library's binary layout.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace e2e {

// A PNG of one opaque colour, as the user's seal picture.
inline std::string Solid_Png(int width, int height, double red, double green, double blue) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, red, green, blue);
  cairo_paint(cr);
  cairo_destroy(cr);
  std::string bytes;
  cairo_surface_write_to_png_stream(
      surface,
      [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
      },
      &bytes);
  cairo_surface_destroy(surface);
  return bytes;
}

inline void Put32(std::string& out, std::int32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>(static_cast<std::uint32_t>(value) >> (8 * i) & 0xFF);
}

inline void Put_Double(std::string& out, double value) {
  std::uint64_t bits = 0;
  static_assert(sizeof bits == sizeof value);
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 8; ++i) out += static_cast<char>(bits >> (8 * i) & 0xFF);
}

struct Seal {
  std::string name;  // ASCII, no blanks
  std::string picture;
  double width, height;
  int type;
};

// The stamp library file as its layout fixes it, every code 0.
inline std::string Library(const std::vector<Seal>& seals) {
  std::string out;
  Put32(out, 20260808);
  Put32(out, 0);
  Put32(out, static_cast<std::int32_t>(seals.size()));
  for (const Seal& s : seals) {
    Put32(out, 20260808);
    Put32(out, static_cast<std::int32_t>(s.picture.size()));
    out += s.picture;
    Put32(out, static_cast<std::int32_t>(s.name.size()));
    for (char c : s.name) out += std::string{c, '\0'};
    Put_Double(out, s.width);
    Put_Double(out, s.height);
    Put32(out, 0);
    Put32(out, 20991231);
    Put32(out, s.type);
    Put32(out, 1);
  }
  return out;
}

}  // namespace e2e
