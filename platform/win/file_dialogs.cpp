/*
 * Answers the folder chooser from the script instead of showing a window. SHBrowseForFolderW logs
 * the title, takes the next folder answer, and returns a new item list holding the full Windows
 * path; SHGetPathFromIDListW then copies that path out. The ANSI forms convert text at the edges
 * and share the same item lists.
 */
#include "win/file_dialogs.h"

#include <algorithm>

#include "win/code_page.h"
#include "win/script_input.h"
#include "win/transcript.h"
#include "win/unicode.h"
#include "win/vfs.h"

namespace win {

std::wstring Script_Path(const std::wstring& answer) {
  if (!answer.empty() && answer[0] == L'/') return To_Windows_Path(Wide_To_Utf8(answer));
  return answer;
}

}  // namespace win

PIDLIST_ABSOLUTE SHBrowseForFolderW(BROWSEINFOW* info) {
  const std::wstring title = info && info->lpszTitle ? info->lpszTitle : L"";
  win::Transcript_Event(L"[选择文件夹 " + title + L"]");
  auto answer = win::Script_Take_Action({L"folder"}, L"folder chooser \"" + title + L"\"");
  // No answer, an answer without a path, and "cancel" in any letter case all count as cancelling.
  if (!answer || answer->args.empty() || win::To_Lower(answer->args[0]) == L"cancel") return nullptr;
  std::wstring path = win::Full_Windows_Path(win::Script_Path(answer->args[0]));
  // "C:\data\" loses its last backslash, but a drive root such as "C:\" has just three characters
  // and keeps it.
  if (path.size() > 3 && path.back() == L'\\') path.pop_back();
  win::Transcript_Event(L"[选择文件夹 " + title + L"] -> " + path);
  if (info && info->pszDisplayName) {
    // For a drive root nothing follows the backslash, so the display name is empty.
    const std::wstring name = path.substr(path.find_last_of(L'\\') + 1);
    const std::size_t n = std::min<std::size_t>(name.size(), MAX_PATH - 1);
    std::copy_n(name.begin(), n, info->pszDisplayName);
    info->pszDisplayName[n] = 0;
  }
  return new ITEMIDLIST{path};
}

BOOL SHGetPathFromIDListW(LPCITEMIDLIST list, LPWSTR path) {
  // The null needs room too, so with MAX_PATH at 260 the longest path that fits has 259
  // characters.
  if (list == nullptr || path == nullptr || list->path.size() >= MAX_PATH) return FALSE;
  std::copy(list->path.begin(), list->path.end(), path);
  path[list->path.size()] = 0;
  return TRUE;
}

PIDLIST_ABSOLUTE SHBrowseForFolderA(BROWSEINFOA* info) {
  BROWSEINFOW wide;
  // Declared outside the block because wide.lpszTitle points into it until SHBrowseForFolderW
  // returns.
  std::wstring title;
  wchar_t name[MAX_PATH] = {};
  if (info) {
    wide.hwndOwner = info->hwndOwner;
    wide.pidlRoot = info->pidlRoot;
    wide.ulFlags = info->ulFlags;
    if (info->lpszTitle) title = win::Ansi_To_Wide(info->lpszTitle);
    wide.lpszTitle = title.c_str();
    wide.pszDisplayName = name;
  }
  PIDLIST_ABSOLUTE list = SHBrowseForFolderW(info ? &wide : nullptr);
  if (list && info && info->pszDisplayName) {
    const std::string ansi = win::Wide_To_Ansi(name);
    const std::size_t n = std::min<std::size_t>(ansi.size(), MAX_PATH - 1);
    std::copy_n(ansi.begin(), n, info->pszDisplayName);
    info->pszDisplayName[n] = 0;
  }
  return list;
}

BOOL SHGetPathFromIDListA(LPCITEMIDLIST list, LPSTR path) {
  if (list == nullptr || path == nullptr) return FALSE;
  const std::string ansi = win::Wide_To_Ansi(list->path);
  if (ansi.size() >= MAX_PATH) return FALSE;
  std::copy(ansi.begin(), ansi.end(), path);
  path[ansi.size()] = 0;
  return TRUE;
}

// Only item lists come from the stand-in's task allocator.
void CoTaskMemFree(void* memory) { delete static_cast<ITEMIDLIST*>(memory); }
