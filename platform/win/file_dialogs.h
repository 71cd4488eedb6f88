// The shell's folder chooser of the virtual Windows, answered by the script's "@folder" lines.
#pragma once

#include <string>

#include "win/win_types.h"

#define BIF_RETURNONLYFSDIRS 0x00000001u
#define BIF_EDITBOX 0x00000010u
#define BIF_VALIDATE 0x00000020u
#define BIF_NEWDIALOGSTYLE 0x00000040u
#define BIF_USENEWUI (BIF_NEWDIALOGSTYLE | BIF_EDITBOX)

// A shell item list names one folder; the caller frees it with CoTaskMemFree.
struct ITEMIDLIST {
  std::wstring path;
};
using LPITEMIDLIST = ITEMIDLIST*;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;

struct BROWSEINFOW {
  HWND hwndOwner = nullptr;
  LPCITEMIDLIST pidlRoot = nullptr;
  LPWSTR pszDisplayName = nullptr;  // MAX_PATH characters: the chosen folder's own name
  LPCWSTR lpszTitle = nullptr;
  UINT ulFlags = 0;
  void* lpfn = nullptr;  // the stand-in calls no browse callback
  LPARAM lParam = 0;
  int iImage = 0;
};

// Shows "[选择文件夹 title]" in the transcript and takes "@folder PATH" (the chosen folder, a Windows or
// Linux path) or "@folder cancel" (null).
PIDLIST_ABSOLUTE SHBrowseForFolderW(BROWSEINFOW* info);
BOOL SHGetPathFromIDListW(LPCITEMIDLIST list, LPWSTR path);
void CoTaskMemFree(void* memory);

// The ANSI forms: title, display name and path in the system's code page.
struct BROWSEINFOA {
  HWND hwndOwner = nullptr;
  LPCITEMIDLIST pidlRoot = nullptr;
  LPSTR pszDisplayName = nullptr;  // MAX_PATH bytes
  LPCSTR lpszTitle = nullptr;
  UINT ulFlags = 0;
  void* lpfn = nullptr;
  LPARAM lParam = 0;
  int iImage = 0;
};
PIDLIST_ABSOLUTE SHBrowseForFolderA(BROWSEINFOA* info);
// False, and nothing written, when the path does not fit MAX_PATH bytes with its null.
BOOL SHGetPathFromIDListA(LPCITEMIDLIST list, LPSTR path);

namespace win {

// A script's answer path as a Windows path: a Linux path ("/...") becomes its Z: or C: form.
std::wstring Script_Path(const std::wstring& answer);

}  // namespace win
