#include "plot/device_sessions.h"

#include <charconv>
#include <string>

#include "win/process_snapshot.h"
#include "win/processes.h"
#include "win/win_files.h"

namespace {

// The process id after the name's last "_", up to the extension; false when that is no number.
bool Marked_Session(const CString& name, DWORD& session) {
  const int dot = name.ReverseFind(L'.');
  const CString stem = dot >= 0 ? name.Left(dot) : name;
  const int mark = stem.ReverseFind(L'_');
  if (mark < 0) return false;
  std::string digits;
  for (int i = mark + 1; i < stem.GetLength(); ++i) {
    const wchar_t c = stem[i];
    if (c < L'0' || c > L'9') return false;
    digits.push_back(static_cast<char>(c));
  }
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), session);
  return !digits.empty() && error == std::errc() && end == digits.data() + digits.size();
}

// A host session enters the prefix's process list while it runs.
bool Is_Host_Session(DWORD process) {
  HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process);
  if (handle == nullptr) return false;
  CloseHandle(handle);
  return true;
}

}  // namespace

CString Session_Mark() {
  CString mark;
  mark.Format(L"_%u", static_cast<unsigned>(GetCurrentProcessId()));
  return mark;
}

bool Held_By_Running_Session(const CString& name) {
  DWORD session = 0;
  if (!Marked_Session(name, session) || session == GetCurrentProcessId()) return false;
  return Is_Host_Session(session);
}
