/*
 * Turns encoded pictures and icon files into cairo image surfaces, wraps them in GDI bitmap and
 * icon handles, and reads or saves what such handles hold. A bitmap goes from bytes to a decoded
 * picture to a premultiplied surface to an object. An icon first looks in a shared list of recent
 * results; on a miss it is decoded, scaled to the asked size and copied into that list. The list
 * and its byte total are shared between threads under one mutex. Failures come back as null,
 * false, zero or CLR_INVALID.
 */
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <list>
#include <mutex>
#include <vector>

#include "gdi/gdi_objects.h"
#include "gdi/picture_decoders.h"

namespace gdi {
namespace {

// The top byte is widened to unsigned before its shift, since as an int a value of 0x80 or more
// would run into the sign bit.
std::uint32_t Le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t Le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// An image surface ready to have its pixels written, or null.
cairo_surface_t* New_Image(cairo_format_t format, int width, int height) {
  cairo_surface_t* s = cairo_image_surface_create(format, width, height);
  // cairo reports failure through an error surface, not a null pointer, so the status has to be
  // asked.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  cairo_surface_flush(s);
  return s;
}

// A decoded picture as a cairo surface: with alpha (premultiplied, as cairo keeps it) when the file has any.
cairo_surface_t* Surface_Of(const Decoded_Picture& picture) {
  if (!picture.Decoded()) return nullptr;
  cairo_surface_t* s =
      New_Image(picture.alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, picture.width, picture.height);
  if (s == nullptr) return nullptr;
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < picture.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    const std::uint32_t* in =
        picture.argb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width);
    for (int x = 0; x < picture.width; ++x) {
      const std::uint32_t p = in[x];
      const std::uint32_t a = picture.alpha ? p >> 24 : 0xFF;
      // Premultiplies with rounding to nearest: channel 200 at alpha 128 gives (25600 + 127) / 255
      // = 100. At alpha 255 the channel comes out unchanged, so opaque pictures pass through
      // exactly.
      const auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
      row[x] = a << 24 | pre(p >> 16 & 0xFF) << 16 | pre(p >> 8 & 0xFF) << 8 | pre(p & 0xFF);
    }
  }
  // cairo has to be told that pixels were written behind its back before it draws with the surface
  // again.
  cairo_surface_mark_dirty(s);
  return s;
}

// The entry of an .ico file closest to the asked size.
cairo_surface_t* Decode_Ico(const unsigned char* d, std::size_t size, int want) {
  if (size < 6 || Le16(d) != 0 || Le16(d + 2) != 1) return nullptr;
  const int count = Le16(d + 4);
  // The whole directory, 16 bytes an entry after the 6-byte header, must lie inside the data
  // before any entry is read.
  if (size < 6 + 16 * static_cast<std::size_t>(count)) return nullptr;
  int best = -1, bestDiff = 1 << 30;
  for (int i = 0; i < count; ++i) {
    // A width byte of 0 stands for 256, which does not fit in a byte.
    const int w = d[6 + 16 * i] ? d[6 + 16 * i] : 256;
    const int diff = std::abs(w - want);
    // Only widths are compared, and a tie keeps the earlier entry: asked for 32, a file with 16
    // and then 48 yields the 16.
    if (diff < bestDiff) best = i, bestDiff = diff;
  }
  if (best < 0) return nullptr;
  const unsigned char* e = d + 6 + 16 * best;
  const std::uint32_t length = Le32(e + 8), offset = Le32(e + 12);
  // Testing the offset first keeps size - offset from wrapping around; adding offset and length
  // instead could overflow.
  if (offset > size || length > size - offset) return nullptr;
  // An entry holds either a complete PNG file or a bare icon DIB, told apart by the PNG signature.
  if (length >= 8 && std::memcmp(d + offset, "\x89PNG", 4) == 0)
    return Surface_Of(Decode_Picture_Bytes(d + offset, length));
  return Surface_Of(Decode_Icon_Dib(d + offset, length));
}

