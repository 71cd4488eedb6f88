// The pictures decoded last, kept by file and request so that a batch showing one picture on every sheet (a
// stamp) decodes it once, not once a sheet.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "gdi/picture_decoding.h"

namespace gdi {

// A file as it stands: a file rewritten in place is another one.
struct File_Identity {
  std::string path;
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t modified_ns = 0;
};

// At most kMost_Kept_Pixels decoded pixels are kept, the oldest given up first.
inline constexpr std::uint64_t kMost_Kept_Pixels = 4'000'000;

std::optional<Decoded_Picture> Recent_Picture(const File_Identity& file, const Picture_Request& request);
void Keep_Recent_Picture(const File_Identity& file, const Picture_Request& request, const Decoded_Picture& picture);

}  // namespace gdi
