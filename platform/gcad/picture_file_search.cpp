#include "gcad/picture_file_search.h"

#include <filesystem>

#include "gcad/host_fonts.h"
#include "gcad/installation.h"
#include "win/unicode.h"
#include "win/vfs.h"

namespace gcad_host {
namespace {

bool Is_File(const std::wstring& windows_path) {
  std::error_code ec;
  return !windows_path.empty() && std::filesystem::is_regular_file(win::To_Host_Path(windows_path), ec);
}

// A drive ("C:\", "C:/"), a share or a root folder: the path does not lean on a current folder.
bool Is_Absolute(const std::wstring& path) {
  if (path.size() >= 2 && path[1] == L':') return true;
  return !path.empty() && (path[0] == L'\\' || path[0] == L'/');
}

// The folder part without its final "\", empty when there is none.
std::wstring Folder_Of(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

}  // namespace

std::wstring Find_Picture_File(const std::wstring& saved, const std::wstring& drawing) {
  if (saved.empty()) return std::wstring();
  const std::wstring drawing_folder = Folder_Of(drawing);
  // ".\q.png" and "..\img\q.png" are folded against the drawing's folder, as Windows folds them.
  const std::wstring as_saved =
      Is_Absolute(saved) || drawing_folder.empty() ? saved : win::Full_Windows_Path(drawing_folder + L"\\" + saved);
  if (Is_File(as_saved)) return as_saved;
  const std::wstring name = win::File_Name_Of(saved);
  if (name.empty()) return std::wstring();
  std::vector<std::wstring> folders;
  if (!drawing_folder.empty()) folders.push_back(drawing_folder);
  for (std::wstring& folder : Support_Folders()) folders.push_back(std::move(folder));
  for (const std::wstring& folder : folders)
    if (const std::wstring path = folder + L"\\" + name; Is_File(path)) return path;
  return std::wstring();
}

}  // namespace gcad_host
