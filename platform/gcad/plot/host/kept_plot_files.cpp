/*
 * Keeps parsed plot files and folder listings for the life of the process and hands them out as
 * shared pointers to const values. Each request compares fresh stamps with the kept ones and
 * answers from memory when they are unchanged. A file with a new stamp is read again, but parsed
 * only if its bytes differ; a changed folder leads to a new listing. The maps are function statics
 * without a lock around them, so calls on different threads must not overlap.
 */
#include "gcad/plot/host/kept_plot_files.h"

#include <map>

#include "gcad/plot/style_table_file.h"
#include "gcad/plot/whole_file.h"
#include "win/folder_cache.h"
#include "win/unicode.h"
#include "win/vfs.h"
#include "win/win_files.h"

namespace gcad_plot {
namespace {

// The kept state is trusted without reading only when nothing could have changed it unseen.
struct Check {
  win::File_Stamp stamp;

  bool Still(const win::File_Stamp& now) const { return win::Unchanged(stamp, now); }
};

// value is null whenever status is not ok. The bytes of a file that failed to parse are kept too,
// so the same bad content is not parsed twice.
template <class T>
struct Kept {
  Check check;
  std::string bytes;
  Status status;
  std::shared_ptr<const T> value;
};

template <class T>
using Parser = Status (*)(std::string_view, T&);

template <class T>
std::shared_ptr<const T> Kept_File(std::map<std::string, Kept<T>>& kept, const std::string& linux_path, Parser<T> parse,
                                   Status& status) {
  // The stamp is taken before the read. If the file changes in between, the older stamp is kept
  // with the newer bytes and the next call looks again; the other order could hide the change.
  const win::File_Stamp now = win::Stamp_Of(linux_path);
  auto it = kept.find(linux_path);
  if (it != kept.end() && it->second.check.Still(now)) {
    status = it->second.status;
    return it->second.value;
  }
  std::string bytes;
  status = Read_Whole_File(linux_path, bytes);
  // A read failure is not kept: the old entry goes, and the next call tries the file anew.
  if (!status.ok()) {
    if (it != kept.end()) kept.erase(it);
    return nullptr;
  }
  // The file was touched or rewritten with the same content: only the stamp is renewed, and
  // callers get the same object as before.
  if (it != kept.end() && it->second.bytes == bytes) {
    it->second.check = {now};
    status = it->second.status;
    return it->second.value;
  }
  Kept<T> entry;
  entry.check = {now};
  auto value = std::make_shared<T>();
  entry.status = parse(bytes, *value);
  // A parse failure is kept with the path put before its message, and value stays null.
  if (!entry.status.ok())
    entry.status = Status(entry.status.code(), win::Utf8_To_Wide(linux_path) + L": " + entry.status.message());
  else
    entry.value = std::move(value);
  entry.bytes = std::move(bytes);
  status = entry.status;
  // Copied out before the entry is moved into the map. A caller still holding the replaced value
  // keeps it alive through its own pointer.
  auto result = entry.value;
  kept.insert_or_assign(linux_path, std::move(entry));
  return result;
}

// folders holds every folder the walk entered, roots and subfolders alike, since a change in any
// of them can change the list.
struct Kept_List {
  std::vector<std::string> roots;  // the folders' Linux paths, in order
  std::vector<std::pair<std::string, Check>> folders;
  std::shared_ptr<const std::vector<Listed_File>> files;
};

bool Is_Folder(const WIN32_FIND_DATAW& data) { return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

// depth is the level the walk starts at, not how far it goes: from 0 it reaches four levels below
// the root, from 3 one level, and from 4 only the root's own files.
void List_Files(const std::wstring& folder, const std::string& linux_folder,
                const std::vector<std::wstring>& extensions, int depth, std::vector<Listed_File>& out,
                Kept_List& kept) {
  // Stamped before it is opened, so a folder that cannot be listed is still watched.
  kept.folders.push_back({linux_folder, {win::Stamp_Of(linux_folder)}});
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((folder + L"\\*.*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    if (Is_Folder(data)) {
      if (depth < 4)
        List_Files(folder + L"\\" + name, linux_folder + "/" + win::Wide_To_Utf8(name), extensions, depth + 1, out,
                   kept);
      continue;
    }
    const std::wstring lower = win::To_Lower(name);
    // Only the name is lowered, so extensions must come in lower case: "PLAN.PC3" matches ".pc3",
    // and ".PC3" matches nothing.
    for (const auto& ext : extensions)
      if (lower.ends_with(ext))
        out.push_back({name, folder + L"\\" + name, linux_folder + "/" + win::Wide_To_Utf8(name)});
  } while (FindNextFileW(find, &data));
  FindClose(find);
}

bool Still(const Kept_List& kept, const std::vector<std::wstring>& folders) {
  // The key holds the folders, so both lists have the same length. The roots are resolved again
  // because one Windows path may come to lead to another Linux folder.
  for (std::size_t i = 0; i < folders.size(); ++i)
    if (win::To_Host_Path(folders[i]) != kept.roots[i]) return false;
  for (const auto& [path, check] : kept.folders)
    if (!check.Still(win::Stamp_Of(path))) return false;
  return true;
}

}  // namespace

std::shared_ptr<const Plotter_Configuration> Kept_Pc3(const std::string& linux_path, Status& status) {
  static std::map<std::string, Kept<Plotter_Configuration>> kept;
  return Kept_File<Plotter_Configuration>(kept, linux_path, Parse_Pc3, status);
}

std::shared_ptr<const Paper_Description> Kept_Pmp(const std::string& linux_path, Status& status) {
  static std::map<std::string, Kept<Paper_Description>> kept;
  return Kept_File<Paper_Description>(kept, linux_path, Parse_Pmp, status);
}

std::shared_ptr<const Style_Table> Kept_Style_Table(const std::string& linux_path, Status& status) {
  static std::map<std::string, Kept<Style_Table>> kept;
  return Kept_File<Style_Table>(kept, linux_path, Parse_Style_Table, status);
}

std::shared_ptr<const std::vector<Listed_File>> Kept_Listing(const std::vector<std::wstring>& folders,
                                                             const std::vector<std::wstring>& extensions, int depth) {
  static std::map<std::wstring, Kept_List> kept;
  // A root is stamped resolving it and again as the first folder listed: once is enough.
  const win::Stamp_Scope one_look;
  // Depth, extensions and folders all shape the result, and so does their order: depth 0, ".pc3"
  // and "C:\P" give "0|.pc3;C:\P".
  std::wstring key = std::to_wstring(depth);
  for (const auto& e : extensions) key += L"|" + e;
  for (const auto& f : folders) key += L";" + f;
  auto it = kept.find(key);
  if (it != kept.end() && Still(it->second, folders)) return it->second.files;
  // One changed folder rebuilds the whole list; nothing is patched into the old one, which callers
  // may still hold.
  Kept_List list;
  auto files = std::make_shared<std::vector<Listed_File>>();
  for (const auto& folder : folders) {
    list.roots.push_back(win::To_Host_Path(folder));
    List_Files(folder, list.roots.back(), extensions, depth, *files, list);
  }
  list.files = std::move(files);
  auto result = list.files;
  kept.insert_or_assign(key, std::move(list));
  return result;
}

}  // namespace gcad_plot
