/*
 * Reads, replaces, lists, deletes and renames files, and asks the user for paths. Reads and writes
 * each go through one helper that takes text or binary mode; a write builds a temporary file
 * beside the target and moves it into place, so a failed write leaves the old file. A damaged file
 * that Keep_Damaged_File could not copy goes on a list that blocks later writes to it. The open
 * and save choosers share a remembered folder, and Text_Writer gathers its content in memory until
 * it is closed.
 */
#include "core/file_utils.h"

#include <cstdio>

#include "gcad/ads/gcads.h"
#include "gcad/ed/file_dialogs.h"
#include "mfc/afx_window.h"
#include "win/clock.h"
#include "win/file_dialogs.h"
#include "win/message_box.h"
#include "win/win_files.h"

CString G_Last_Folder;
CString G_Last_File_Folder;

namespace {

// Damaged files that could not be kept: writing over them would lose what is left of them.
std::vector<CString> g_unkept_files;

bool Is_Unkept(const CString& path) {
  for (const CString& unkept : g_unkept_files)
    if (unkept.CompareNoCase(path) == 0) return true;
  return false;
}

// The whole file read in the given mode; bytes are left alone when it cannot be read.
bool Read_Whole_File(const CString& path, const wchar_t* mode, std::string& bytes) {
  FILE* file = _wfopen(path, mode);
  if (file == nullptr) return false;
  std::string content;
  char chunk[65536];
  std::size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) content.append(chunk, n);
  // fread also returns 0 on an error, so the end of the loop alone does not prove that the file
  // was read to its end.
  const bool ok = std::ferror(file) == 0;
  std::fclose(file);
  if (ok) bytes.swap(content);
  return ok;
}

