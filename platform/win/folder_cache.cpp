#include "win/folder_cache.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <unordered_map>
#include <unordered_set>

#include "win/clock.h"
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

std::int64_t Ns(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

// The entries of one folder folded to one name: the first in the folder's order, and how many there are.
struct Folded_Entry {
  std::string first;
  std::size_t count = 0;
};

struct Listing {
  File_Stamp stamp;
  std::unordered_set<std::string> names;                  // as the folder holds them
  std::unordered_map<std::wstring, Folded_Entry> folded;  // folded name -> its entries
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

// The same file as far as its stamp tells, whenever either stamp was taken.
bool Same_Stamp(const File_Stamp& a, const File_Stamp& b) {
  return a.exists && b.exists && a.device == b.device && a.inode == b.inode && a.size == b.size &&
         a.modified_ns == b.modified_ns && a.changed_ns == b.changed_ns;
}

// A listing taken moments after its folder changed is used while the folder stays as it was then; once the
// folder has settled it is read once more, which shows a change made outside in the same tick as the last one.
bool Still_Good(const Listing& listing, const File_Stamp& now) {
  return Same_Stamp(listing.stamp, now) && (Settled(listing.stamp) || !Settled(now));
}

void Add_Name(Listing& listing, const std::string& name) {
  if (!listing.names.insert(name).second) return;
  Folded_Entry& entry = listing.folded[Folded(Utf8_To_Wide(name))];
  if (entry.count++ == 0) entry.first = name;
}

void Remove_Name(Listing& listing, const std::string& name) {
  if (listing.names.erase(name) == 0) return;
  const std::wstring key = Folded(Utf8_To_Wide(name));
  const auto it = listing.folded.find(key);
  if (it == listing.folded.end()) return;
  if (--it->second.count == 0) {
    listing.folded.erase(it);
    return;
  }
  if (it->second.first != name) return;
  // Another entry of the same folded name is left (names that differ only in case): found by a pass over the
  // folder's names, which only such folders pay.
  for (const std::string& other : listing.names) {
    if (Folded(Utf8_To_Wide(other)) == key) {
      it->second.first = other;
      return;
    }
  }
}

std::uint64_t g_folder_reads = 0;

// Reads the folder, whose stamp was just taken; false when it cannot be listed.
bool Read_Listing(const std::string& folder, const File_Stamp& stamp, Listing& out) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return false;
  ++g_folder_reads;
  out.stamp = stamp;
  while (dirent* e = ::readdir(dir)) Add_Name(out, e->d_name);
  ::closedir(dir);
  return true;
}

std::string Pick(const Listing& listing, const std::string& exact, std::wstring_view name) {
  if (listing.names.count(exact) != 0) return exact;
  const auto found = listing.folded.find(Folded(name));
  return found != listing.folded.end() ? found->second.first : exact;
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

namespace {

// The path's stamp as it is now, whatever the open scope took.
File_Stamp Fresh_Stamp(const std::string& linux_path, Fresh_Stat* fresh = nullptr) {
  File_Stamp s;
  s.taken_ns = Clock_Ns();
  struct stat st {};
  const int result = ::stat(linux_path.c_str(), &st);
  if (fresh) {
    fresh->path = linux_path;
    fresh->error = result == 0 ? 0 : errno;
    fresh->st = st;
  }
  if (result != 0) return s;
  s.exists = true;
  s.device = st.st_dev;
  s.inode = st.st_ino;
  s.size = static_cast<std::uint64_t>(st.st_size);
  s.modified_ns = Ns(st.st_mtim);
  s.changed_ns = Ns(st.st_ctim);
  return s;
}

}  // namespace

File_Stamp Stamp_Of(const std::string& linux_path) { return Stamp_Of(linux_path, nullptr); }

File_Stamp Stamp_Of(const std::string& linux_path, Fresh_Stat* fresh) {
  if (fresh) fresh->path.clear();
  if (g_scope_open) {
    auto& stamps = Scoped_Stamps();
    if (const auto it = stamps.find(linux_path); it != stamps.end()) return it->second;
  }
  const File_Stamp s = Fresh_Stamp(linux_path, fresh);
  if (g_scope_open && s.exists) Scoped_Stamps().emplace(linux_path, s);
  return s;
}

bool Unchanged(const File_Stamp& then, const File_Stamp& now) { return Settled(then) && Same_Stamp(then, now); }

namespace {
std::uint64_t g_changes = 0;
}  // namespace

std::uint64_t Change_Count() { return g_changes; }

std::uint64_t Folder_Reads() { return g_folder_reads; }

namespace {

std::string Without_Trailing_Slash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string Parent_Of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return std::string();
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Any change the stand-in makes: answers resting on files are asked again, and the entry's own listing (it may
// be a folder) is read again at its next use.
void Count_Change(const std::string& path) {
  ++g_changes;
  Scoped_Stamps().clear();
  Listings().erase(path);
}

}  // namespace

void Note_Change(const std::string& linux_path) {
  const std::string path = Without_Trailing_Slash(linux_path);
  Count_Change(path);
  Listings().erase(Parent_Of(path));
}

Entry_Change::Entry_Change(std::initializer_list<std::string> linux_paths) {
  auto& listings = Listings();
  for (const std::string& linux_path : linux_paths) {
    const std::string path = Without_Trailing_Slash(linux_path);
    const std::size_t slash = path.find_last_of('/');
    Entry entry{Parent_Of(path), slash == std::string::npos ? path : path.substr(slash + 1), {}};
    // Entries of one folder (a rename within it) share the stamp taken for the first.
    const auto same =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.folder == entry.folder; });
    if (same != entries_.end()) {
      entry.before = same->before;
    } else if (const auto it = listings.find(entry.folder); it != listings.end()) {
      entry.before = Fresh_Stamp(entry.folder);
      // A listing that would not be used now is not followed either: it is read again at its next use.
      if (!Still_Good(it->second, entry.before)) listings.erase(it);
    }
    entries_.push_back(std::move(entry));
  }
}

