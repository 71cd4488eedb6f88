/*
 * Opens a picture file or wraps bytes in memory, picks the decoder by the leading bytes, and works
 * out which part of the picture to decode and at how many pixels. Decode_Picture_File asks for a
 * recently kept picture first and offers only successful results for keeping; the two calls that
 * take bytes do neither. A decoder starts from Unfinished, calls Plan_Picture once it knows the
 * size, and ends with Finish, so one that stops in between leaves the picture marked damaged.
 */
#include "gdi/picture_decoding.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "gdi/picture_decoders.h"
#include "gdi/picture_reduction.h"
#include "gdi/recent_pictures.h"

namespace gdi {
namespace {

// Owns the open file and closes it when destroyed, which is why it cannot be copied. The identity
// comes from the open file rather than its path, so it describes the bytes that are read even if
// the path is replaced meanwhile.
class File_Source : public Picture_Source {
 public:
  File_Source(std::FILE* file, const std::string& path) : file_(file) {
    identity_.path = path;
    struct stat info {};
    // On failure the size stays 0 and the identity holds only the path; Seek then accepts offset 0
    // alone.
    if (::fstat(::fileno(file), &info) != 0) return;
    size_ = static_cast<std::uint64_t>(info.st_size);
    identity_.device = static_cast<std::uint64_t>(info.st_dev);
    identity_.inode = static_cast<std::uint64_t>(info.st_ino);
    identity_.size = size_;
    // Seconds and nanoseconds in one number, so two writes within the same second can still be
    // told apart.
    identity_.modified_ns = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
  }
  const File_Identity& Identity() const { return identity_; }
  ~File_Source() override { std::fclose(file_); }
  File_Source(const File_Source&) = delete;
  File_Source& operator=(const File_Source&) = delete;
  std::size_t Read(void* out, std::size_t size) override { return std::fread(out, 1, size, file_); }
  bool Seek(std::uint64_t offset) override {
    // The size is checked here because fseeko itself accepts places beyond the end.
    return offset <= size_ && ::fseeko(file_, static_cast<off_t>(offset), SEEK_SET) == 0;
  }
  std::uint64_t Size() const override { return size_; }

