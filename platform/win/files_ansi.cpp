// The ANSI file functions: each converts from the system's code page and calls its wide form.
#include <algorithm>
#include <string>

#include "win/code_page.h"
#include "win/modules.h"
#include "win/win_files.h"

namespace {

// A null pointer becomes an empty string, so the wide calls always receive a valid pointer.
std::wstring Wide(LPCSTR text) { return text ? win::Ansi_To_Wide(text) : std::wstring(); }

void To_Ansi(const WIN32_FIND_DATAW& from, WIN32_FIND_DATAA& to) {
  to.dwFileAttributes = from.dwFileAttributes;
  to.ftCreationTime = from.ftCreationTime;
  to.ftLastAccessTime = from.ftLastAccessTime;
  to.ftLastWriteTime = from.ftLastWriteTime;
  to.nFileSizeHigh = from.nFileSizeHigh;
  to.nFileSizeLow = from.nFileSizeLow;
  const std::string name = win::Wide_To_Ansi(from.cFileName);
  // The limit applies to bytes after conversion, so a name that fits in wide characters may still
  // be cut.
  const std::size_t n = std::min<std::size_t>(name.size(), MAX_PATH - 1);
  std::copy_n(name.begin(), n, to.cFileName);
  to.cFileName[n] = 0;
  to.cAlternateFileName[0] = 0;
}

}  // namespace

// The temporary wide string lives until the end of the full expression, so its pointer stays valid
// throughout the wide call. The one-line forms below rely on the same rule.
DWORD GetFileAttributesA(LPCSTR path) { return GetFileAttributesW(Wide(path).c_str()); }
BOOL SetFileAttributesA(LPCSTR path, DWORD attributes) { return SetFileAttributesW(Wide(path).c_str(), attributes); }
BOOL CreateDirectoryA(LPCSTR path, void* security) { return CreateDirectoryW(Wide(path).c_str(), security); }
BOOL DeleteFileA(LPCSTR path) { return DeleteFileW(Wide(path).c_str()); }
BOOL CopyFileA(LPCSTR from, LPCSTR to, BOOL failIfExists) {
  return CopyFileW(Wide(from).c_str(), Wide(to).c_str(), failIfExists);
}

HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data) {
  WIN32_FIND_DATAW wide;
  HANDLE find = FindFirstFileW(Wide(pattern).c_str(), &wide);
  // On failure the wide data is not filled, so the caller's structure is left untouched.
  if (find != INVALID_HANDLE_VALUE) To_Ansi(wide, *data);
  return find;
}

BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data) {
  WIN32_FIND_DATAW wide;
  if (!FindNextFileW(find, &wide)) return FALSE;
  To_Ansi(wide, *data);
  return TRUE;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
  // Large enough for the longest path Windows allows, so only the caller's buffer decides whether
  // the result is cut.
  std::wstring path(32768, L'\0');
  const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
  // A size of 0 must stop here, because size - 1 below would wrap to 4294967295.
  if (length == 0 || size == 0) return 0;
  // Uses the returned length, since the rest of the string is padding.
  const std::string ansi = win::Wide_To_Ansi(std::wstring_view(path.data(), length));
  // As Windows does: a path that does not fit is cut and the error says so.
  const std::size_t n = ansi.size() < size ? ansi.size() : size - 1;
  std::copy_n(ansi.begin(), n, buffer);
  buffer[n] = 0;
  if (n < ansi.size()) SetLastError(ERROR_INSUFFICIENT_BUFFER);
  // The count leaves out the null: a 10-byte path with size 11 returns 10, and with size 10 it is
  // cut and returns 9.
  return static_cast<DWORD>(n);
}
