#include "win/vfs.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cwctype>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "win/folder_cache.h"
#include "win/unicode.h"
#include "win/win_files.h"

namespace win {
namespace {

std::string g_prefix;
std::wstring g_current_directory = L"C:\\";
int g_fail_open = 0;
int g_fail_write = 0;
int g_fail_rename = 0;
std::set<std::string> g_held;

// The same file however the path was written: "." and ".." folded, repeated "/" dropped.
std::string Held_Key(const std::string& hostPath) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= hostPath.size()) {
    std::size_t end = hostPath.find('/', start);
    if (end == std::string::npos) end = hostPath.size();
    const std::string part = hostPath.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string key;
  for (const auto& part : parts) key += "/" + part;
  return key.empty() ? "/" : key;
}

bool Is_Separator(wchar_t c) { return c == L'\\' || c == L'/'; }

std::vector<std::wstring> Split(std::wstring_view path) {
  std::vector<std::wstring> parts;
  std::wstring part;
  for (const wchar_t c : path) {
    if (Is_Separator(c)) {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// A path resolved before, with the folders whose listings decided it as they were then.
struct Resolved {
  std::string path;
  std::vector<std::pair<std::string, File_Stamp>> folders;
  bool exact = true;  // every part was found as written: while the path exists, the answer is the same
  std::wstring leaf;  // the last part as written
};

constexpr std::size_t kMost_Resolved = 4096;

std::unordered_map<std::wstring, Resolved>& Resolved_Paths() {
  static std::unordered_map<std::wstring, Resolved> paths;
  return paths;
}

std::string Resolve(const std::wstring& full, Resolved* out) {
  const wchar_t drive = full[0];
  std::string folder;
  if (drive == L'Z') {
    folder = "";
  } else if (drive == L'C') {
    folder = g_prefix + "/drive_c";
  } else {
    folder = g_prefix + "/dosdevices/" + static_cast<char>(std::tolower(static_cast<char>(drive)));
  }
  for (const auto& part : Split(full.substr(2))) {
    File_Stamp stamp;
    const std::string name = Resolve_Name(folder, part, &stamp);
    if (out) {
      out->folders.emplace_back(folder.empty() ? "/" : folder, stamp);
      out->exact = out->exact && name == Wide_To_Utf8(part);
      out->leaf = part;
    }
    folder += "/" + name;
  }
  return folder.empty() ? "/" : folder;
}

}  // namespace

namespace {

// A file in a folder resolved before is the folder's answer and the name looked up in it: a batch asks for a new
// file in the same output folder several times a sheet, and resolving every folder along the way again cost more
// than the sheet's own file work.
std::string Resolve_In_Parent(const std::wstring& full, Resolved* out) {
  const std::size_t slash = full.rfind(L'\\');
  if (slash == std::wstring::npos || slash <= 2 || slash + 1 == full.size()) return Resolve(full, out);
  const std::wstring parent = full.substr(0, slash);
  const std::wstring_view leaf = std::wstring_view(full).substr(slash + 1);
  const auto& memo = Resolved_Paths();
  File_Stamp stamp;
  std::string name;
  auto kept = memo.find(parent);
  // A folder found as written stands while it exists, which the stamp its listing is checked by tells.
  if (kept != memo.end() && kept->second.exact) name = Resolve_Name(kept->second.path, leaf, &stamp);
  if (!stamp.exists) {
    const std::string parent_path = To_Host_Path(parent);
    kept = memo.find(parent);
    if (kept == memo.end() || kept->second.path != parent_path) return Resolve(full, out);
    name = Resolve_Name(parent_path, leaf, &stamp);
  }
  *out = kept->second;
  out->folders.emplace_back(out->path, stamp);
  out->exact = out->exact && name == Wide_To_Utf8(leaf);
  out->leaf = leaf;
  return out->path + "/" + name;
}

}  // namespace

void Set_Prefix(const std::string& linuxFolder) {
  g_prefix = linuxFolder;
  Resolved_Paths().clear();
}
const std::string& Prefix() { return g_prefix; }

std::wstring File_Name_Of(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

namespace {

// A path already in the form Full_Windows_Path gives: an upper-case drive, "\" alone between parts, no part
// "." or "..". Most paths a program asks for are written so, and splitting and joining them again cost more
// than the rest of their resolving.
bool Already_Full(std::wstring_view path) {
  if (path.size() < 3 || path[0] < L'A' || path[0] > L'Z' || path[1] != L':' || path[2] != L'\\') return false;
  std::size_t part = 3;  // where the part being scanned began
  for (std::size_t i = 3; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != L'\\') {
      if (path[i] == L'/') return false;
      continue;
    }
    const std::wstring_view p = path.substr(part, i - part);
    if ((p.empty() && i < path.size()) || p == L"." || p == L"..") return false;
    part = i + 1;
  }
  return true;
}

}  // namespace

std::wstring Full_Windows_Path(std::wstring_view windowsPath) {
  if (Already_Full(windowsPath)) return std::wstring(windowsPath);
  std::wstring path(windowsPath);
  if (path.size() >= 2 && path[1] == L':') {
    // absolute with drive
  } else if (!path.empty() && Is_Separator(path[0])) {
    path = g_current_directory.substr(0, 2) + path;
  } else {
    path = g_current_directory + (g_current_directory.ends_with(L'\\') ? L"" : L"\\") + path;
  }
  wchar_t drive = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(path[0])));
  std::vector<std::wstring> out;
  for (auto& part : Split(path.substr(2))) {
    if (part == L".") continue;
    if (part == L"..") {
      if (!out.empty()) out.pop_back();
      continue;
    }
    out.push_back(part);
  }
  std::wstring result;
  result.push_back(drive);
  result += L":\\";
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (i) result += L"\\";
    result += out[i];
  }
  const bool trailing = !windowsPath.empty() && Is_Separator(windowsPath.back()) && !out.empty();
  if (trailing) result += L"\\";
  return result;
}

