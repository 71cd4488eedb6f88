#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include <jpeglib.h>

#include <csetjmp>

#include "gdi/gdi_objects.h"

namespace gdi {
namespace {

struct Png_Reader {
  const unsigned char* data;
  std::size_t size;
  std::size_t at = 0;
};

cairo_status_t Read_Png(void* closure, unsigned char* out, unsigned int length) {
  auto* r = static_cast<Png_Reader*>(closure);
  if (r->size - r->at < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, r->data + r->at, length);
  r->at += length;
  return CAIRO_STATUS_SUCCESS;
}

cairo_surface_t* Decode_Png(const unsigned char* data, std::size_t size) {
  Png_Reader r{data, size};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(Read_Png, &r);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return s;
}

struct Jpeg_Error {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

void Jpeg_Fail(j_common_ptr info) { std::longjmp(reinterpret_cast<Jpeg_Error*>(info->err)->jump, 1); }

cairo_surface_t* Decode_Jpeg(const unsigned char* data, std::size_t size) {
  jpeg_decompress_struct info;
  Jpeg_Error error;
  info.err = jpeg_std_error(&error.mgr);
  error.mgr.error_exit = Jpeg_Fail;
  cairo_surface_t* volatile s = nullptr;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    if (s) cairo_surface_destroy(s);
    return nullptr;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  const int w = static_cast<int>(info.output_width), h = static_cast<int>(info.output_height);
  s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  std::vector<unsigned char> row(static_cast<std::size_t>(w) * 3);
  unsigned char* pixels = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  while (info.output_scanline < info.output_height) {
    const int y = static_cast<int>(info.output_scanline);
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(&info, rows, 1);
    auto* out = reinterpret_cast<std::uint32_t*>(pixels + y * stride);
    for (int x = 0; x < w; ++x)
      out[x] = 0xFF000000u | (row[x * 3] << 16) | (row[x * 3 + 1] << 8) | row[x * 3 + 2];
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  cairo_surface_mark_dirty(s);
  return s;
}

std::uint32_t Le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t Le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// A device-independent bitmap (the part of a .bmp after its file header, or an icon entry).
cairo_surface_t* Decode_Dib(const unsigned char* d, std::size_t size, bool icon) {
  if (size < 40) return nullptr;
  const std::uint32_t headerSize = Le32(d);
  const int w = static_cast<std::int32_t>(Le32(d + 4));
  int h = static_cast<std::int32_t>(Le32(d + 8));
  const int bits = Le16(d + 14);
  const std::uint32_t compression = Le32(d + 16);
  std::uint32_t colours = Le32(d + 32);
  if (icon) h /= 2;  // icon entries store the mask below the image
  const bool topDown = h < 0;
  if (topDown) h = -h;
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384 || compression != 0 || headerSize > size) return nullptr;
  if (bits != 8 && bits != 24 && bits != 32) return nullptr;
  if (bits == 8 && colours == 0) colours = 256;
  const std::size_t paletteAt = headerSize;
  const std::size_t pixelsAt = paletteAt + (bits == 8 ? colours * 4 : 0);
  const std::size_t stride = ((static_cast<std::size_t>(w) * bits + 31) / 32) * 4;
  if (pixelsAt > size || stride * static_cast<std::size_t>(h) > size - pixelsAt) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(bits == 32 ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, w, h);
  unsigned char* out = cairo_image_surface_get_data(s);
  const int outStride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y) {
    const unsigned char* in = d + pixelsAt + stride * static_cast<std::size_t>(topDown ? y : h - 1 - y);
    auto* row = reinterpret_cast<std::uint32_t*>(out + y * outStride);
    for (int x = 0; x < w; ++x) {
      std::uint32_t b, g, r, a = 255;
      if (bits == 8) {
        const std::size_t i = in[x];
        if (i >= colours) {
          b = g = r = 0;
        } else {
          const unsigned char* p = d + paletteAt + i * 4;
          b = p[0], g = p[1], r = p[2];
        }
      } else {
        const unsigned char* p = in + x * (bits / 8);
        b = p[0], g = p[1], r = p[2];
        if (bits == 32) a = p[3];
      }
      if (bits == 32) {  // premultiplied, as cairo keeps ARGB
        r = r * a / 255, g = g * a / 255, b = b * a / 255;
      }
      row[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

cairo_surface_t* Decode(const unsigned char* data, std::size_t size) {
  if (data == nullptr || size < 8) return nullptr;
  if (std::memcmp(data, "\x89PNG", 4) == 0) return Decode_Png(data, size);
  if (data[0] == 0xFF && data[1] == 0xD8) return Decode_Jpeg(data, size);
  if (data[0] == 'B' && data[1] == 'M' && size > 14) return Decode_Dib(data + 14, size - 14, false);
  return nullptr;
}

// The entry of an .ico file closest to the asked size.
cairo_surface_t* Decode_Ico(const unsigned char* d, std::size_t size, int want) {
  if (size < 6 || Le16(d) != 0 || Le16(d + 2) != 1) return nullptr;
  const int count = Le16(d + 4);
  if (size < 6 + 16 * static_cast<std::size_t>(count)) return nullptr;
  int best = -1, bestDiff = 1 << 30;
  for (int i = 0; i < count; ++i) {
    const int w = d[6 + 16 * i] ? d[6 + 16 * i] : 256;
    const int diff = std::abs(w - want);
    if (diff < bestDiff) best = i, bestDiff = diff;
  }
  if (best < 0) return nullptr;
  const unsigned char* e = d + 6 + 16 * best;
  const std::uint32_t length = Le32(e + 8), offset = Le32(e + 12);
  if (offset > size || length > size - offset) return nullptr;
  if (length >= 8 && std::memcmp(d + offset, "\x89PNG", 4) == 0) return Decode_Png(d + offset, length);
  return Decode_Dib(d + offset, length, true);
}

cairo_surface_t* Scaled(cairo_surface_t* s, int w, int h) {
  const int sw = cairo_image_surface_get_width(s), sh = cairo_image_surface_get_height(s);
  if ((w <= 0 || w == sw) && (h <= 0 || h == sh)) return s;
  if (w <= 0) w = sw;
  if (h <= 0) h = sh;
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(out);
  cairo_scale(cr, static_cast<double>(w) / sw, static_cast<double>(h) / sh);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return out;
}

cairo_status_t Write_File(void* closure, const unsigned char* data, unsigned int length) {
  return std::fwrite(data, 1, length, static_cast<std::FILE*>(closure)) == length ? CAIRO_STATUS_SUCCESS
                                                                                   : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

HBITMAP Bitmap_From_Bytes(const unsigned char* data, std::size_t size) {
  cairo_surface_t* s = Decode(data, size);
  return s ? Handle(Make_Bitmap_Object(s)) : nullptr;
}

HICON Icon_From_Bytes(const unsigned char* data, std::size_t size, int width, int height) {
  cairo_surface_t* s = data && size >= 6 && Le16(data) == 0 && Le16(data + 2) == 1
                           ? Decode_Ico(data, size, width > 0 ? width : 32)
                           : Decode(data, size);
  if (s == nullptr) return nullptr;
  Object* o = New_Object(Kind::Icon);
  o->surface = Scaled(s, width, height);
  return reinterpret_cast<HICON>(o);
}

HBITMAP Load_Bitmap_File(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) return nullptr;
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return Bitmap_From_Bytes(bytes.data(), bytes.size());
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
  const bool closed = std::fclose(f) == 0;
  if (!ok || !closed || std::rename(temp.c_str(), hostPath.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

bool Bitmap_Argb(HBITMAP bitmap, int& width, int& height, std::vector<std::uint32_t>& argb) {
  Object* o = Obj(bitmap);
  if (o == nullptr || o->surface == nullptr) return false;
  cairo_surface_flush(o->surface);
  width = cairo_image_surface_get_width(o->surface);
  height = cairo_image_surface_get_height(o->surface);
  const bool alpha = cairo_image_surface_get_format(o->surface) == CAIRO_FORMAT_ARGB32;
  argb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(o->surface) +
                                                             y * cairo_image_surface_get_stride(o->surface));
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = row[x];
      const std::uint32_t a = alpha ? p >> 24 : 0xFF;
      // Cairo keeps colours multiplied by their alpha.
      auto un = [a](std::uint32_t c) { return a == 0 ? 0u : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
      argb[static_cast<std::size_t>(y) * width + x] = a << 24 | un(p >> 16 & 0xFF) << 16 | un(p >> 8 & 0xFF) << 8 | un(p & 0xFF);
    }
  }
  return true;
}

bool Bitmap_Has_Alpha(HBITMAP bitmap) {
  Object* o = Obj(bitmap);
  return o != nullptr && o->surface != nullptr && cairo_image_surface_get_format(o->surface) == CAIRO_FORMAT_ARGB32;
}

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

int Icon_Size(HICON icon) {
  Object* o = Obj(reinterpret_cast<HGDIOBJ>(icon));
  return o && o->kind == Kind::Icon ? cairo_image_surface_get_width(o->surface) : 0;
}

}  // namespace gdi