// Takes over the caller's surface: returns it as it is when the size already fits, otherwise
// destroys it and returns a new one. A width or height of zero or less keeps that side, so 48x48
// asked as 32x0 becomes 32x48.
cairo_surface_t* Scaled(cairo_surface_t* s, int w, int h) {
  const int sw = cairo_image_surface_get_width(s), sh = cairo_image_surface_get_height(s);
  if ((w <= 0 || w == sw) && (h <= 0 || h == sh)) return s;
  if (w <= 0) w = sw;
  if (h <= 0) h = sh;
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(out);
  // The scale must be set before the source, because cairo fixes a source pattern to the
  // transformation in force when it is set.
  cairo_scale(cr, static_cast<double>(w) / sw, static_cast<double>(h) / sh);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return out;
}

// An icon made last: the bytes it was made from, the size asked, and its surface's pixels as they came.
struct Kept_Icon {
  std::vector<unsigned char> bytes;
  // The size as the caller passed it, zero or negative included; width and height below are those
  // of the finished surface.
  int asked_width = 0, asked_height = 0;
  cairo_format_t format = CAIRO_FORMAT_ARGB32;
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
};

// Dialogs load the same icons from their module's resources each time they open, and decoding a PNG costs far
// more than copying its pixels: icons are kept by the very bytes they were made from, newest first, at most
// kMost_Kept_Icon_Bytes of bytes and pixels together.
constexpr std::size_t kMost_Kept_Icon_Bytes = 4 << 20;
// Guards both g_icons and g_icon_bytes, which must always change together.
std::mutex g_icon_lock;
auto& g_icons = *new std::list<Kept_Icon>;  // icons may still be loaded as the program ends
std::size_t g_icon_bytes = 0;

std::size_t Bytes_Of(const Kept_Icon& icon) { return icon.bytes.size() + icon.pixels.size() * sizeof(std::uint32_t); }

// Returns a fresh copy of a kept icon, owned by the caller, so drawing on it cannot alter the kept
// pixels. Null means a miss or a failed allocation, and the caller then decodes.
cairo_surface_t* Kept_Icon_Surface(const unsigned char* data, std::size_t size, int width, int height) {
  const std::lock_guard<std::mutex> hold(g_icon_lock);
  for (auto it = g_icons.begin(); it != g_icons.end(); ++it) {
    if (it->asked_width != width || it->asked_height != height || it->bytes.size() != size ||
        std::memcmp(it->bytes.data(), data, size) != 0)
      continue;
    // Moves the hit to the front without copying it; the iterator stays valid, so it can still be
    // used below.
    g_icons.splice(g_icons.begin(), g_icons, it);
    cairo_surface_t* s = New_Image(it->format, it->width, it->height);
    if (s == nullptr) return nullptr;
    unsigned char* out = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    const std::size_t row = static_cast<std::size_t>(it->width);
    // Copied row by row, since cairo's stride may be wider than the tightly packed kept rows.
    for (int y = 0; y < it->height; ++y)
      std::memcpy(out + static_cast<std::ptrdiff_t>(y) * stride, it->pixels.data() + static_cast<std::size_t>(y) * row,
                  row * sizeof(std::uint32_t));
    cairo_surface_mark_dirty(s);
    return s;
  }
  return nullptr;
}

void Keep_Icon(const unsigned char* data, std::size_t size, int width, int height, cairo_surface_t* s) {
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return;
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const std::size_t pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  // An entry bigger than the whole budget is refused here; otherwise the loop below would throw
  // out everything, itself included.
  if (size + pixels * sizeof(std::uint32_t) > kMost_Kept_Icon_Bytes) return;
  Kept_Icon kept{
      std::vector<unsigned char>(data, data + size), width, height, cairo_image_surface_get_format(s), w, h, {}};
  kept.pixels.resize(pixels);
  const unsigned char* in = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < kept.height; ++y)
    std::memcpy(kept.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(kept.width),
                in + static_cast<std::ptrdiff_t>(y) * stride,
                static_cast<std::size_t>(kept.width) * sizeof(std::uint32_t));
  // The pixels were copied before locking, so other threads wait only for the list update.
  const std::lock_guard<std::mutex> hold(g_icon_lock);
  g_icons.push_front(std::move(kept));
  g_icon_bytes += Bytes_Of(g_icons.front());
  // Drops the least recently used entries. The new one fits the budget alone, so the loop stops
  // before reaching it.
  while (g_icon_bytes > kMost_Kept_Icon_Bytes) {
    g_icon_bytes -= Bytes_Of(g_icons.back());
    g_icons.pop_back();
  }
}

