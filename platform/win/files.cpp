/*
 * Carries out Windows file calls on Linux files: a path is turned into a host path, a POSIX call
 * does the work, and Fail_Errno turns errno into the last error. Open files and searches are heap
 * objects handed out as HANDLEs and told apart by their kind; CloseHandle frees the first and
 * FindClose the second. Deleting, copying onto, moving, and opening for writing are refused while
 * Is_Held reports the file. Calls that may add, remove or replace folder entries keep an
 * Entry_Change alive across the change.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwctype>
#include <optional>
#include <string>
#include <vector>

#include "win/folder_cache.h"
#include "win/process_snapshot.h"
#include "win/processes.h"
#include "win/unicode.h"
#include "win/vfs.h"
#include "win/win_files.h"

namespace win {

FILETIME Unix_To_File_Time(std::int64_t seconds) {
  // FILETIME counts 100-nanosecond ticks from 1601, so the seconds between 1601 and 1970 are added
  // before scaling. Unix time 0 becomes 116444736000000000 ticks, split into two 32-bit halves.
  const std::uint64_t ticks = static_cast<std::uint64_t>(seconds + 11644473600LL) * 10000000ULL;
  FILETIME t;
  t.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
  t.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return t;
}

std::int64_t File_Time_To_Unix(const FILETIME& time) {
  const std::uint64_t ticks = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  // The division drops fractions of a second: 116444736015000000 ticks give Unix time 1.
  return static_cast<std::int64_t>(ticks / 10000000ULL) - 11644473600LL;
}

}  // namespace win

namespace {

// A HANDLE is an untyped pointer, so the kind is read through a cast before the real type is
// known. It must stay the first member of both File_Handle and Find_Handle.
enum class Handle_Kind : std::uint32_t { File = 0x46494c45, Find = 0x46494e44 };

struct File_Handle {
  Handle_Kind kind = Handle_Kind::File;
  int fd = -1;
};

// Holds the whole sorted result of a search; next is the index of the entry FindNextFileW hands
// out next.
struct Find_Handle {
  Handle_Kind kind = Handle_Kind::Find;
  std::vector<WIN32_FIND_DATAW> entries;
  std::size_t next = 0;
};

DWORD Errno_To_Error(int e) {
  switch (e) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
      return ERROR_ACCESS_DENIED;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    default:
      // Any other errno is reported as a write fault, even when the failing call was a read or an
      // open.
      return ERROR_WRITE_FAULT;
  }
}

// Call it straight after the failing call, before anything else can change errno. In "return
// Fail_Errno()" errno is read before local objects such as an Entry_Change are destroyed. The
// FALSE result lets BOOL functions return it directly.
BOOL Fail_Errno() {
  SetLastError(Errno_To_Error(errno));
  return FALSE;
}

DWORD Attributes_Of(const struct stat& st) {
  DWORD a = 0;
  if (S_ISDIR(st.st_mode)) a |= FILE_ATTRIBUTE_DIRECTORY;
  if ((st.st_mode & S_IWUSR) == 0) a |= FILE_ATTRIBUTE_READONLY;
  // The archive bit is set just when no other bit is: a plain file with mode 0644 gets ARCHIVE,
  // while one with mode 0444 gets READONLY alone.
  if (a == 0) a = FILE_ATTRIBUTE_ARCHIVE;
  return a;
}

void Fill_Find_Data(WIN32_FIND_DATAW& d, const std::wstring& name, const struct stat& st) {
  d.dwFileAttributes = Attributes_Of(st);
  d.ftLastWriteTime = win::Unix_To_File_Time(st.st_mtim.tv_sec);
  // The stat structure has no birth time, so the inode change time serves as the creation time.
  d.ftCreationTime = win::Unix_To_File_Time(st.st_ctim.tv_sec);
  d.ftLastAccessTime = win::Unix_To_File_Time(st.st_atim.tv_sec);
  const auto size = static_cast<std::uint64_t>(S_ISDIR(st.st_mode) ? 0 : st.st_size);
  d.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
  d.nFileSizeHigh = static_cast<DWORD>(size >> 32);
  // Names longer than MAX_PATH - 1 characters are cut, which leaves room for the null.
  const std::size_t n = std::min<std::size_t>(name.size(), MAX_PATH - 1);
  std::copy_n(name.begin(), n, d.cFileName);
  d.cFileName[n] = 0;
}

// Windows wildcards: "*" any run, "?" one character, compared without case; "*.*" matches all.
bool Match_Pattern(std::wstring_view pattern, std::wstring_view name) {
  // "*.*" needs its own case because the loop below would demand a real dot, and a name such as
  // "makefile" has none.
  if (pattern == L"*.*" || pattern == L"*") return true;
  std::size_t p = 0, n = 0, star = std::wstring_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == L'?' || win::Fold_Case(pattern[p]) == win::Fold_Case(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == L'*') {
      // Remembers the star and where its run begins, first trying an empty run.
      star = p++;
      mark = n;
    } else if (star != std::wstring_view::npos) {
      // On a mismatch the last star takes one more character and matching restarts behind it. With
      // "*ab" and "aab", the "b" fails against the second "a", so the star takes the first "a" and
      // the rest matches.
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && (pattern[p] == L'*' || pattern[p] == L'.')) ++p;
  // Stars and dots left at the end of the pattern match nothing, so "readme.*" also finds
  // "readme".
  return p == pattern.size();
}

// Writes to a ".part" file beside the target and renames it into place at the end, so a failed
// copy leaves an existing target as it was. Both names are in the same folder because rename
// cannot cross file systems.
bool Copy_Bytes(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY);
  if (in < 0) return false;
  const std::string temp = to + ".part";
  const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0) {
    ::close(in);
    return false;
  }
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const ssize_t r = ::read(in, buffer, sizeof buffer);
    if (r < 0) ok = false;
    if (r <= 0) break;
    // A short write counts as failure too, so a full disk cannot leave a cut file under the
    // target's name.
    if (::write(out, buffer, static_cast<std::size_t>(r)) != r) {
      ok = false;
      break;
    }
  }
  ::close(in);
  // Some write errors appear only when the file is closed, so this result is checked before the
  // rename.
  if (::close(out) != 0) ok = false;
  if (ok && ::rename(temp.c_str(), to.c_str()) != 0) ok = false;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

}  // namespace

DWORD GetFileAttributesW(LPCWSTR path) {
  struct stat st {};
  int result = 0;
  (void)win::To_Host_Path_Stat(path, st, result);
  if (result != 0) {
    // Relies on errno still being the one left by the stat inside To_Host_Path_Stat.
    Fail_Errno();
    return INVALID_FILE_ATTRIBUTES;
  }
  return Attributes_Of(st);
}

BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes) {
  struct stat st {};
  int result = 0;
  const std::string host = win::To_Host_Path_Stat(path, st, result);
  if (result != 0) return Fail_Errno();
  mode_t mode = st.st_mode & 07777;
  // Read-only clears the write bits of owner, group and others, but lifting it returns just the
  // owner's: 0664 becomes 0444 and then 0644. The other attributes are ignored.
  mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
  if (::chmod(host.c_str(), mode) != 0) return Fail_Errno();
  return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR path, void*) {
  const std::string host = win::To_Host_Path(path);
  // Made before the mkdir and destroyed on return, so it spans the whole change on success and on
  // failure.
  const win::Entry_Change change({host});
  if (::mkdir(host.c_str(), 0755) != 0) return Fail_Errno();
  return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR path) {
  const std::string host = win::To_Host_Path(path);
  const win::Entry_Change change({host});
  if (::rmdir(host.c_str()) != 0) return Fail_Errno();
  return TRUE;
}

namespace {
// Another program holds the file open.
BOOL Refuse_Held() {
  SetLastError(ERROR_SHARING_VIOLATION);
  return FALSE;
}
}  // namespace

BOOL DeleteFileW(LPCWSTR path) {
  struct stat st {};
  int result = 0;
  const std::string host = win::To_Host_Path_Stat(path, st, result);
  if (win::Is_Held(host)) return Refuse_Held();
  // The stat follows links, so its failure may only mean that a link's target is gone. The lstat
  // below looks at the link itself, which can then still be deleted.
  if (result == 0) {
    if ((st.st_mode & S_IWUSR) == 0) {
      SetLastError(ERROR_ACCESS_DENIED);  // Windows refuses to delete a read-only file
      return FALSE;
    }
  } else if (::lstat(host.c_str(), &st) != 0) {
    return Fail_Errno();  // nothing there, not even a link: the folder stays as it was
  }
  const win::Entry_Change change({host});
  if (::unlink(host.c_str()) != 0) return Fail_Errno();
  return TRUE;
}

// The checks for a missing source, a held target, an existing target and a read-only target all
// come before the first write, so a refusal changes nothing.
BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists) {
  const std::string src = win::To_Host_Path(from);
  const std::string dst = win::To_Host_Path(to);
  struct stat st {};
  if (::stat(src.c_str(), &st) != 0) return Fail_Errno();
  struct stat dt {};
  if (win::Is_Held(dst)) return Refuse_Held();
  if (::stat(dst.c_str(), &dt) == 0) {
    if (failIfExists) {
      SetLastError(ERROR_FILE_EXISTS);
      return FALSE;
    }
    if ((dt.st_mode & S_IWUSR) == 0) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
  }
  // The copy is made under a passing name beside the target, and the zone mark follows it.
  const std::string zone = ":Zone.Identifier";
  const win::Entry_Change change({dst, dst + ".part", dst + zone, dst + zone + ".part"});
  if (win::Take_Fault(win::Fault::Write) || !Copy_Bytes(src, dst)) {
    SetLastError(ERROR_WRITE_FAULT);
    return FALSE;
  }
  ::chmod(dst.c_str(), st.st_mode & 07777);
  // The copy carries the source's zone mark, and no mark the old target had.
  struct stat zt {};
  // The zone mark is an ordinary host file named after its owner plus ":Zone.Identifier", so it
  // has to be copied or removed separately.
  if (::stat((src + zone).c_str(), &zt) == 0) {
    if (!Copy_Bytes(src + zone, dst + zone)) {
      SetLastError(ERROR_WRITE_FAULT);
      return FALSE;
    }
  } else {
    ::unlink((dst + zone).c_str());
  }
  return TRUE;
}

BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags) {
  if (win::Take_Fault(win::Fault::Rename)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  const std::string src = win::To_Host_Path(from);
  const std::string dst = win::To_Host_Path(to);
  if (win::Is_Held(src) || win::Is_Held(dst)) return Refuse_Held();
  struct stat st {};
  // The POSIX rename silently replaces an existing file, so the Windows rule of refusing without
  // the replace flag has to be checked here.
  if ((flags & MOVEFILE_REPLACE_EXISTING) == 0 && ::stat(dst.c_str(), &st) == 0) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  const win::Entry_Change change({src, dst});
  if (::rename(src.c_str(), dst.c_str()) != 0) return Fail_Errno();
  return TRUE;
}

BOOL MoveFileW(LPCWSTR from, LPCWSTR to) { return MoveFileExW(from, to, 0); }

// Reads, filters and sorts the whole folder at once, so files added or removed later do not affect
// a running search. The caller owns the returned handle and ends it with FindClose.
HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data) {
  const std::wstring full = win::Full_Windows_Path(pattern);
  // "C:\data\*.txt" splits into the folder "C:\data\", which keeps its backslash, and the mask
  // "*.txt".
  const std::size_t cut = full.find_last_of(L'\\');
  const std::wstring folder = full.substr(0, cut + 1);
  const std::wstring mask = full.substr(cut + 1);
  const std::string hostFolder = win::To_Host_Path(folder);
  DIR* dir = ::opendir(hostFolder.c_str());
  if (dir == nullptr) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  auto* find = new Find_Handle;
  std::vector<std::pair<std::wstring, struct stat>> found;
  while (dirent* e = ::readdir(dir)) {
    const std::wstring name = win::Utf8_To_Wide(e->d_name);
    const bool dots = name == L"." || name == L"..";
    if (dots && folder.size() <= 3) continue;             // a drive root lists no dot entries
    if (name.find(L':') != std::wstring::npos) continue;  // "file:stream", an alternate data stream
    if (!Match_Pattern(mask, name)) continue;
    struct stat st {};
    // An entry that cannot be examined, such as a link whose target is gone, is left out.
    if (::stat((hostFolder + "/" + e->d_name).c_str(), &st) != 0) continue;
    found.emplace_back(name, st);
  }
  ::closedir(dir);
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    const bool ad = a.first == L"." || a.first == L"..";
    const bool bd = b.first == L"." || b.first == L"..";
    // The dot entries come first, then names in lower-case order, because readdir promises no
    // order.
    if (ad != bd) return ad;
    return win::To_Lower(a.first) < win::To_Lower(b.first);
  });
  for (auto& [name, st] : found) {
    WIN32_FIND_DATAW d;
    Fill_Find_Data(d, name, st);
    find->entries.push_back(d);
  }
  // An existing folder without a match gives "file not found", while a folder that cannot be
  // opened gave "path not found" above.
  if (find->entries.empty()) {
    delete find;
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  *data = find->entries[0];
  // Entry 0 has already been handed to the caller.
  find->next = 1;
  return find;
}

BOOL FindNextFileW(HANDLE handle, WIN32_FIND_DATAW* data) {
  auto* find = static_cast<Find_Handle*>(handle);
  if (find == nullptr || handle == INVALID_HANDLE_VALUE || find->kind != Handle_Kind::Find) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The handle stays valid after the last entry, and further calls give the same error until
  // FindClose.
  if (find->next >= find->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *data = find->entries[find->next++];
  return TRUE;
}

BOOL FindClose(HANDLE handle) {
  auto* find = static_cast<Find_Handle*>(handle);
  if (find == nullptr || handle == INVALID_HANDLE_VALUE || find->kind != Handle_Kind::Find) return FALSE;
  delete find;
  return TRUE;
}

HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD, void*, DWORD disposition, DWORD, HANDLE) {
  if (win::Take_Fault(win::Fault::Open)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  int flags = 0;
  if ((access & GENERIC_READ) && (access & GENERIC_WRITE))
    flags = O_RDWR;
  else if (access & GENERIC_WRITE)
    flags = O_WRONLY;
  else
    flags = O_RDONLY;
  // CREATE_NEW fails if the file exists, through O_EXCL. TRUNCATE_EXISTING has no O_CREAT, so a
  // missing file is an error. OPEN_EXISTING takes the default branch and adds no flags.
  switch (disposition) {
    case CREATE_NEW:
      flags |= O_CREAT | O_EXCL;
      break;
    case CREATE_ALWAYS:
      flags |= O_CREAT | O_TRUNC;
      break;
    case OPEN_ALWAYS:
      flags |= O_CREAT;
      break;
    case TRUNCATE_EXISTING:
      flags |= O_TRUNC;
      break;
    default:
      break;
  }
  const std::string host = win::To_Host_Path(path);
  // Reading a held file is allowed. O_RDONLY is 0 and cannot be tested as a bit, so the test looks
  // for the writing and emptying flags instead.
  if ((flags & (O_WRONLY | O_RDWR | O_TRUNC)) != 0 && win::Is_Held(host)) {
    Refuse_Held();
    return INVALID_HANDLE_VALUE;
  }
  int fd = -1;
  {
    // Only an open that may make or empty the file changes its folder's entries.
    std::optional<win::Entry_Change> change;
    if (flags & (O_CREAT | O_TRUNC)) change.emplace({host});
    // O_CLOEXEC keeps the descriptor from passing to programs started later through exec.
    fd = ::open(host.c_str(), flags | O_CLOEXEC, 0644);
  }
  if (fd < 0) {
    Fail_Errno();
    return INVALID_HANDLE_VALUE;
  }
  auto* file = new File_Handle;
  file->fd = fd;
  return file;
}

// Gives null for a null or invalid handle and for a search handle, so the file calls reject those
// before using a descriptor.
static File_Handle* As_File(HANDLE handle) {
  auto* file = static_cast<File_Handle*>(handle);
  if (file == nullptr || handle == INVALID_HANDLE_VALUE || file->kind != Handle_Kind::File) return nullptr;
  return file;
}

BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD toRead, LPDWORD read, void*) {
  File_Handle* file = As_File(handle);
  if (file == nullptr) return FALSE;
  const ssize_t r = ::read(file->fd, buffer, toRead);
  if (r < 0) return Fail_Errno();
  // At the end of the file the call succeeds with a count of 0, which is how callers notice the
  // end.
  if (read) *read = static_cast<DWORD>(r);
  return TRUE;
}

BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD toWrite, LPDWORD written, void*) {
  File_Handle* file = As_File(handle);
  if (file == nullptr) return FALSE;
  if (win::Take_Fault(win::Fault::Write)) {
    SetLastError(ERROR_WRITE_FAULT);
    return FALSE;
  }
  const ssize_t r = ::write(file->fd, buffer, toWrite);
  if (r < 0) return Fail_Errno();
  if (written) *written = static_cast<DWORD>(r);
  // A partial write returns FALSE, yet the count has been stored, so the caller can see how much
  // was written.
  return static_cast<DWORD>(r) == toWrite;
}

DWORD GetFileSize(HANDLE handle, LPDWORD high) {
  File_Handle* file = As_File(handle);
  struct stat st {};
  if (file == nullptr || ::fstat(file->fd, &st) != 0) return INVALID_FILE_SIZE;
  const auto size = static_cast<std::uint64_t>(st.st_size);
  // A file of 5368709120 bytes gives 1 in high and 0x40000000 as the result. Without high, the
  // upper half is not reported.
  if (high) *high = static_cast<DWORD>(size >> 32);
  return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

DWORD SetFilePointer(HANDLE handle, LONG distance, LONG* high, DWORD method) {
  File_Handle* file = As_File(handle);
  if (file == nullptr) return INVALID_FILE_SIZE;
  std::int64_t offset = distance;
  // Without high, distance is a signed 32-bit offset, so -10 moves back. With high it is just the
  // low half, and the unsigned cast stops its sign bit from overwriting the upper half: high 1 and
  // distance 0 give 4294967296.
  if (high) offset = (static_cast<std::int64_t>(*high) << 32) | static_cast<std::uint32_t>(distance);
  const int whence = method == FILE_END ? SEEK_END : method == FILE_CURRENT ? SEEK_CUR : SEEK_SET;
  const off_t pos = ::lseek(file->fd, offset, whence);
  if (pos < 0) return INVALID_FILE_SIZE;
  if (high) *high = static_cast<LONG>(static_cast<std::uint64_t>(pos) >> 32);
  return static_cast<DWORD>(static_cast<std::uint64_t>(pos) & 0xFFFFFFFFu);
}

BOOL GetFileTime(HANDLE handle, FILETIME* created, FILETIME* accessed, FILETIME* written) {
  File_Handle* file = As_File(handle);
  struct stat st {};
  if (file == nullptr || ::fstat(file->fd, &st) != 0) return FALSE;
  if (created) *created = win::Unix_To_File_Time(st.st_ctim.tv_sec);
  if (accessed) *accessed = win::Unix_To_File_Time(st.st_atim.tv_sec);
  if (written) *written = win::Unix_To_File_Time(st.st_mtim.tv_sec);
  return TRUE;
}

// The process and snapshot handles are tried first, and As_File reads the kind only if neither
// call claims the handle. Search handles are refused here and belong to FindClose.
BOOL CloseHandle(HANDLE handle) {
  if (win::Close_Process_Handle(handle)) return TRUE;
  if (win::Close_Snapshot_Handle(handle)) return TRUE;
  File_Handle* file = As_File(handle);
  if (file == nullptr) return FALSE;
  const int r = ::close(file->fd);
  delete file;
  return r == 0 ? TRUE : Fail_Errno();
}

// The mask keeps the read and write bits, 4 and 2. Mode 0, or a mode with other bits alone, just
// tests that the path exists.
int _waccess(const wchar_t* path, int mode) { return ::access(win::To_Host_Path(path).c_str(), mode & 06); }

int _wremove(const wchar_t* path) { return DeleteFileW(path) ? 0 : -1; }

// With flags 0 an existing target makes the call fail, unlike the POSIX rename.
int _wrename(const wchar_t* from, const wchar_t* to) { return MoveFileExW(from, to, 0) ? 0 : -1; }

int _wmkdir(const wchar_t* path) { return CreateDirectoryW(path, nullptr) ? 0 : -1; }

int _wstat64(const wchar_t* path, struct _stat64* out) {
  struct stat st {};
  int result = 0;
  (void)win::To_Host_Path_Stat(path, st, result);
  if (result != 0) return -1;
  out->st_size = st.st_size;
  out->st_mtime = st.st_mtim.tv_sec;
  out->st_ctime = st.st_ctim.tv_sec;
  // Only the file type is reported; st_mode carries no permission bits here.
  out->st_mode = S_ISDIR(st.st_mode) ? _S_IFDIR : _S_IFREG;
  return 0;
}
