/*
 * Answers Windows shell calls without starting any program: a launch is only recorded in order and
 * written to the transcript. Folder queries turn a folder number into a Windows path, fixed or
 * read from the environment, and both query functions share the same lookup and limits.
 */
#include "win/shell.h"

#include <sys/stat.h>

#include "win/environment.h"
#include "win/transcript.h"
#include "win/vfs.h"
#include "win/win_files.h"

namespace win {
namespace {

std::vector<Shell_Request> g_requests;

std::wstring Folder_Of(int csidl) {
  // The mask strips flag bits such as CSIDL_FLAG_CREATE, which would otherwise match no case. An
  // unlisted folder gives an empty string, which the caller reports as a failure.
  switch (csidl & 0xFF) {
    case CSIDL_PERSONAL:
      return Get_Environment(L"USERPROFILE") + L"\\Documents";
    case CSIDL_APPDATA:
      return Get_Environment(L"APPDATA");
    case CSIDL_LOCAL_APPDATA:
      return Get_Environment(L"LOCALAPPDATA");
    case CSIDL_COMMON_APPDATA:
      return L"C:\\ProgramData";
    case CSIDL_WINDOWS:
      return L"C:\\windows";
    case CSIDL_FONTS:
      return L"C:\\windows\\Fonts";
    case CSIDL_PROGRAM_FILES:
      return L"C:\\Program Files";
    default:
      return L"";
  }
}

}  // namespace

const std::vector<Shell_Request>& Shell_Requests() { return g_requests; }

}  // namespace win

HINSTANCE ShellExecuteW(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR, int) {
  win::Shell_Request r{verb ? verb : L"open", file ? file : L"", parameters ? parameters : L""};
  win::g_requests.push_back(r);
  win::Transcript_Event(L"[shell " + r.verb + L"] " + r.file + (r.parameters.empty() ? L"" : L" " + r.parameters));
  return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(42));  // above 32 means success
}

HRESULT SHGetFolderPathW(HWND, int csidl, HANDLE, DWORD, LPWSTR path) {
  const std::wstring folder = win::Folder_Of(csidl);
  // The longest path accepted is MAX_PATH - 1 characters, which leaves room for the closing null
  // in a caller's buffer of MAX_PATH.
  if (folder.empty() || folder.size() >= MAX_PATH) return E_FAIL;
  if (csidl & CSIDL_FLAG_CREATE) CreateDirectoryW(folder.c_str(), nullptr);
  std::copy(folder.begin(), folder.end(), path);
  path[folder.size()] = 0;
  return S_OK;
}

BOOL SHGetSpecialFolderPathW(HWND owner, LPWSTR path, int csidl, BOOL create) {
  return SHGetFolderPathW(owner, csidl | (create ? CSIDL_FLAG_CREATE : 0), nullptr, 0, path) == S_OK;
}