cairo_status_t Write_File(void* closure, const unsigned char* data, unsigned int length) {
  return std::fwrite(data, 1, length, static_cast<std::FILE*>(closure)) == length ? CAIRO_STATUS_SUCCESS
                                                                                  : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

HBITMAP Bitmap_From_Bytes(const unsigned char* data, std::size_t size) {
  return Bitmap_From_Picture(Decode_Picture_Bytes(data, size));
}

HBITMAP Bitmap_From_Picture(const Decoded_Picture& picture) {
  cairo_surface_t* s = Surface_Of(picture);
  return s ? Handle(Make_Bitmap_Object(s)) : nullptr;
}

HICON Icon_From_Bytes(const unsigned char* data, std::size_t size, int width, int height) {
  cairo_surface_t* s = data ? Kept_Icon_Surface(data, size, width, height) : nullptr;
  if (s == nullptr) {
    // Data with an .ico header goes to the entry picker, aiming at 32 when no width is asked;
    // anything else is decoded as a plain picture.
    s = data && size >= 6 && Le16(data) == 0 && Le16(data + 2) == 1 ? Decode_Ico(data, size, width > 0 ? width : 32)
                                                                    : Surface_Of(Decode_Picture_Bytes(data, size));
    if (s == nullptr) return nullptr;
    s = Scaled(s, width, height);
    // Kept after scaling, so a later hit needs neither decoding nor scaling.
    if (data) Keep_Icon(data, size, width, height, s);
  }
  Object* o = New_Object(Kind::Icon);
  o->surface = s;
  return reinterpret_cast<HICON>(o);
}

bool Save_Png(HBITMAP bitmap, const std::string& hostPath) {
  Object* o = Obj(bitmap);
  if (o == nullptr || o->surface == nullptr) return false;
  cairo_surface_flush(o->surface);
  // Whole or absent: written beside the target and renamed.
  const std::string temp = hostPath + ".part";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = cairo_surface_write_to_png_stream(o->surface, Write_File, f) == CAIRO_STATUS_SUCCESS;
  // Closed even when writing failed, and its result counts, because buffered bytes may only reach
  // the disk here.
  const bool closed = std::fclose(f) == 0;
  if (!ok || !closed || std::rename(temp.c_str(), hostPath.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

// Goes by the surface's format alone: an ARGB32 bitmap whose pixels are all opaque still counts.
bool Bitmap_Has_Alpha(HBITMAP bitmap) {
  Object* o = Obj(bitmap);
  return o != nullptr && o->surface != nullptr && cairo_image_surface_get_format(o->surface) == CAIRO_FORMAT_ARGB32;
}

// Colours of an ARGB32 bitmap come back premultiplied: white at alpha 128 reads as RGB(128, 128,
// 128).
COLORREF Bitmap_Pixel(HBITMAP bitmap, int x, int y) {
  Object* o = Obj(bitmap);
  if (o == nullptr || o->surface == nullptr) return CLR_INVALID;
  cairo_surface_flush(o->surface);
  const int w = cairo_image_surface_get_width(o->surface), h = cairo_image_surface_get_height(o->surface);
  if (x < 0 || y < 0 || x >= w || y >= h) return CLR_INVALID;
  const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(o->surface) +
                                                           y * cairo_image_surface_get_stride(o->surface));
  const std::uint32_t p = row[x];
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// Gives the width only, and 0 for a null handle or an object that is not an icon.
int Icon_Size(HICON icon) {
  Object* o = Obj(reinterpret_cast<HGDIOBJ>(icon));
  return o && o->kind == Kind::Icon ? cairo_image_surface_get_width(o->surface) : 0;
}

}  // namespace gdi
