/*
 * Keeps decoded pictures in one mutex-guarded list and answers repeat requests with copies. A
 * lookup matches the file's identity, then plans the request against the kept picture's file size
 * and compares part and pixel size. Hits move to the front, so eviction from the back drops the
 * least recently used.
 */
#include "gdi/recent_pictures.h"

#include <list>
#include <mutex>
#include <tuple>

#include "gdi/picture_decoders.h"

namespace gdi {
namespace {

// What a request asks of a picture of the kept one's size: its part and pixels. Requests that differ only in
// the last bits of their sizes ask the same.
struct Asked {
  Pixel_Part part;
  int width = 0, height = 0;
  bool operator==(const Asked& o) const {
    return std::tie(part.x, part.y, part.width, part.height, width, height) ==
           std::tie(o.part.x, o.part.y, o.part.width, o.part.height, o.width, o.height);
  }
};

// A request that cannot be planned yields the all-zero Asked.
Asked Asked_Of(const Decoded_Picture& kept, const Picture_Request& request) {
  Decoded_Picture plan;
  if (!Plan_Picture(plan, kept.file_width, kept.file_height, request)) return Asked();
  return Asked{plan.part, plan.width, plan.height};
}

struct Kept {
  File_Identity file;
  Asked asked;
  Decoded_Picture picture;
};

bool Same_File(const File_Identity& a, const File_Identity& b) {
  return std::tie(a.path, a.device, a.inode, a.size, a.modified_ns) ==
         std::tie(b.path, b.device, b.inode, b.size, b.modified_ns);
}

std::uint64_t Pixels(const Decoded_Picture& p) { return static_cast<std::uint64_t>(p.argb.size()); }

std::mutex g_lock;
std::list<Kept> g_kept;  // newest first
// Sum of Pixels over g_kept, changed only with the list under g_lock.
std::uint64_t g_pixels = 0;

}  // namespace

std::optional<Decoded_Picture> Recent_Picture(const File_Identity& file, const Picture_Request& request) {
  const std::lock_guard<std::mutex> hold(g_lock);
  for (auto it = g_kept.begin(); it != g_kept.end(); ++it)
    if (Same_File(it->file, file) && Asked_Of(it->picture, request) == it->asked) {
      // Relinks the node without copying its pixels; the hit becomes front().
      g_kept.splice(g_kept.begin(), g_kept, it);
      return g_kept.front().picture;
    }
  return std::nullopt;
}

void Keep_Recent_Picture(const File_Identity& file, const Picture_Request& request, const Decoded_Picture& picture) {
  // Alone over the budget, it would make the loop below evict every entry, itself included.
  if (Pixels(picture) > kMost_Kept_Pixels) return;
  const std::lock_guard<std::mutex> hold(g_lock);
  g_kept.push_front(Kept{file, Asked_Of(picture, request), picture});
  g_pixels += Pixels(picture);
  // With 3,000,000 pixels kept, adding 2,000,000 gives 5,000,000, so the back entry goes.
  while (g_pixels > kMost_Kept_Pixels) {
    g_pixels -= Pixels(g_kept.back().picture);
    g_kept.pop_back();
  }
}

}  // namespace gdi
