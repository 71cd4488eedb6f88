// The raster drivers: the page is rendered by cairo into pixels and written as PNG or JPEG.
#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "gcad/plot/cairo_device.h"
#include "gcad/plot/device_registry.h"
#include "gcad/plot/png_writer.h"
#include "gcad/plot/whole_file.h"

namespace gcad_plot {

namespace {

enum class Encoding { Png, Jpeg };

// Paper size in pixels as the host's paper descriptions count them: any fraction above 0.0001 is a pixel.
int Pixels(double mm, double dpi) { return static_cast<int>(mm * dpi * 0.03937007874015748 + 0.9999); }

// The manager must stay the first member: libjpeg hands back only a pointer to it, and Jpeg_Fail
// casts that pointer to the whole struct to reach the jump buffer.
struct Jpeg_Errors {
  jpeg_error_mgr manager;
  std::jmp_buf escape;
};

// libjpeg's own error_exit ends the process, and a replacement must not return to the library, so
// this one jumps back to the setjmp in Encode_Jpeg.
void Jpeg_Fail(j_common_ptr info) { std::longjmp(reinterpret_cast<Jpeg_Errors*>(info->err)->escape, 1); }

// Only plain C objects live in this frame, so leaving it by longjmp skips no destructor.
bool Encode_Jpeg(cairo_surface_t* surface, double dpi, unsigned char** out, unsigned long* size, unsigned char* row) {
  jpeg_compress_struct info;
  Jpeg_Errors errors;
  // The error manager has to be in place before jpeg_create_compress, which can already report an
  // error.
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = &Jpeg_Fail;
  // The first pass returns 0 and goes on; a longjmp from Jpeg_Fail arrives here again with 1 and
  // turns the library error into a false result.
  if (setjmp(errors.escape)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, out, size);
  info.image_width = static_cast<JDIMENSION>(cairo_image_surface_get_width(surface));
  info.image_height = static_cast<JDIMENSION>(cairo_image_surface_get_height(surface));
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that is set before this call; quality and density
  // come after it because it would overwrite them.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  // The JFIF header records the plot's resolution, so that other programs lay the sheet out at its size.
  info.density_unit = 1;
  // The header field has 16 bits and zero would mean no usable density, so 0.3 dpi is recorded as
  // 1 and 70000 as 65535.
  info.X_density = info.Y_density = static_cast<UINT16>(std::clamp(std::lround(dpi), 1L, 65535L));
  jpeg_start_compress(&info, TRUE);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // jpeg_write_scanlines advances next_scanline, so the library's own counter ends the loop.
  while (info.next_scanline < info.image_height) {
    // Rows are found by the stride in bytes. The offset is widened first, since 32767 rows of
    // 131068 bytes would overflow an int.
    const auto* pixels =
        reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(info.next_scanline) * stride);
    for (JDIMENSION x = 0; x < info.image_width; ++x) {
      // An RGB24 pixel is one native 32-bit word, so shifts give the channels on either byte
      // order: 0x00FF8000 becomes the bytes 255, 128, 0.
      row[3 * x] = static_cast<unsigned char>(pixels[x] >> 16);
      row[3 * x + 1] = static_cast<unsigned char>(pixels[x] >> 8);
      row[3 * x + 2] = static_cast<unsigned char>(pixels[x]);
    }
    JSAMPROW rows[1] = {row};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

// Holds one page as an image surface from Do_Begin_Page on; nothing is encoded or written until
// Do_Finish.
class Raster_Device final : public Cairo_Device {
 public:
  Raster_Device(const Device_Options& options, Encoding encoding)
      : path_(options.path),
        dpi_(options.dpi > 0 ? options.dpi : 200),
        background_(options.background),
        encoding_(encoding) {}
  double Picture_Dpi() const override { return dpi_; }

 private:
  void Do_Begin_Page(const Page& page) override {
    // A surface already held means that a page was begun before.
    if (Surface()) return Fail(Plot_Error::Unsupported, L"a picture file holds one page");
    // A pixel size given by the page wins over its millimetres. Otherwise 420 mm at 200 dpi is
    // 3307.09 pixels, which Pixels takes up to 3308.
    const int w = page.Width_Px() > 0 ? page.Width_Px() : Pixels(page.Width_Mm(), dpi_);
    const int h = page.Height_Px() > 0 ? page.Height_Px() : Pixels(page.Height_Mm(), dpi_);
    // cairo's own limit on an image side.
    if (w < 1 || h < 1 || w > 32767 || h > 32767)
      return Fail(Plot_Error::Bad_Argument,
                  L"the picture would be " + std::to_wstring(w) + L" x " + std::to_wstring(h) + L" pixels");
    // Encode_Jpeg reads this layout, and Encode_Png refuses others, so the format cannot change
    // here alone.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    // The scale goes in as pixels per millimetre and also as millimetres per pixel: at 200 dpi,
    // 7.874 and 0.127.
    Start_Drawing(surface, dpi_ / 25.4, h, 25.4 / dpi_);
    if (Failed()) return;
    cairo_t* cr = Context();
    // The save and restore keep the background colour and the identity matrix out of the state the
    // page is drawn with.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_rgb(cr, (background_ >> 16 & 0xFF) / 255.0, (background_ >> 8 & 0xFF) / 255.0,
                         (background_ & 0xFF) / 255.0);
    cairo_paint(cr);
    cairo_restore(cr);
    Check(L"the page");
  }
  // cairo requires a flush before the pixel memory is read directly, as the encoders do in
  // Do_Finish.
  void Do_End_Page() override { cairo_surface_flush(Surface()); }
  // The pixels are encoded while the surface is still alive, then the surface is finished, and
  // only then is the file written; a failure in either earlier step returns before the path is
  // touched.
  Status Do_Finish() override {
    std::string bytes;
    if (encoding_ == Encoding::Png) {
      if (!Encode_Png(Surface(), dpi_, bytes))
        return Status(Plot_Error::Render_Failed, L"cannot encode the PNG picture");
    } else {
      // Null and zero tell jpeg_mem_dest to allocate the output itself; that memory comes from
      // malloc, hence std::free and not delete.
      unsigned char* out = nullptr;
      unsigned long size = 0;
      // The row buffer, three bytes a pixel, is owned here because a longjmp out of Encode_Jpeg
      // would skip the destructor of a string living there.
      std::string row(static_cast<std::size_t>(cairo_image_surface_get_width(Surface())) * 3, '\0');
      const bool ok = Encode_Jpeg(Surface(), dpi_, &out, &size, reinterpret_cast<unsigned char*>(row.data()));
      if (ok) bytes.assign(reinterpret_cast<const char*>(out), size);
      std::free(out);
      if (!ok) return Status(Plot_Error::Render_Failed, L"cannot encode the JPEG picture");
    }
    Status s = Finish_Surface();
    if (!s.ok()) return s;
    return Write_Whole_File(path_, bytes);
  }

  std::string path_;
  double dpi_;
  std::uint32_t background_;
  Encoding encoding_;
};

}  // namespace

std::unique_ptr<Device> Make_Png_Device(const Device_Options& options) {
  return std::make_unique<Raster_Device>(options, Encoding::Png);
}

std::unique_ptr<Device> Make_Jpg_Device(const Device_Options& options) {
  return std::make_unique<Raster_Device>(options, Encoding::Jpeg);
}

}  // namespace gcad_plot
