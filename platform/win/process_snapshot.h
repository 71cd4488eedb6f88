// The Toolhelp process snapshot of the virtual Windows: the host programs running on this prefix, each shown
// under its Windows executable name. A host keeps an entry in the prefix while it runs; entries of processes
// that are gone are ignored.
#pragma once

#include <cstdint>
#include <string>

#include "win/win_types.h"

#define TH32CS_SNAPPROCESS 0x00000002u

struct PROCESSENTRY32 {
  DWORD dwSize = 0;
  DWORD cntUsage = 0;
  DWORD th32ProcessID = 0;
  std::uintptr_t th32DefaultHeapID = 0;
  DWORD th32ModuleID = 0;
  DWORD cntThreads = 0;
  DWORD th32ParentProcessID = 0;
  LONG pcPriClassBase = 0;
  DWORD dwFlags = 0;
  CHAR szExeFile[MAX_PATH] = {};
};

HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processId);
BOOL Process32First(HANDLE snapshot, PROCESSENTRY32* entry);
BOOL Process32Next(HANDLE snapshot, PROCESSENTRY32* entry);

#define PROCESS_QUERY_LIMITED_INFORMATION 0x1000u
// A running program of the prefix opened for queries, a handle CloseHandle closes; null (ERROR_INVALID_PARAMETER)
// for an id no running program of the prefix has, as Windows answers for a process that has ended.
HANDLE OpenProcess(DWORD access, BOOL inherit, DWORD processId);

namespace win {

// The running program enters itself in the list of the prefix folder under the executable name, and leaves when
// it ends (or at Leave). A program enters as it starts, before it reads its input.
void Enter_Process_List(const std::string& prefixFolder, const std::string& exeName);
void Leave_Process_List();
// CloseHandle of a snapshot: true when the handle was one.
bool Close_Snapshot_Handle(HANDLE handle);

}  // namespace win
