#include "gcad/shape_file_search.h"

#include <cwctype>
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

std::wstring Lower(std::wstring s) {
  for (auto& c : s) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return s;
}

// The folders looked in: the support path's, with the root-folder placeholders the list keeps put in, then the
// program's; each ends in "\".
std::vector<std::wstring> Support_Folders() {
  std::vector<std::wstring> folders;
  const std::wstring list = Support_Path_List();
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(L';', start);
    if (end == std::wstring::npos) end = list.size();
    std::wstring folder = list.substr(start, end - start);
    start = end + 1;
    for (const auto& [placeholder, prefix] : {std::pair<std::wstring, std::wstring>{L"%roamablerootfolder%", Roamable_Root_Prefix()},
                                              {L"%localrootfolder%", Local_Root_Prefix()}}) {
      if (Lower(folder).rfind(placeholder, 0) != 0) continue;
      std::wstring rest = folder.substr(placeholder.size());
      if (!rest.empty() && rest.front() == L'\\') rest.erase(0, 1);
      folder = prefix + rest;
    }
    if (folder.empty()) continue;
    if (folder.back() != L'\\') folder += L'\\';
    folders.push_back(folder);
  }
  // After the support path, the folder of the program itself, as the host searches for support files.
  folders.push_back(Install_Folder() + L"\\");
  return folders;
}

// The Linux path of the file, or "" when it is in none of the places looked in.
std::string Locate(const std::wstring& name) {
  const bool has_folder = name.find_first_of(L"\\/") != std::wstring::npos;
  if (has_folder) {
    const std::string path = win::To_Host_Path(name);
    return win::Stamp_Of(path).exists ? path : std::string();
  }
  for (const std::wstring& folder : Support_Folders()) {
    const std::string linux_folder = win::To_Host_Path(folder.substr(0, folder.size() - 1));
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
  if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) name += L".shx";
  const std::string path = Locate(name);
  if (path.empty()) {
    error = "not found on the support path";
    return nullptr;
  }
  static std::mutex lock;
  static std::map<std::string, Kept> kept;
  const win::File_Stamp now = win::Stamp_Of(path);
  std::lock_guard<std::mutex> guard(lock);
  Kept& k = kept[path];
  if (!(k.file || !k.error.empty()) || !win::Unchanged(k.stamp, now)) {
    k.stamp = now;
    k.error.clear();
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto file = std::make_shared<Shx_Shape_File>();
    if (!in.bad() && Read_Shx_Shape_File(bytes, *file, k.error)) k.file = std::move(file);
    else k.file = nullptr;
    if (k.file == nullptr && k.error.empty()) k.error = "cannot be read";
  }
  error = k.error;
  return k.file;
}

}  // namespace gcad_host
