// JPEG through libjpeg: scaled down by up to eight while it is decoded (its scale_num), then a row at a time
// into the reducer.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <optional>
#include <vector>

// After <cstdio>: the library's header uses FILE and size_t without declaring them.
#include <jpeglib.h>

#include "gdi/picture_decoders.h"
#include "gdi/picture_reduction.h"

namespace gdi {
namespace {

constexpr std::size_t kBuffer = 1 << 16;

struct Jpeg_Source {
  jpeg_source_mgr manager;
  Picture_Source* source;
  JOCTET* buffer;
};

void Init_Source(j_decompress_ptr) {}

boolean Fill_Buffer(j_decompress_ptr info) {
  auto* s = reinterpret_cast<Jpeg_Source*>(info->src);
  const std::size_t n = s->source->Read(s->buffer, kBuffer);
  if (n == 0) {
    // Ended early: an end marker makes libjpeg finish with what it has and warn, as it does for a cut file.
    static const JOCTET kEnd[2] = {0xFF, JPEG_EOI};
    s->manager.next_input_byte = kEnd;
    s->manager.bytes_in_buffer = 2;
    return TRUE;
  }
  s->manager.next_input_byte = s->buffer;
  s->manager.bytes_in_buffer = n;
  return TRUE;
}

void Skip_Input(j_decompress_ptr info, long count) {
  auto* s = reinterpret_cast<Jpeg_Source*>(info->src);
  while (count > static_cast<long>(s->manager.bytes_in_buffer)) {
    count -= static_cast<long>(s->manager.bytes_in_buffer);
    (void)Fill_Buffer(info);
  }
  s->manager.next_input_byte += count;
  s->manager.bytes_in_buffer -= static_cast<std::size_t>(count);
}

void Term_Source(j_decompress_ptr) {}

struct Jpeg_Error {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

void On_Error(j_common_ptr info) { std::longjmp(reinterpret_cast<Jpeg_Error*>(info->err)->jump, 1); }
// Warnings (data cut short: libjpeg fills the rest in grey) are not printed; the picture shows what it holds.
void On_Message(j_common_ptr, int) {}

// Everything the decoding changes lives here, outside the function that jumps back.
struct Jpeg_Job {
  Jpeg_Job(Picture_Source& from, const Picture_Request& asked)
      : source(from), request(asked), picture(Unfinished(Picture_Format::Jpeg)), buffer(kBuffer) {}
  Picture_Source& source;
  const Picture_Request& request;
  Decoded_Picture picture;
  std::optional<Picture_Reducer> reducer;
  std::vector<JOCTET> buffer;
  std::vector<unsigned char> rgb, rgba;
  jpeg_decompress_struct info{};
  Jpeg_Error error{};
  Jpeg_Source input{};
};

// Eighths the picture is decoded at: the fewest that still give the kept pixels of the part.
unsigned Eighths(const Decoded_Picture& p) {
  for (unsigned eighths = 1; eighths < 8; ++eighths)
    if (p.part.width * eighths >= 8u * static_cast<unsigned>(p.width) &&
        p.part.height * eighths >= 8u * static_cast<unsigned>(p.height))
      return eighths;
  return 8;
}

bool Run(Jpeg_Job& job) {
  jpeg_decompress_struct& info = job.info;
  if (setjmp(job.error.jump)) return false;
  jpeg_create_decompress(&info);
  job.input.manager.init_source = Init_Source;
  job.input.manager.fill_input_buffer = Fill_Buffer;
  job.input.manager.skip_input_data = Skip_Input;
  job.input.manager.resync_to_restart = jpeg_resync_to_restart;
  job.input.manager.term_source = Term_Source;
  job.input.source = &job.source;
  job.input.buffer = job.buffer.data();
  info.src = &job.input.manager;
  (void)jpeg_read_header(&info, TRUE);
  if (!Plan_Picture(job.picture, static_cast<int>(info.image_width), static_cast<int>(info.image_height), job.request))
    return true;
  info.out_color_space = JCS_RGB;
  info.scale_num = Eighths(job.picture);
  info.scale_denom = 8;
  (void)jpeg_start_decompress(&info);
  // The part in the pixels of the scaled picture.
  const int width = static_cast<int>(info.output_width), height = static_cast<int>(info.output_height);
  const Pixel_Part& file = job.picture.part;
  const auto scaled = [](int at, int of, int n) { return static_cast<int>(static_cast<std::int64_t>(at) * n / of); };
  Pixel_Part part;
  part.x = std::min(scaled(file.x, job.picture.file_width, width), width - 1);
  part.y = std::min(scaled(file.y, job.picture.file_height, height), height - 1);
  part.width = std::max(1, std::min(width, scaled(file.x + file.width, job.picture.file_width, width) + 1) - part.x);
  part.height =
      std::max(1, std::min(height, scaled(file.y + file.height, job.picture.file_height, height) + 1) - part.y);
  job.picture.width = std::min(job.picture.width, part.width);
  job.picture.height = std::min(job.picture.height, part.height);
  job.reducer.emplace(part, job.picture.width, job.picture.height);
  job.rgb.resize(static_cast<std::size_t>(width) * 3);
  job.rgba.resize(static_cast<std::size_t>(width) * 4);
  while (info.output_scanline < info.output_height) {
    const int y = static_cast<int>(info.output_scanline);
    JSAMPROW rows[1] = {job.rgb.data()};
    if (jpeg_read_scanlines(&info, rows, 1) != 1) return false;
    if (!job.reducer->Wants(y)) continue;
    for (int x = 0; x < width; ++x) {
      const std::size_t i = static_cast<std::size_t>(x);
      job.rgba[4 * i] = job.rgb[3 * i];
      job.rgba[4 * i + 1] = job.rgb[3 * i + 1];
      job.rgba[4 * i + 2] = job.rgb[3 * i + 2];
      job.rgba[4 * i + 3] = 0xFF;
    }
    job.reducer->Add_Row(y, job.rgba.data());
    if (job.reducer->Past(y)) break;
  }
  Finish(job.picture, *job.reducer);
  return true;
}

}  // namespace

Decoded_Picture Decode_Jpeg(Picture_Source& source, const Picture_Request& request) {
  Jpeg_Job job(source, request);
  job.info.err = jpeg_std_error(&job.error.manager);
  job.error.manager.error_exit = On_Error;
  job.error.manager.emit_message = On_Message;
  if (!Run(job)) {
    job.picture.status = Picture_Status::Damaged;
    job.picture.argb.clear();
  }
  jpeg_destroy_decompress(&job.info);
  return std::move(job.picture);
}

}  // namespace gdi
