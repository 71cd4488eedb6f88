// PNG through libpng, a row at a time into the reducer; an interlaced picture too large to hold whole is read
// from its last pass alone, which holds every other row at full width.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <optional>
#include <vector>

#include "gdi/picture_decoders.h"
#include "gdi/picture_reduction.h"

namespace gdi {
namespace {

// An interlaced picture of at most this many pixels is decoded whole before it is reduced (64 MB of rows).
constexpr std::uint64_t kMost_Whole_Interlaced = 16'000'000;
constexpr int kLast_Pass = 6;

void Read_Bytes(png_structp png, png_bytep out, png_size_t size) {
  auto* source = static_cast<Picture_Source*>(png_get_io_ptr(png));
  if (source->Read(out, size) != size) png_error(png, "the file ends early");
}

// Faults end the decoding through libpng's jump; nothing is printed.
void On_Error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void On_Warning(png_structp, png_const_charp) {}

// Everything the decoding changes lives here, outside the function that jumps back.
struct Png_Job {
  Png_Job(Picture_Source& from, const Picture_Request& asked)
      : source(from), request(asked), picture(Unfinished(Picture_Format::Png)) {}
  Picture_Source& source;
  const Picture_Request& request;
  Decoded_Picture picture;
  std::optional<Picture_Reducer> reducer;
  std::vector<unsigned char> rows, rgba;
  std::vector<png_bytep> pointers;
  int channels = 4;  // of the rows libpng hands: grey, grey and alpha, RGB or RGBA, 8 bits each
  png_structp png = nullptr;
  png_infop info = nullptr;
};

// A row the reducer sums, as RGBA; grey and missing alpha are filled in only for such rows.
void Add_Row(Png_Job& job, Picture_Reducer& reducer, int y, const unsigned char* row) {
  if (!reducer.Wants(y)) return;
  if (job.channels == 4) return reducer.Add_Row(y, row);
  const int n = job.channels;
  unsigned char* out = job.rgba.data();
  for (int x = 0; x < job.picture.file_width; ++x, row += n, out += 4) {
    out[0] = row[0];
    out[1] = n >= 3 ? row[1] : row[0];
    out[2] = n >= 3 ? row[2] : row[0];
    out[3] = n == 2 ? row[1] : 0xFF;
  }
  reducer.Add_Row(y, job.rgba.data());
}

void Feed_Rows(Png_Job& job, int height, int interlace) {
  const std::size_t stride = png_get_rowbytes(job.png, job.info);
  const int width = job.picture.file_width;
  Decoded_Picture& picture = job.picture;
  const bool last_pass_only =
      interlace != PNG_INTERLACE_NONE &&
      static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMost_Whole_Interlaced;
  if (!last_pass_only) job.reducer.emplace(picture.part, picture.width, picture.height);
  if (interlace == PNG_INTERLACE_NONE) {
    Picture_Reducer& reducer = *job.reducer;
    job.rows.resize(stride);
    for (int y = 0; y < height; ++y) {
      png_read_row(job.png, job.rows.data(), nullptr);
      Add_Row(job, reducer, y, job.rows.data());
      if (reducer.Past(y)) return;
    }
    return;
  }
  if (!last_pass_only) {
    job.rows.resize(stride * static_cast<std::size_t>(height));
    job.pointers.resize(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
      job.pointers[static_cast<std::size_t>(y)] = job.rows.data() + stride * static_cast<std::size_t>(y);
    png_read_image(job.png, job.pointers.data());
    for (int y = 0; y < height; ++y) Add_Row(job, *job.reducer, y, job.pointers[static_cast<std::size_t>(y)]);
    return;
  }
  // The last pass holds rows 1, 3, 5 ...: its row i is the picture's row 2i + 1, and the part is taken of its rows.
  const int last_rows = static_cast<int>(PNG_PASS_ROWS(height, kLast_Pass));
  Pixel_Part part = picture.part;
  part.y = std::min(picture.part.y / 2, last_rows - 1);
  part.height = std::clamp((picture.part.y + picture.part.height) / 2, part.y + 1, last_rows) - part.y;
  picture.height = std::min(picture.height, part.height);
  Picture_Reducer& reducer = job.reducer.emplace(part, picture.width, picture.height);
  // Without interlace handling libpng hands each pass's rows in turn, each as wide as its pass.
  job.rows.resize(stride);
  for (int pass = 0; pass <= kLast_Pass; ++pass) {
    if (PNG_PASS_COLS(width, pass) == 0) continue;
    const int rows = static_cast<int>(PNG_PASS_ROWS(height, pass));
    for (int i = 0; i < rows; ++i) {
      png_read_row(job.png, job.rows.data(), nullptr);
      if (pass != kLast_Pass) continue;
      Add_Row(job, reducer, i, job.rows.data());
      if (reducer.Past(i)) return;
    }
  }
}

// False when libpng found a fault; the job's picture says how far it got.
bool Run(Png_Job& job) {
  if (setjmp(png_jmpbuf(job.png))) return false;
  png_set_read_fn(job.png, &job.source, Read_Bytes);
  // The picture's own limits decide, by its header, what is refused.
  png_set_user_limits(job.png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  // Each chunk's CRC already guards the data; zlib's own sum over it again is skipped.
  (void)png_set_option(job.png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
  png_read_info(job.png, job.info);
  png_uint_32 width = 0, height = 0;
  int depth = 0, colour = 0, interlace = 0;
  png_get_IHDR(job.png, job.info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
  const bool transparent_colour = png_get_valid(job.png, job.info, PNG_INFO_tRNS) != 0;
  job.picture.alpha = (colour & PNG_COLOR_MASK_ALPHA) != 0 || transparent_colour;
  if (!Plan_Picture(job.picture, static_cast<int>(width), static_cast<int>(height), job.request)) return true;
  // Every kind of PNG becomes 8-bit grey, grey and alpha, RGB or RGBA (palettes and transparent colours expanded).
  png_set_expand(job.png);
  png_set_strip_16(job.png);
  const bool whole =
      interlace != PNG_INTERLACE_NONE && static_cast<std::uint64_t>(width) * height <= kMost_Whole_Interlaced;
  if (whole) (void)png_set_interlace_handling(job.png);
  png_read_update_info(job.png, job.info);
  job.channels = png_get_channels(job.png, job.info);
  if (job.channels < 1 || job.channels > 4 || png_get_bit_depth(job.png, job.info) != 8 ||
      png_get_rowbytes(job.png, job.info) != static_cast<std::size_t>(width) * static_cast<std::size_t>(job.channels))
    png_error(job.png, "unexpected row");
  job.rgba.resize(static_cast<std::size_t>(width) * 4);
  Feed_Rows(job, static_cast<int>(height), interlace);
  Finish(job.picture, *job.reducer);
  return true;
}

}  // namespace

Decoded_Picture Decode_Png(Picture_Source& source, const Picture_Request& request) {
  Png_Job job(source, request);
  job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, On_Error, On_Warning);
  if (job.png == nullptr) return job.picture;
  job.info = png_create_info_struct(job.png);
  if (job.info != nullptr && !Run(job)) {
    job.picture.status = Picture_Status::Damaged;
    job.picture.argb.clear();
  }
  png_destroy_read_struct(&job.png, &job.info, nullptr);
  return std::move(job.picture);
}

}  // namespace gdi
