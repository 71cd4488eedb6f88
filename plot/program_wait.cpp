/*
 * Starts an outside program through the shell and blocks until it ends. Success is judged either
 * by the start alone or by a file found afterwards; the exit code is not read.
 */
#include "plot/program_wait.h"

#include "core/file_utils.h"
#include "win/processes.h"
#include "win/shell.h"
#include "win/win_files.h"

bool Start_And_Wait(HWND owner, const CString& program, const CString& parameters, const CString& folder, int show) {
  SHELLEXECUTEINFOW info;
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.hwnd = owner;
  info.lpVerb = L"open";
  info.lpFile = program.GetString();
  info.lpParameters = parameters.IsEmpty() ? nullptr : parameters.GetString();
  info.lpDirectory = folder.GetString();
  info.nShow = show;
  if (!ShellExecuteExW(&info)) return false;
  // The shell can succeed without giving a process handle; then there is nothing to wait for and
  // the result is still true.
  if (info.hProcess != nullptr) {
    (void)WaitForSingleObject(info.hProcess, INFINITE);
    (void)CloseHandle(info.hProcess);
  }
  return true;
}

bool Run_And_Wait(const CString& program, const CString& folder, const CString& test_file) {
  // A program that cannot start leaves nothing to wait for; the file decides either way.
  (void)Start_And_Wait(nullptr, program, CString(), folder, SW_SHOW);
  // A file left from an earlier run would count too, so the caller deletes it first, as
  // Run_Merge_Program does.
  return Get_Path_Kind(test_file) == 1;
}
