// The virtual drives: C: is the prefix's drive_c, Z: is the Linux root; names resolve without case.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace win {

struct Fresh_Stat;

// Where the virtual Windows keeps its C: drive and registry (made by the host program).
void Set_Prefix(const std::string& linuxFolder);
const std::string& Prefix();

// A Windows path ("C:\Users\x", "Z:\tmp\a.dxf", relative, or with "/") as the Linux path it stands for.
// Existing components are matched without regard to case; the rest is kept as written.
std::string To_Host_Path(std::wstring_view windowsPath);
// The same; `leaf_stat` gets the stat of the answer when resolving it took one (a path asked again is checked by its
// own stamp), so a caller that stats the file next takes that one.
std::string To_Host_Path(std::wstring_view windowsPath, Fresh_Stat* leaf_stat);
// The path as To_Host_Path gives it, and `result` and `st` of a stat of it (-1 with errno set when it fails):
// the resolver's own stat when it took one.
std::string To_Host_Path_Stat(std::wstring_view windowsPath, struct stat& st, int& result);

// A Linux path as the Windows path a program sees: under drive_c it is C:, else Z:.
std::wstring To_Windows_Path(std::string_view linuxPath);

// Absolute Windows form of a possibly relative path, "." and ".." folded, "/" turned into "\".
std::wstring Full_Windows_Path(std::wstring_view windowsPath);

// The last part of a path, after its last "\" or "/" (the whole path when it has none).
std::wstring File_Name_Of(const std::wstring& path);

// Makes the next count operations of that kind fail, so tests can see write-error handling.
enum class Fault { Open, Write, Rename };
void Fail_Next(Fault fault, int count = 1);
// True when this operation is to fail; each answer of true uses up one of the armed failures.
bool Take_Fault(Fault fault);

// A file held open by another program (a viewer): deleting, renaming, replacing or opening it to write is
// refused with a sharing violation until it is released. Paths are Linux paths (To_Host_Path).
void Hold_File(const std::string& hostPath);
void Release_File(const std::string& hostPath);
void Release_All_Files();
bool Is_Held(const std::string& hostPath);

}  // namespace win
