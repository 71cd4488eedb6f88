#include "win/folder_cache.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <unordered_map>
#include <unordered_set>

#include "win/unicode.h"

namespace win {
namespace {

// Longer than a tick of the clock the kernel stamps changes with: a change this long before a read cannot be
// followed by another one carrying the same time. A file system that keeps whole seconds only (its times have
// no fraction) ticks in seconds, two on the coarsest.
constexpr std::int64_t kSettle_Ns = 50'000'000;
constexpr std::int64_t kSettle_Whole_Seconds_Ns = 2'000'000'000;
// A bound on the kept listings; past it they are all forgotten and read again as needed.
constexpr std::size_t kMost_Listings = 4096;

std::int64_t Now_Ns() {
  timespec t{};
  ::clock_gettime(CLOCK_REALTIME, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

std::int64_t Ns(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

struct Listing {
  File_Stamp stamp;
  std::unordered_set<std::string> names;                 // as the folder holds them
  std::unordered_map<std::wstring, std::string> folded;  // folded name -> the first entry of that name
};

std::unordered_map<std::string, Listing>& Listings() {
  static std::unordered_map<std::string, Listing> listings;
  return listings;
}

std::wstring Folded(std::wstring_view name) {
  std::wstring out(name);
  for (wchar_t& c : out) c = Fold_Case(c);
  return out;
}

bool Settled(const File_Stamp& s) {
  const std::int64_t last_change = s.modified_ns > s.changed_ns ? s.modified_ns : s.changed_ns;
  const bool whole_seconds = s.modified_ns % 1'000'000'000 == 0 && s.changed_ns % 1'000'000'000 == 0;
  return s.exists && s.taken_ns - last_change >= (whole_seconds ? kSettle_Whole_Seconds_Ns : kSettle_Ns);
}

// Reads the folder, whose stamp was just taken; false when it cannot be listed.
bool Read_Listing(const std::string& folder, const File_Stamp& stamp, Listing& out) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return false;
  out.stamp = stamp;
  while (dirent* e = ::readdir(dir)) {
    out.names.insert(e->d_name);
    out.folded.emplace(Folded(Utf8_To_Wide(e->d_name)), e->d_name);
  }
  ::closedir(dir);
  return true;
}

bool Is_Ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The first entry of the folder whose name equals `name` without case, read once and not kept: a folder the batch
// writes into changes with every sheet, and building its listing for one answer cost more than the answer.
std::string Search_Folder(const std::string& dir, const std::string& exact, std::wstring_view name) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return exact;
  const bool ascii = Is_Ascii(exact);
  std::string found = exact;
  while (dirent* e = ::readdir(d)) {
    const std::string_view entry = e->d_name;
    const bool same = ascii && Is_Ascii(entry)
                          ? entry.size() == exact.size() &&
                                std::equal(entry.begin(), entry.end(), exact.begin(), [](char a, char b) {
                                  return Fold_Case(static_cast<unsigned char>(a)) == Fold_Case(static_cast<unsigned char>(b));
                                })
                          : Folded(Utf8_To_Wide(entry)) == Folded(name);
    if (same) {
      found = entry;
      break;
    }
  }
  ::closedir(d);
  return found;
}

std::string Pick(const Listing& listing, const std::string& exact, std::wstring_view name) {
  if (listing.names.count(exact) != 0) return exact;
  const auto found = listing.folded.find(Folded(name));
  return found != listing.folded.end() ? found->second : exact;
}

// The stamps taken in the open scope, if one is open.
bool g_scope_open = false;

std::unordered_map<std::string, File_Stamp>& Scoped_Stamps() {
  static std::unordered_map<std::string, File_Stamp> stamps;
  return stamps;
}

}  // namespace

Stamp_Scope::Stamp_Scope() : outer_(!g_scope_open) { g_scope_open = true; }

Stamp_Scope::~Stamp_Scope() {
  if (!outer_) return;
  g_scope_open = false;
  Scoped_Stamps().clear();
}

File_Stamp Stamp_Of(const std::string& linux_path) {
  if (g_scope_open) {
    auto& stamps = Scoped_Stamps();
    if (const auto it = stamps.find(linux_path); it != stamps.end()) return it->second;
  }
  File_Stamp s;
  s.taken_ns = Now_Ns();
  struct stat st {};
  if (::stat(linux_path.c_str(), &st) != 0) return s;
  s.exists = true;
  s.device = st.st_dev;
  s.inode = st.st_ino;
  s.size = static_cast<std::uint64_t>(st.st_size);
  s.modified_ns = Ns(st.st_mtim);
  s.changed_ns = Ns(st.st_ctim);
  if (g_scope_open) Scoped_Stamps().emplace(linux_path, s);
  return s;
}

bool Unchanged(const File_Stamp& then, const File_Stamp& now) {
  return Settled(then) && now.exists && then.device == now.device && then.inode == now.inode && then.size == now.size &&
         then.modified_ns == now.modified_ns && then.changed_ns == now.changed_ns;
}

namespace {
std::uint64_t g_changes = 0;
}  // namespace

std::uint64_t Change_Count() { return g_changes; }

void Note_Change(const std::string& linux_path) {
  ++g_changes;
  Scoped_Stamps().clear();
  std::string path = linux_path;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  auto& listings = Listings();
  listings.erase(path);
  const std::size_t slash = path.find_last_of('/');
  if (slash != std::string::npos) listings.erase(slash == 0 ? std::string("/") : path.substr(0, slash));
}

std::string Resolve_Name(const std::string& folder, std::wstring_view name, File_Stamp* stamp) {
  const std::string exact = Wide_To_Utf8(name);
  const std::string dir = folder.empty() ? "/" : folder;
  const File_Stamp now = Stamp_Of(dir);
  if (stamp) *stamp = now;
  auto& listings = Listings();
  if (const auto it = listings.find(dir); it != listings.end()) {
    if (Unchanged(it->second.stamp, now)) return Pick(it->second, exact, name);
    listings.erase(it);
  }
  // A folder changed moments ago is not kept (another change may yet carry the same time): the name is
  // looked for directly, and the folder searched only when the name is not there as written.
  if (!Settled(now)) {
    struct stat st {};
    if (::stat((folder + "/" + exact).c_str(), &st) == 0) return exact;
    return Search_Folder(dir, exact, name);
  }
  Listing listing;
  if (!Read_Listing(dir, now, listing)) return exact;
  std::string picked = Pick(listing, exact, name);
  if (Settled(now)) {
    if (listings.size() >= kMost_Listings) listings.clear();
    listings.emplace(dir, std::move(listing));
  }
  return picked;
}

}  // namespace win
