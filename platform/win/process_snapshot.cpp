/*
 * Lists the programs running on a prefix from small files in its processes folder, one per
 * process, named by process id and holding a start time and an executable name. Enter_Process_List
 * writes the file of the running program, and CreateToolhelp32Snapshot reads them all and keeps
 * those whose start time still agrees with /proc. The result lives in g_snapshots and its address
 * is the handle, valid until Close_Snapshot_Handle erases it. Process32First and Process32Next
 * walk it through the position stored in the snapshot, and OpenProcess hands out a snapshot as its
 * process handle.
 */
#include "win/process_snapshot.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "win/code_page.h"
#include "win/unicode.h"
#include "win/vfs.h"

namespace {

// The processes are id and name pairs; next is the index of the pair the following read returns,
// so two loops over one handle share a position.
struct Snapshot {
  std::vector<std::pair<DWORD, std::string>> processes;
  std::size_t next = 0;
};
// Live snapshots: a handle counts only when it is one of these, never by what its bytes hold.
std::vector<std::unique_ptr<Snapshot>> g_snapshots;

// Path of this program's own entry, empty while it has none; it is set only once the entry is in
// place.
std::string g_entry_path;

std::string List_Folder(const std::string& prefix) { return prefix + "/processes"; }
std::string List_Folder() { return List_Folder(win::Prefix()); }

// A process's start time since boot, which tells a living process from a later one that got its id.
std::string Start_Time_Of(long pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  if (!in) return "";
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The name in parentheses may itself hold spaces and ')', so counting fields from the start of
  // the line would go wrong.
  std::size_t at = text.rfind(')');
  if (at == std::string::npos) return "";
  // Field 22 of the line; the name (field 2) ends at the last ')'.
  int field = 2;
  // Each space found opens the next field: the first step reaches field 3, and after 20 steps the
  // position is the space before field 22.
  while (field < 22 && at != std::string::npos) {
    at = text.find(' ', at + 1);
    ++field;
  }
  if (at == std::string::npos) return "";
  const std::size_t end = text.find(' ', at + 1);
  return text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
}

Snapshot* As_Snapshot(HANDLE handle) {
  for (const auto& s : g_snapshots)
    if (s.get() == handle) return s.get();
  return nullptr;
}

BOOL Fill(Snapshot* snapshot, PROCESSENTRY32* entry) {
  if (snapshot == nullptr || entry == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (snapshot->next >= snapshot->processes.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  const auto& [pid, name] = snapshot->processes[snapshot->next++];
  *entry = PROCESSENTRY32{};
  entry->dwSize = sizeof *entry;
  entry->th32ProcessID = pid;
  entry->cntThreads = 1;
  // A longer name is cut so that the terminating null still fits in szExeFile.
  const std::size_t n = std::min<std::size_t>(name.size(), MAX_PATH - 1);
  std::copy_n(name.begin(), n, entry->szExeFile);
  entry->szExeFile[n] = 0;
  return TRUE;
}

}  // namespace

HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD) {
  auto snapshot = std::make_unique<Snapshot>();
  if (flags & TH32CS_SNAPPROCESS) {
    if (DIR* dir = ::opendir(List_Folder().c_str())) {
      while (dirent* e = ::readdir(dir)) {
        char* end = nullptr;
        const long pid = std::strtol(e->d_name, &end, 10);
        // Only a name that is a positive number throughout counts: "." and ".." have no digits,
        // and "123.part" stops at the dot, so an entry still being written is skipped.
        if (pid <= 0 || end == e->d_name || *end != 0) continue;
        std::ifstream in(List_Folder() + "/" + e->d_name);
        std::string started;
        std::string name;
        // The first line is the start time; ws then skips the line break, and getline takes the
        // whole second line, as a name may contain spaces.
        if (!(in >> started) || !std::getline(in >> std::ws, name)) continue;
        // The entry of a process that has ended, or whose id now belongs to another, is ignored.
        if (Start_Time_Of(pid) != started) continue;
        snapshot->processes.emplace_back(static_cast<DWORD>(pid), win::Wide_To_Ansi(win::Utf8_To_Wide(name)));
      }
      ::closedir(dir);
    }
    // The folder is read in no fixed order; sorting pairs puts the processes in order of id.
    std::sort(snapshot->processes.begin(), snapshot->processes.end());
  }
  g_snapshots.push_back(std::move(snapshot));
  return g_snapshots.back().get();
}

HANDLE OpenProcess(DWORD, BOOL, DWORD processId) {
  // A fresh snapshot answers whether the id runs, and on success the same snapshot becomes the
  // handle, so it is released through Close_Snapshot_Handle as well.
  HANDLE handle = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  const Snapshot* snapshot = As_Snapshot(handle);
  const bool running = std::any_of(snapshot->processes.begin(), snapshot->processes.end(),
                                   [&](const auto& process) { return process.first == processId; });
  if (running) return handle;
  (void)win::Close_Snapshot_Handle(handle);
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

BOOL Process32First(HANDLE handle, PROCESSENTRY32* entry) {
  Snapshot* snapshot = As_Snapshot(handle);
  if (snapshot) snapshot->next = 0;
  return Fill(snapshot, entry);
}

BOOL Process32Next(HANDLE handle, PROCESSENTRY32* entry) { return Fill(As_Snapshot(handle), entry); }

namespace win {

void Enter_Process_List(const std::string& prefixFolder, const std::string& exeName) {
  Leave_Process_List();
  ::mkdir(prefixFolder.c_str(), 0755);
  ::mkdir(List_Folder(prefixFolder).c_str(), 0755);
  const long pid = static_cast<long>(::getpid());
  const std::string path = List_Folder(prefixFolder) + "/" + std::to_string(pid);
  // The entry is written under another name and renamed when complete, so a reader finds either a
  // whole entry or none.
  const std::string temp = path + ".part";
  {
    std::ofstream out(temp, std::ios::trunc);
    out << Start_Time_Of(pid) << "\n" << exeName << "\n";
    if (!out) return;
  }
  if (::rename(temp.c_str(), path.c_str()) == 0) g_entry_path = path;
  // A static initializer runs once, so entering repeatedly registers the exit handler a single
  // time. A process killed before its handlers run leaves its file behind, which the start time
  // check filters out.
  static const bool registered = std::atexit(Leave_Process_List) == 0;
  (void)registered;
}

void Leave_Process_List() {
  if (!g_entry_path.empty()) ::unlink(g_entry_path.c_str());
  g_entry_path.clear();
}

bool Close_Snapshot_Handle(HANDLE handle) {
  const auto it =
      std::find_if(g_snapshots.begin(), g_snapshots.end(), [&](const auto& s) { return s.get() == handle; });
  if (it == g_snapshots.end()) return false;
  g_snapshots.erase(it);
  return true;
}

}  // namespace win
