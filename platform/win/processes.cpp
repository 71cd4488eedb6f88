/*
 * Starts programs of the virtual drives as real child processes and offers waiting and exit codes
 * through Windows-style handles. ShellExecuteExW resolves the file, records the attempt in
 * g_starts and spawns the program with its output going to a temporary file. Poll is where an end
 * is noticed: it collects the child's status once and lets Finish store the exit code and copy the
 * output to the transcript. The object behind a handle belongs to the caller until
 * Close_Process_Handle; without a caller, or while the child still runs at closing, it moves to
 * g_detached and is freed by a later ShellExecuteExW.
 */
#include "win/processes.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "win/environment.h"
#include "win/transcript.h"
#include "win/unicode.h"
#include "win/vfs.h"

extern char** environ;

namespace win {
namespace {

constexpr std::uint32_t kProcessKind = 0x50524f43;  // tells process handles from file handles

// One started child. Until ended is set, pid is still to be collected by waitpid and output names
// a file that still exists; Finish settles both.
struct Process_Handle {
  std::uint32_t kind = kProcessKind;
  pid_t pid = -1;
  bool ended = false;
  DWORD exit_code = STILL_ACTIVE;
  std::string output;  // temporary file that takes what the program prints
  std::wstring name;
};

std::vector<Process_Start> g_starts;
std::vector<Process_Handle*> g_detached;  // closed or never handed out, still running

Process_Handle* As_Process(HANDLE handle) {
  auto* p = static_cast<Process_Handle*>(handle);
  // INVALID_HANDLE_VALUE is not an address, so it must be ruled out before kind is read through
  // the pointer.
  if (p == nullptr || handle == INVALID_HANDLE_VALUE || p->kind != kProcessKind) return nullptr;
  return p;
}

// Records the end: exit code, what the program printed, a line of its own.
void Finish(Process_Handle& p, int status) {
  p.ended = true;
  // A normal exit keeps its code; an end by signal gives 128 plus the signal number, so signal 9
  // reads as 137.
  p.exit_code = WIFEXITED(status) ? static_cast<DWORD>(WEXITSTATUS(status))
                                  : 128u + static_cast<DWORD>(WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  std::ifstream in(p.output, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ::unlink(p.output.c_str());
  // Output without a final line break gets one, so that the exit event below starts on its own
  // line.
  if (!bytes.empty()) Transcript_Write(Utf8_To_Wide(bytes) + (bytes.back() == '\n' ? L"" : L"\n"));
  Transcript_Event(L"[process exit " + std::to_wstring(p.exit_code) + L"] " + p.name);
}

// True when the program has ended (waiting for it when asked).
bool Poll(Process_Handle& p, bool block) {
  // A collected pid may be given to another process, so waitpid must not be called for it again.
  if (p.ended) return true;
  int status = 0;
  pid_t r = 0;
  // A signal arriving during the wait interrupts it without saying anything about the child, so
  // the call is repeated.
  do r = ::waitpid(p.pid, &status, block ? 0 : WNOHANG);
  while (r < 0 && errno == EINTR);
  // Zero comes back only with WNOHANG and means the child is still running.
  if (r == 0) return false;
  if (r < 0) status = 0xFF00;  // lost: reads as exit code 255
  Finish(p, status);
  return true;
}

// Collects detached children that have ended, so they do not stay as zombies and their output
// still reaches the transcript. Those still running stay in the list for the next call.
void Reap_Detached() {
  for (auto it = g_detached.begin(); it != g_detached.end();) {
    if (Poll(**it, false)) {
      delete *it;
      it = g_detached.erase(it);
    } else {
      ++it;
    }
  }
}

bool Is_Program(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

HINSTANCE Code(int code) { return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(code)); }

}  // namespace

const std::vector<Process_Start>& Process_Starts() { return g_starts; }

// Works through the text once, one argument per outer turn. For example, a\\"b c" d gives two
// arguments: the two backslashes before the quote become one, the quote opens a quoted stretch
// that keeps the space, and so the first is a\b c and the second d. A bare pair of quotes gives an
// empty argument, while blank text gives none.
std::vector<std::wstring> Split_Command_Line(const std::wstring& parameters) {
  std::vector<std::wstring> args;
  std::size_t i = 0;
  const std::size_t n = parameters.size();
  for (;;) {
    while (i < n && (parameters[i] == L' ' || parameters[i] == L'\t')) ++i;
    if (i >= n) break;
    std::wstring arg;
    bool quoted = false;
    while (i < n && (quoted || (parameters[i] != L' ' && parameters[i] != L'\t'))) {
      std::size_t slashes = 0;
      while (i < n && parameters[i] == L'\\') {
        ++slashes;
        ++i;
      }
      if (i < n && parameters[i] == L'"') {
        // 2n backslashes and a quote: n backslashes, the quote toggles; 2n+1: n backslashes and a quote.
        arg.append(slashes / 2, L'\\');
        if (slashes % 2 == 1) {
          // Two quotes in a row inside a quoted stretch stand for one literal quote, and the
          // stretch goes on.
          arg += L'"';
        } else if (quoted && i + 1 < n && parameters[i + 1] == L'"') {
          arg += L'"';
          ++i;
        } else {
          quoted = !quoted;
        }
        ++i;
      } else {
        arg.append(slashes, L'\\');
        if (i < n && (quoted || (parameters[i] != L' ' && parameters[i] != L'\t'))) arg += parameters[i++];
      }
    }
    args.push_back(std::move(arg));
  }
  return args;
}

bool Close_Process_Handle(HANDLE handle) {
  Process_Handle* p = As_Process(handle);
  if (p == nullptr) return false;
  // A child that has ended is recorded and freed here; one still running is kept, since its pid
  // and output file have yet to be dealt with.
  if (Poll(*p, false))
    delete p;
  else
    g_detached.push_back(p);
  return true;
}

}  // namespace win

BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info) {
  if (info == nullptr || info->lpFile == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  win::Reap_Detached();
  info->hProcess = nullptr;
  const std::wstring verb = info->lpVerb && *info->lpVerb ? info->lpVerb : L"open";
  std::wstring file = info->lpFile;
  // A drive letter with a colon or a leading double backslash marks a full path; other names are
  // taken relative to lpDirectory when one is given.
  const bool absolute = (file.size() >= 2 && file[1] == L':') || file.rfind(L"\\\\", 0) == 0;
  if (!absolute && info->lpDirectory && *info->lpDirectory) file = std::wstring(info->lpDirectory) + L"\\" + file;
  const std::wstring parameters = info->lpParameters ? info->lpParameters : L"";
  win::Transcript_Event(L"[shell " + verb + L"] " + std::wstring(info->lpFile) +
                        (parameters.empty() ? L"" : L" " + parameters));
  // Recorded as not run; ran turns true only after the spawn succeeds, and each way out below adds
  // the record itself.
  win::Process_Start start{file, win::Split_Command_Line(parameters), false};

  const std::string host = win::To_Host_Path(win::Full_Windows_Path(file));
  struct stat st {};
  if (::stat(host.c_str(), &st) != 0) {
    win::g_starts.push_back(start);
    info->hInstApp = win::Code(SE_ERR_FNF);
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  if (!win::Is_Program(host)) {
    // A document: the program that shows it is not ours to wait for.
    win::g_starts.push_back(start);
    // The shell convention reports success as an instance value above 32, while the SE_ERR codes
    // lie below that. hProcess stays null, so there is nothing to wait for.
    info->hInstApp = win::Code(42);
    return TRUE;
  }

  // Arguments as a list: nothing in them is read by a shell.
  std::vector<std::string> argv_text = {host};
  for (const auto& a : start.arguments) argv_text.push_back(win::Wide_To_Utf8(a));
  // These pointers reach into the strings of argv_text, so that list must be complete before they
  // are taken and must live until the spawn. The same holds for envp and env_text.
  std::vector<char*> argv;
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The program finds the virtual drives through the prefix, as gcadhost does, and the Windows user whose
  // environment (%APPDATA% and the rest) it inherits, as a Windows program would.
  std::vector<std::string> env_text = {"GCADHOST_PREFIX=" + win::Prefix(),
                                       "GCADHOST_USER=" + win::Wide_To_Utf8(win::Get_Environment(L"USERNAME"))};
  // The two variables set above are left out of the copy, so the child does not get them twice
  // with different values.
  for (char** e = environ; e && *e; ++e)
    if (std::strncmp(*e, "GCADHOST_PREFIX=", 16) != 0 && std::strncmp(*e, "GCADHOST_USER=", 14) != 0)
      env_text.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  char output[] = "/tmp/gcadhost-process-XXXXXX";
  const int out_fd = ::mkstemp(output);
  if (out_fd < 0) {
    win::g_starts.push_back(start);
    info->hInstApp = win::Code(SE_ERR_ACCESSDENIED);
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  posix_spawn_file_actions_t actions;
  // The actions run in the child in this order: input comes from /dev/null, then both output
  // streams go to the temporary file, and only then is the spare descriptor closed. Sharing one
  // open file keeps the two streams from overwriting each other.
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  posix_spawn_file_actions_adddup2(&actions, out_fd, 2);
  posix_spawn_file_actions_addclose(&actions, out_fd);
  if (info->lpDirectory && *info->lpDirectory) {
    const std::string folder = win::To_Host_Path(win::Full_Windows_Path(info->lpDirectory));
    // The folder changes in the child alone; this process keeps its own working directory.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  }
  pid_t pid = -1;
  const int r = ::posix_spawn(&pid, host.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out_fd);
  if (r != 0) {
    ::unlink(output);
    win::g_starts.push_back(start);
    info->hInstApp = win::Code(SE_ERR_ACCESSDENIED);
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  start.ran = true;
  win::g_starts.push_back(start);
  auto* process = new win::Process_Handle;
  process->pid = pid;
  process->output = output;
  // The transcript names the program without its folder: C:\tools\run.exe becomes run.exe.
  const std::size_t slash = file.find_last_of(L"\\/");
  process->name = slash == std::wstring::npos ? file : file.substr(slash + 1);
  // Ownership is settled here: the caller gets the handle and must close it, or the list keeps the
  // object until the child has ended.
  if (info->fMask & SEE_MASK_NOCLOSEPROCESS)
    info->hProcess = process;
  else
    win::g_detached.push_back(process);
  info->hInstApp = win::Code(42);
  return TRUE;
}

// An infinite wait blocks in waitpid; a limited one asks every 5 milliseconds until the deadline.
// An end found here also writes the output and exit event to the transcript.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  win::Process_Handle* p = win::As_Process(handle);
  if (p == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  if (milliseconds == INFINITE) {
    win::Poll(*p, true);
    return WAIT_OBJECT_0;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    // Polling comes before the deadline test, so a timeout of 0 still asks once and reports a
    // child that has already ended.
    if (win::Poll(*p, false)) return WAIT_OBJECT_0;
    if (std::chrono::steady_clock::now() >= deadline) return WAIT_TIMEOUT;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(::getpid()); }

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
  win::Process_Handle* p = win::As_Process(process);
  if (p == nullptr || exitCode == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The poll brings the stored code up to date without waiting; a child still running leaves it at
  // STILL_ACTIVE.
  win::Poll(*p, false);
  *exitCode = p->exit_code;
  return TRUE;
}
