/*
 * Walks a process snapshot until a matching executable name turns up; if no snapshot can be taken,
 * the answer is false.
 */
#include "installer/running_host.h"

#include <cctype>
#include <string>

#include "win/process_snapshot.h"
#include "win/win_files.h"

bool Is_Host_Running() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  PROCESSENTRY32 entry;
  // Process32First fails unless the size is set beforehand.
  entry.dwSize = sizeof entry;
  bool running = false;
  for (BOOL more = Process32First(snapshot, &entry); more && !running; more = Process32Next(snapshot, &entry)) {
    std::string name = entry.szExeFile;
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    running = name.find("gcad.exe") != std::string::npos;
  }
  CloseHandle(snapshot);
  return running;
}