Entry_Change::~Entry_Change() {
  // The change's own error is read after this ends.
  const int saved_errno = errno;
  auto& listings = Listings();
  std::vector<Listing*> followed;
  for (const Entry& entry : entries_) {
    Count_Change(entry.folder + (entry.folder == "/" ? "" : "/") + entry.name);
    const auto it = listings.find(entry.folder);
    if (it == listings.end()) continue;
    Listing& listing = it->second;
    const bool already = std::find(followed.begin(), followed.end(), &listing) != followed.end();
    // A listing read while the change was being made may or may not hold it.
    if (!already && !Same_Stamp(listing.stamp, entry.before)) {
      listings.erase(it);
      continue;
    }
    struct stat st {};
    if (::lstat((entry.folder + "/" + entry.name).c_str(), &st) == 0)
      Add_Name(listing, entry.name);
    else
      Remove_Name(listing, entry.name);
    if (!already) followed.push_back(&listing);
  }
  // Each folder is stamped once, however many of its entries changed.
  for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
    const auto first = std::find_if(entries_.begin(), entry, [&](const Entry& e) { return e.folder == entry->folder; });
    if (first != entry) continue;
    if (const auto it = listings.find(entry->folder); it != listings.end())
      it->second.stamp = Fresh_Stamp(entry->folder);
  }
  errno = saved_errno;
}

std::string Resolve_Name(const std::string& folder, std::wstring_view name, File_Stamp* stamp) {
  const std::string exact = Wide_To_Utf8(name);
  const std::string dir = folder.empty() ? "/" : folder;
  const File_Stamp now = Stamp_Of(dir);
  if (stamp) *stamp = now;
  auto& listings = Listings();
  if (const auto it = listings.find(dir); it != listings.end()) {
    if (Still_Good(it->second, now)) return Pick(it->second, exact, name);
    listings.erase(it);
  }
  // A folder another program is changing: a name there as written is taken without reading the folder.
  if (!Settled(now)) {
    struct stat st {};
    if (::stat((folder + "/" + exact).c_str(), &st) == 0) return exact;
  }
  Listing listing;
  if (!Read_Listing(dir, now, listing)) return exact;
  std::string picked = Pick(listing, exact, name);
  if (listings.size() >= kMost_Listings) listings.clear();
  listings.emplace(dir, std::move(listing));
  return picked;
}

}  // namespace win
