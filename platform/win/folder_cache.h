// Folder listings kept while a folder stays as it was, for resolving names without case; and the stamps by
// which callers tell that a file or folder changed since they last read it.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace win {

// What a file or folder looked like when it was read. A change made in the same tick of the file system's
// clock as the change before it leaves the stamp as it was, so a stamp taken too soon after its change time
// is never trusted: the caller reads again.
struct File_Stamp {
  bool exists = false;
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t modified_ns = 0, changed_ns = 0;
  std::int64_t taken_ns = 0;  // when the stamp was taken, before the read it stands for
};

File_Stamp Stamp_Of(const std::string& linux_path);

// The stat a stamp was just taken from (not one an open scope kept): a caller about to stat the same path at
// once takes it instead of asking the kernel twice in a row.
struct Fresh_Stat {
  std::string path;  // empty when none was taken
  int error = 0;     // 0: the entry is there and `st` holds it; else the failing stat's errno
  struct stat st {};
};
File_Stamp Stamp_Of(const std::string& linux_path, Fresh_Stat* fresh);

// While one lives, a path is stamped once: a look-up that checks the same folders many times (one answer of
// the plot-settings validator) sees them as they were when it began.
class Stamp_Scope {
 public:
  Stamp_Scope();
  ~Stamp_Scope();
  Stamp_Scope(const Stamp_Scope&) = delete;
  Stamp_Scope& operator=(const Stamp_Scope&) = delete;

 private:
  bool outer_;
};
// True when `then` can be trusted and `now` (taken later) shows the same file: what was read then is still
// what the file holds.
bool Unchanged(const File_Stamp& then, const File_Stamp& now);

// The stand-in changed (created, wrote, renamed or deleted) this entry: the listing of its folder, and its own
// when it is a folder, are read again at their next use.
void Note_Change(const std::string& linux_path);

// Brackets one change the stand-in makes to these entries (made before the change, ended after it): the kept
// listing of each entry's folder follows the change without reading the folder again, as long as the folder
// was as the listing knew it just before. A batch writes its output folder at every sheet, and reading it
// again each time made a sheet cost what the folder holds. Ends as Note_Change does otherwise.
class Entry_Change {
 public:
  explicit Entry_Change(std::initializer_list<std::string> linux_paths);
  ~Entry_Change();
  Entry_Change(const Entry_Change&) = delete;
  Entry_Change& operator=(const Entry_Change&) = delete;

 private:
  struct Entry {
    std::string folder, name;
    File_Stamp before;  // the folder just before the change; not taken when it has no listing to follow
  };
  std::vector<Entry> entries_;
};
// How many changes the stand-in has noted: an answer resting on files stays good while this stays.
std::uint64_t Change_Count();

// How many times a folder was read whole to resolve a name: a batch writing into a folder should not read it
// again at every sheet.
std::uint64_t Folder_Reads();

// The entry of a folder (a Linux path) whose name equals `name` without case; the name itself when it is there,
// else the first such entry in the folder's order; `name` as UTF-8 when none is. `stamp` gets the folder's stamp
// the answer rests on.
std::string Resolve_Name(const std::string& folder, std::wstring_view name, File_Stamp* stamp = nullptr);

}  // namespace win
