/*
 * Turns the file name of a style into a parsed shape file. Find_Shape_File completes the name,
 * Locate finds its path, and a map keyed by that path keeps the parsed file or the reason it
 * failed, together with the file's stamp. A later call parses again only when the stamp has
 * changed; a name that is not found is looked for anew.
 */
#include "gcad/shape_file_search.h"

#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <vector>

#include "gcad/host_fonts.h"
#include "gcad/host_services.h"
#include "gcad/installation.h"
#include "win/folder_cache.h"
#include "win/unicode.h"
#include "win/vfs.h"

namespace gcad_host {
namespace {

// The support path's folders, then the program's, as the host searches for support files.
std::vector<std::wstring> Shape_Folders() {
  std::vector<std::wstring> folders = Support_Folders();
  folders.push_back(Install_Folder());
  return folders;
}

// The Linux path of the file, or "" when it is in none of the places looked in.
std::string Locate(const std::wstring& name) {
  // A name with a folder is tried at that place alone; a bare name goes through the folders in
  // order and the first hit wins.
  const bool has_folder = name.find_first_of(L"\\/") != std::wstring::npos;
  if (has_folder) {
    const std::string path = win::To_Host_Path(name);
    return win::Stamp_Of(path).exists ? path : std::string();
  }
  for (const std::wstring& folder : Shape_Folders()) {
    const std::string linux_folder = win::To_Host_Path(folder);
    const std::string path = linux_folder + "/" + win::Resolve_Name(linux_folder, name);
    if (win::Stamp_Of(path).exists) return path;
  }
  return {};
}

struct Kept {
  win::File_Stamp stamp;
  std::shared_ptr<const Shx_Shape_File> file;
  std::string error;
};

}  // namespace

std::shared_ptr<const Shx_Shape_File> Find_Shape_File(const std::wstring& given, std::string& error) {
  std::wstring name = given;
  const std::size_t dot = name.find_last_of(L'.');
  const std::size_t slash = name.find_last_of(L"\\/");
  // A dot counts as an extension only after the last slash: "ltypeshp" and "C:\a.b\ltypeshp" both
  // get ".shx".
  if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) name += L".shx";
  const std::string path = Locate(name);
  if (path.empty()) {
    error = "not found on the support path";
    return nullptr;
  }
  static std::mutex lock;
  static std::map<std::string, Kept> kept;
  // The stamp is taken before the bytes are read, so a file changed in between is seen as changed
  // at the next call.
  const win::File_Stamp now = win::Stamp_Of(path);
  std::lock_guard<std::mutex> guard(lock);
  Kept& k = kept[path];
  // A fresh entry has neither file nor error and is loaded; a kept error also counts as a result,
  // so a bad file is not parsed again.
  if (!(k.file || !k.error.empty()) || !win::Unchanged(k.stamp, now)) {
    k.stamp = now;
    k.error.clear();
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto file = std::make_shared<Shx_Shape_File>();
    if (!in.bad() && Read_Shx_Shape_File(bytes, *file, k.error))
      k.file = std::move(file);
    else
      k.file = nullptr;
    // A failed read skips the parser and leaves no reason, so one is given here.
    if (k.file == nullptr && k.error.empty()) k.error = "cannot be read";
  }
  error = k.error;
  return k.file;
}

}  // namespace gcad_host