 private:
  std::FILE* file_;
  std::uint64_t size_ = 0;
  File_Identity identity_;
};

// Only borrows the bytes, so they must outlive the source.
class Memory_Source : public Picture_Source {
 public:
  Memory_Source(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
  std::size_t Read(void* out, std::size_t size) override {
    // at_ never passes size_, so the subtraction cannot wrap; at the end it gives 0.
    const std::size_t n = std::min(size, size_ - at_);
    // memcpy must not be given a null pointer even for no bytes, and an empty source may hold one.
    if (n > 0) std::memcpy(out, data_ + at_, n);
    at_ += n;
    return n;
  }
  bool Seek(std::uint64_t offset) override {
    if (offset > size_) return false;
    at_ = static_cast<std::size_t>(offset);
    return true;
  }
  std::uint64_t Size() const override { return size_; }

 private:
  const unsigned char* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// The part's first and last pixel lines of a side of n pixels, at least one line.
void Part_Of(double from, double to, int n, int& first, int& count) {
  // Fractions that are not finite are replaced by the side's own ends before clamping.
  from = std::clamp(std::isfinite(from) ? from : 0.0, 0.0, 1.0);
  to = std::clamp(std::isfinite(to) ? to : 1.0, 0.0, 1.0);
  // Rounding down here and up below takes in lines only partly covered: 0.25 to 0.55 of 10 lines
  // gives first 2, end 6, count 4.
  first = std::min(static_cast<int>(std::floor(from * n)), n - 1);
  // The lower bound keeps one line even when the fractions are reversed: 0.8 to 0.2 of 10 gives
  // first 8, count 1.
  const int end = std::clamp(static_cast<int>(std::ceil(to * n)), first + 1, n);
  count = end - first;
}

// Pixels kept of count lines of a side of n lines shown over shown device pixels; never more than it has.
int Kept(int count, int n, double shown) {
  // A size that is zero, negative or not finite sets no limit, so every line of the part is kept.
  if (!(shown > 0) || !std::isfinite(shown)) return count;
  // shown is for the whole side, so the part gets its share: 50 of 200 lines shown over 100 pixels
  // keep 25.
  const double wanted = std::ceil(shown * count / n);
  // Compared as doubles, so a huge value is never converted to int.
  return wanted >= count ? count : std::max(1, static_cast<int>(wanted));
}

Decoded_Picture Decode(Picture_Source& source, const Picture_Request& request) {
  unsigned char head[8] = {};
  const std::size_t n = source.Read(head, sizeof head);
  Decoded_Picture none;
  // Fewer than eight bytes match no format. The source is rewound because each decoder reads from
  // its start.
  if (n < sizeof head || !source.Seek(0)) return none;
  if (std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) == 0) return Decode_Png(source, request);
  if (head[0] == 0xFF && head[1] == 0xD8) return Decode_Jpeg(source, request);
  // The bitmap itself begins after the 14 bytes of the file header.
  if (head[0] == 'B' && head[1] == 'M') return Decode_Dib(source, 14, false, request);
  return none;
}

}  // namespace

Decoded_Picture Unfinished(Picture_Format format) {
  Decoded_Picture picture;
  picture.format = format;
  picture.status = Picture_Status::Damaged;
  return picture;
}

void Finish(Decoded_Picture& picture, Picture_Reducer& reducer) {
  picture.argb = reducer.Take();
  picture.status = Picture_Status::Decoded;
}

// The file's size is stored before the checks, so a refused picture still reports it.
bool Plan_Picture(Decoded_Picture& picture, int file_width, int file_height, const Picture_Request& request) {
  picture.file_width = file_width;
  picture.file_height = file_height;
  if (file_width <= 0 || file_height <= 0) {
    picture.status = Picture_Status::Damaged;
    return false;
  }
  // The product is taken in 64 bits so that it cannot overflow before it is compared.
  if (file_width > kMost_Picture_Side || file_height > kMost_Picture_Side ||
      static_cast<std::uint64_t>(file_width) * static_cast<std::uint64_t>(file_height) > kMost_Picture_Pixels) {
    picture.status = Picture_Status::Too_Many_Pixels;
    return false;
  }
  Pixel_Part& part = picture.part;
  Part_Of(request.left, request.right, file_width, part.x, part.width);
  Part_Of(request.top, request.bottom, file_height, part.y, part.height);
  picture.width = Kept(part.width, file_width, request.across);
  picture.height = Kept(part.height, file_height, request.down);
  const int longer = std::max(picture.width, picture.height);
  // Both sides shrink by one factor: 400 by 300 with a longest of 200 becomes 200 by 150. A side
  // that would round to 0 keeps one pixel.
  if (request.longest > 0 && longer > request.longest) {
    const double scale = static_cast<double>(request.longest) / longer;
    picture.width = std::max(1, static_cast<int>(std::lround(picture.width * scale)));
    picture.height = std::max(1, static_cast<int>(std::lround(picture.height * scale)));
  }
  return true;
}

Decoded_Picture Decode_Picture_File(const std::string& host_path, const Picture_Request& request) {
  std::FILE* file = std::fopen(host_path.c_str(), "rb");
  // Any failure to open, not just an absent file, is reported as Missing.
  if (file == nullptr) {
    Decoded_Picture missing;
    missing.status = Picture_Status::Missing;
    return missing;
  }
  // From here the source owns the file and closes it on each way out.
  File_Source source(file, host_path);
  if (std::optional<Decoded_Picture> kept = Recent_Picture(source.Identity(), request)) return std::move(*kept);
  Decoded_Picture picture = Decode(source, request);
  // Failures are not kept, so the next call tries the file again.
  if (picture.Decoded()) Keep_Recent_Picture(source.Identity(), request, picture);
  return picture;
}

// There is no file header in front, so the bitmap starts at 0; the default request is passed on as
// it is.
Decoded_Picture Decode_Icon_Dib(const unsigned char* data, std::size_t size) {
  Memory_Source source(data, size);
  return Decode_Dib(source, 0, true, Picture_Request());
}

Decoded_Picture Decode_Picture_Bytes(const unsigned char* data, std::size_t size, const Picture_Request& request) {
  if (data == nullptr) return Decoded_Picture();
  Memory_Source source(data, size);
  return Decode(source, request);
}

}  // namespace gdi