// Written beside the path under a passing name and moved into place.
bool Write_File_Whole(const CString& path, const std::string& bytes, const wchar_t* mode) {
  if (Is_Unkept(path)) return false;
  // MoveFileExW without its copy flag cannot cross volumes, so the temporary file lies beside its
  // target.
  const CString temp = path + L".kvnew";
  FILE* file = _wfopen(temp, mode);
  if (file == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // The calls stand before "&& ok" so that the file is flushed and closed even after a short
  // write; an error that shows up only here, such as a full disk, still counts.
  ok = std::fflush(file) == 0 && ok;
  ok = std::fclose(file) == 0 && ok;
  // A read-only file refuses to be replaced, as it refuses to be written.
  const DWORD attributes = GetFileAttributesW(path);
  if (ok && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) ok = false;
  ok = ok && MoveFileExW(temp, path, MOVEFILE_REPLACE_EXISTING);
  if (!ok) (void)DeleteFileW(temp);
  return ok;
}

// Files and folders directly in the folder, without "." and "..".
template <typename Visit>
void For_Each_Entry(const CString& folder, Visit visit) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((folder + L"\\*").GetString(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const CString name(data.cFileName);
    // Recursive callers would follow these two back into the same tree without end.
    if (name == L"." || name == L"..") continue;
    visit(folder + L"\\" + name, name, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
  } while (FindNextFileW(find, &data));
  FindClose(find);
}

void Delete_Quietly(const CString& path) {
  Clear_Read_Only(path);
  (void)DeleteFileW(path);
}

// The folder of a path with its final "\".
CString Folder_With_Slash(const CString& path) { return path.Left(path.ReverseFind(L'\\') + 1); }

// The host dialogs answer into a string node the caller owns.
bool Ask_Host_File(const CString& title, const CString& default_name, const CString& filter, int flags,
                   CString& chosen) {
  // The answer is copied into chosen before the node is released, and chosen stays unchanged on a
  // cancel.
  resbuf* result = gcutNewRb(RTSTR);
  const bool ok = gcedGetFileD(title, default_name, filter, flags, result) == RTNORM && result->restype == RTSTR &&
                  result->resval.rstring != nullptr;
  if (ok) chosen = result->resval.rstring;
  gcutRelRb(result);
  return ok;
}

bool Ask_Host_Navigation(const CString& title, const CString& start, const CString& filter, CString& chosen) {
  resbuf* result = gcutNewRb(RTSTR);
  const bool ok = gcedGetFileNavDialog(title, start, filter, nullptr, 0, &result) == RTNORM && result != nullptr &&
                  result->restype == RTSTR && result->resval.rstring != nullptr;
  if (ok) chosen = result->resval.rstring;
  gcutRelRb(result);
  return ok;
}

}  // namespace

HWND Main_Window_Handle() {
  CWnd* main = gdsw_gcadMainWnd();
  return main != nullptr ? main->GetSafeHwnd() : nullptr;
}

void Normalise_Path(CString& path) {
  const int last = path.ReverseFind(L'\\');
  // "D:\Plots\" becomes "D:\Plots"; at most one "\" is removed, and a path that is only "\" stays.
  if (last > 0 && last == path.GetLength() - 1) path.Truncate(last);
}

// Gives 0 when the attributes cannot be read, 1 for a file and 2 for a folder; 0 thus covers a
// path without access as well as a missing one.
int Get_Path_Kind(const CString& path) {
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 2 : 1;
}

void Clear_Read_Only(const CString& path) {
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN))
    (void)SetFileAttributesW(path, attributes & ~(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
}

bool Delete_One_File(const CString& path) {
  Delete_Quietly(path);
  // Success means that nothing is found at the path afterwards, so a file already missing gives
  // true and a folder gives false.
  return Get_Path_Kind(path) == 0;
}

void Delete_Files_In_Folder(const CString& folder) {
  For_Each_Entry(folder, [](const CString& path, const CString&, bool is_folder) {
    if (!is_folder) Delete_Quietly(path);
  });
}

// With here false, matches directly in folder are spared and only its subfolders are searched,
// since each deeper call passes true.
void Delete_Matching_Files(const CString& folder, const CString& name, bool here) {
  For_Each_Entry(folder, [&](const CString& path, const CString& entry, bool is_folder) {
    if (is_folder)
      Delete_Matching_Files(path, name, true);
    else if (here && entry.CompareNoCase(name) == 0)
      Delete_Quietly(path);
  });
}

void List_Files_Recursive(const CString& folder, std::vector<CString>& files, bool deep) {
  // Subfolders wait until the listing is over, so a folder's own files come before those below it;
  // files is added to, not cleared.
  std::vector<CString> subfolders;
  For_Each_Entry(folder, [&](const CString& path, const CString&, bool is_folder) {
    if (is_folder)
      subfolders.push_back(path);
    else
      files.push_back(path);
  });
  if (deep)
    for (const CString& sub : subfolders) List_Files_Recursive(sub, files, true);
}

bool Rename_File(const CString& from, const CString& to) {
  Clear_Read_Only(from);
  // MoveFileW fails when the target exists, so nothing is overwritten; a moved folder yields
  // false, as its kind is 2.
  if (!MoveFileW(from, to)) return false;
  return Get_Path_Kind(to) == 1;
}

bool Report_Missing_File(const CString& path, bool show) {
  if (Get_Path_Kind(path) != 0) return true;
  if (show) {
    CString text;
    text.Format(
        L"文件 < %s > 缺失!\n\n该文件可能被杀毒软件错删\n\n可在杀毒软件中恢复该文件\n或重新安装Kovrin批打印软件\n"
        L"（原软件不用卸载，直接覆盖安装即可）\n\n并将该文件放入杀毒软件的信任区",
        path.GetString());
    MessageBoxW(Main_Window_Handle(), text, L"文件缺失报错", MB_OK | MB_ICONINFORMATION);
  }
  return false;
}

bool Delete_Zone_Identifier(const CString& path) { return DeleteFileW(path + L":Zone.Identifier") != FALSE; }

CString Make_Time_Stamp_Name(const CString& prefix) {
  SYSTEMTIME t{};
  GetLocalTime(&t);
  CString stamp;
  // Each part takes two digits, so 14:07:09 ends the name in 140709, and names made with one
  // prefix within the same second are equal.
  stamp.Format(L"%02d%02d%02d%02d%02d%02d", t.wYear % 100, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
  return prefix + stamp;
}

// Text mode turns CR LF into LF here, and Write_Text_File turns it back, so sizes in memory and on
// disk can differ.
bool Read_Text_File(const CString& path, std::string& bytes) { return Read_Whole_File(path, L"rt", bytes); }

bool Read_Binary_File(const CString& path, std::string& bytes) { return Read_Whole_File(path, L"rb", bytes); }

bool Write_Text_File(const CString& path, const std::string& bytes) { return Write_File_Whole(path, bytes, L"wt"); }

bool Write_Binary_File(const CString& path, const std::string& bytes) { return Write_File_Whole(path, bytes, L"wb"); }

void Keep_Damaged_File(const CString& path) {
  const CString copy = path + L".bad";
  std::string damaged;
  // An empty or unreadable file leaves nothing to keep, and neither is put on the blocked list.
  if (!Read_Binary_File(path, damaged) || damaged.empty()) return;
  std::string kept;
  // The same damage met again is neither copied nor reported a second time.
  if (Read_Binary_File(copy, kept) && kept == damaged) return;
  // Copied under a passing name and moved into place, so the copy is whole or the older copy stays.
  const CString temp = copy + L".kvnew";
  Clear_Read_Only(copy);
  const bool ok = CopyFileW(path, temp, FALSE) && MoveFileExW(temp, copy, MOVEFILE_REPLACE_EXISTING);
  if (ok) {
    gcutPrintf(L"\n文件 < %s > 已损坏，未能完整读取，原文件已保留为 < %s >。", path.GetString(), copy.GetString());
    return;
  }
  (void)DeleteFileW(temp);
  // From here on Write_File_Whole refuses this path, and nothing takes a path off the list again.
  if (!Is_Unkept(path)) g_unkept_files.push_back(path);
  gcutPrintf(L"\n文件 < %s > 已损坏，未能完整读取，且无法保留为 < %s >，本次不再写入该文件。", path.GetString(),
             copy.GetString());
}

bool Choose_Folder(HWND owner, const CString& title, CString& result) {
  wchar_t name[MAX_PATH] = {};
  BROWSEINFOW info;
  info.hwndOwner = owner;
  info.pszDisplayName = name;
  info.lpszTitle = title;
  info.ulFlags = BIF_NEWDIALOGSTYLE | BIF_EDITBOX | BIF_VALIDATE | BIF_RETURNONLYFSDIRS;
  PIDLIST_ABSOLUTE list = SHBrowseForFolderW(&info);
  if (list == nullptr) return false;
  wchar_t path[MAX_PATH] = {};
  const bool ok = SHGetPathFromIDListW(list, path) != FALSE;
  // The shell allocates the item list and leaves its release to the caller, also when the
  // conversion failed.
  CoTaskMemFree(list);
  if (!ok) return false;
  result = path;
  G_Last_Folder = result;
  return true;
}

bool Choose_File_In_Folder(const CString& title, const CString& filter, CString& path) {
  CString chosen;
  if (!Ask_Host_Navigation(title, Folder_With_Slash(path), filter, chosen)) return false;
  path = chosen;
  return true;
}

bool Choose_Open_File(const CString& title, const CString& filter, CString& result) {
  CString chosen;
  if (!Ask_Host_Navigation(title, G_Last_File_Folder, filter, chosen)) return false;
  result = chosen;
  G_Last_File_Folder = Folder_With_Slash(chosen);
  return true;
}

bool Choose_Save_File(const CString& title, const CString& default_name, const CString& filter, CString& result) {
  CString start = default_name;
  // A remembered "D:\Out\" and the name "a.pdf" start the dialog at "D:\Out\a.pdf"; without a
  // remembered folder the default name is passed as it is.
  if (!G_Last_File_Folder.IsEmpty())
    start = G_Last_File_Folder.Right(1) == L"\\" ? G_Last_File_Folder + default_name
                                                 : G_Last_File_Folder + L"\\" + default_name;
  CString chosen;
  if (!Ask_Host_File(title, start, filter, 1, chosen)) return false;
  result = chosen;
  G_Last_File_Folder = Folder_With_Slash(chosen);
  return true;
}

bool Choose_File_Simple(const CString& title, CString& path, const CString& filter) {
  CString chosen;
  if (!Ask_Host_File(title, path, filter, 1, chosen)) return false;
  path = chosen;
  return true;
}

// Nothing reaches the disk here: the old file stays until Close_And_Check writes the new content
// whole, and content left from an earlier Open is dropped.
void Text_Writer::Open(const CString& path) {
  path_ = path;
  out_ = Token_Writer();
  open_ = true;
}

bool Text_Writer::Close_And_Check(bool report) {
  const bool ok = open_ && Write_Text_File(path_, out_.Bytes());
  // A second close finds open_ false and returns false without writing, so the first result is the
  // one that counts.
  open_ = false;
  if (!ok && report) Show_Write_Error(path_);
  return ok;
}

void Text_Writer::Close() { (void)Close_And_Check(false); }

void Show_Write_Error(const CString& path) {
  CString text;
  text.Format(
      L"文件 < %s > 写入操作有误!\n\n\n可能原因如下：\n\n软件未获得文件的修改权限，造成无法对该文件进行修改。\n\n\n"
      L"解决方法一：将软件重新安装至非系统目录下；\n\n解决方法二：请用管理员权限运行AutoCAD。",
      path.GetString());
  MessageBoxW(Main_Window_Handle(), text, L"Kovrin", MB_OK | MB_ICONINFORMATION);
}
