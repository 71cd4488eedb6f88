// Waitable process starts of the virtual Windows: the shell's "open" keeping the process handle, the wait
// and the exit code. A program of the stand-in's own (an executable file on the virtual drives) runs for
// real, with its arguments passed as a list; what it prints goes to the transcript when it has ended.
#pragma once

#include <string>
#include <vector>

#include "win/win_registry.h"
#include "win/win_types.h"

#define SEE_MASK_DEFAULT 0x00000000
#define SEE_MASK_NOCLOSEPROCESS 0x00000040
#define SEE_MASK_NOASYNC 0x00000100
#define SEE_MASK_FLAG_NO_UI 0x00000400
#define SE_ERR_FNF 2
#define SE_ERR_ACCESSDENIED 5

#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu
#define STILL_ACTIVE 259u

struct SHELLEXECUTEINFOW {
  DWORD cbSize = 0;
  ULONG fMask = 0;
  HWND hwnd = nullptr;
  LPCWSTR lpVerb = nullptr;
  LPCWSTR lpFile = nullptr;
  LPCWSTR lpParameters = nullptr;
  LPCWSTR lpDirectory = nullptr;
  int nShow = 0;
  HINSTANCE hInstApp = nullptr;
  void* lpIDList = nullptr;
  LPCWSTR lpClass = nullptr;
  HKEY hkeyClass = nullptr;
  DWORD dwHotKey = 0;
  HANDLE hIcon = nullptr;
  HANDLE hProcess = nullptr;  // with SEE_MASK_NOCLOSEPROCESS: the started program; null for a document
};
using LPSHELLEXECUTEINFOW = SHELLEXECUTEINFOW*;

BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info);
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
// The running program's process id, as the process snapshot lists it.
DWORD GetCurrentProcessId();

namespace win {

// One start as the transcript shows it, for tests.
struct Process_Start {
  std::wstring file;
  std::vector<std::wstring> arguments;  // as the program receives them
  bool ran = false;                     // a program was started (a document only opens)
};
const std::vector<Process_Start>& Process_Starts();

// The parameters of a start split as a Windows program splits its command line.
std::vector<std::wstring> Split_Command_Line(const std::wstring& parameters);

// CloseHandle of a process handle: true when the handle was one. A program still running goes on.
bool Close_Process_Handle(HANDLE handle);

}  // namespace win