std::string To_Host_Path(std::wstring_view windowsPath) { return To_Host_Path(windowsPath, nullptr); }

std::string To_Host_Path(std::wstring_view windowsPath, Fresh_Stat* leaf_stat) {
  if (leaf_stat) leaf_stat->path.clear();
  // A path asked again is answered as before: found as written, while it exists or its own folder still lacks
  // it; found through a name of another case, while none of the folders along it changed.
  std::wstring key(windowsPath);
  if (!(key.size() >= 2 && key[1] == L':')) key = g_current_directory + L'|' + key;
  auto& memo = Resolved_Paths();
  if (const auto it = memo.find(key); it != memo.end()) {
    Resolved& r = it->second;
    if (r.folders.empty()) return r.path;  // a drive's root
    if (r.exact) {
      if (Stamp_Of(r.path, leaf_stat).exists) return r.path;
      // Not there as written: every folder above its own exists as written while that one does, so the answer
      // rests on that folder's listing alone.
      File_Stamp now;
      const std::string name = Resolve_Name(r.folders.back().first, r.leaf, &now);
      if (now.exists && name == Wide_To_Utf8(r.leaf)) {
        r.folders.back().second = now;
        return r.path;
      }
    } else {
      bool same = true;
      for (std::size_t i = 0; same && i < r.folders.size(); ++i)
        same = Unchanged(r.folders[i].second, Stamp_Of(r.folders[i].first));
      if (same) return r.path;
    }
    memo.erase(it);
  }
  if (leaf_stat) leaf_stat->path.clear();
  Resolved resolved;
  resolved.path = Resolve_In_Parent(Full_Windows_Path(windowsPath), &resolved);
  const bool settled = std::all_of(resolved.folders.begin(), resolved.folders.end(),
                                   [](const auto& f) { return Unchanged(f.second, f.second); });
  if (!settled && !resolved.exact) return resolved.path;
  if (memo.size() >= kMost_Resolved) memo.clear();
  return memo.insert_or_assign(std::move(key), std::move(resolved)).first->second.path;
}

std::string To_Host_Path_Stat(std::wstring_view windowsPath, struct stat& st, int& result) {
  Fresh_Stat seen;
  std::string host = To_Host_Path(windowsPath, &seen);
  // Taken as a stamp, so that a stamp asked for next within an open scope is this one.
  if (seen.path != host) (void)Stamp_Of(host, &seen);
  if (seen.path != host) {
    result = ::stat(host.c_str(), &st);
  } else if (seen.error != 0) {
    errno = seen.error;
    result = -1;
  } else {
    st = seen.st;
    result = 0;
  }
  return host;
}

std::wstring To_Windows_Path(std::string_view linuxPath) {
  const std::string driveC = g_prefix + "/drive_c";
  std::string rest;
  wchar_t drive = L'Z';
  if (!g_prefix.empty() && linuxPath.substr(0, driveC.size()) == driveC &&
      (linuxPath.size() == driveC.size() || linuxPath[driveC.size()] == '/')) {
    drive = L'C';
    rest = std::string(linuxPath.substr(driveC.size()));
  } else {
    rest = std::string(linuxPath);
  }
  std::wstring result;
  result.push_back(drive);
  result += L":";
  for (const wchar_t c : Utf8_To_Wide(rest)) result.push_back(c == L'/' ? L'\\' : c);
  if (result.size() == 2) result += L"\\";
  return result;
}

void Fail_Next(Fault fault, int count) {
  const int armed = count < 0 ? 0 : count;
  switch (fault) {
    case Fault::Open:
      g_fail_open = armed;
      break;
    case Fault::Write:
      g_fail_write = armed;
      break;
    case Fault::Rename:
      g_fail_rename = armed;
      break;
  }
}

void Hold_File(const std::string& hostPath) { g_held.insert(Held_Key(hostPath)); }
void Release_File(const std::string& hostPath) { g_held.erase(Held_Key(hostPath)); }
void Release_All_Files() { g_held.clear(); }
bool Is_Held(const std::string& hostPath) { return !g_held.empty() && g_held.count(Held_Key(hostPath)) > 0; }

bool Take_Fault(Fault fault) {
  int* left = fault == Fault::Open ? &g_fail_open : fault == Fault::Write ? &g_fail_write : &g_fail_rename;
  if (*left <= 0) return false;
  --*left;
  return true;
}

}  // namespace win

DWORD GetCurrentDirectoryW(DWORD length, LPWSTR buffer) {
  const std::wstring& dir = win::g_current_directory;
  if (length <= dir.size()) return static_cast<DWORD>(dir.size() + 1);
  std::copy(dir.begin(), dir.end(), buffer);
  buffer[dir.size()] = 0;
  return static_cast<DWORD>(dir.size());
}

BOOL SetCurrentDirectoryW(LPCWSTR path) {
  const std::wstring full = win::Full_Windows_Path(path);
  struct stat st {};
  if (::stat(win::To_Host_Path(full).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  win::g_current_directory = full;
  return TRUE;
}
