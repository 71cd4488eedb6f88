// File and folder utilities, the host file dialogs and the checked text writer.
#pragma once

#include <string>
#include <vector>

#include "core/text_tokens.h"
#include "mfc/cstring.h"
#include "win/win_types.h"

// The folder last chosen in Choose_Folder, and the folder (with its final "\") of the file last chosen.
extern CString G_Last_Folder;
extern CString G_Last_File_Folder;

// The owner of the message boxes that no dialog of the plug-in raises: the host's main window.
HWND Main_Window_Handle();

// Removes one final "\" unless it is also the first character: D:\out\ gives D:\out.
void Normalise_Path(CString& path);
// 0 nothing there, 1 a file, 2 a folder.
int Get_Path_Kind(const CString& path);
// Clears the read-only and hidden attributes of a file; other attributes stay.
void Clear_Read_Only(const CString& path);
// True when the path no longer exists afterwards.
[[nodiscard]] bool Delete_One_File(const CString& path);
// Every file directly in the folder.
void Delete_Files_In_Folder(const CString& folder);
// Files of that name (without case) in every subfolder at any depth, and in the folder itself when here.
void Delete_Matching_Files(const CString& folder, const CString& name, bool here);
// Appends "folder\name" for each file in the folder, and with deep for those of every subfolder.
void List_Files_Recursive(const CString& folder, std::vector<CString>& files, bool deep);
// True when the new path names a file afterwards; a refused rename is false.
[[nodiscard]] bool Rename_File(const CString& from, const CString& to);
// True when the path exists; otherwise, with show, the missing-file message.
[[nodiscard]] bool Report_Missing_File(const CString& path, bool show);
// Deletes the mark that a file came from the internet; true when there was one to delete.
[[nodiscard]] bool Delete_Zone_Identifier(const CString& path);
// The prefix and the local time as yymmddHHMMSS.
CString Make_Time_Stamp_Name(const CString& prefix);

// The whole file as bytes, read in text mode (CR LF as LF); false when it cannot be opened or read.
[[nodiscard]] bool Read_Text_File(const CString& path, std::string& bytes);
// Writes the bytes in text mode to a new file beside the path and moves it into place, so the path holds
// either its old content or all of the new; false when any step failed.
[[nodiscard]] bool Write_Text_File(const CString& path, const std::string& bytes);
// The file's bytes as they are on disk; false when it cannot be opened or read.
[[nodiscard]] bool Read_Binary_File(const CString& path, std::string& bytes);
// Write_Text_File for bytes written as they are.
[[nodiscard]] bool Write_Binary_File(const CString& path, const std::string& bytes);

// Keeps a file of the plug-in that could not be read whole beside itself as "<path>.bad" (one copy, the newest
// damage) before anything writes over it, and says in one command-line line which file it is and where the copy
// is. A copy that already holds the same bytes is left as it is, without a line. When no copy could be made the
// file is not written over for the rest of the session.
void Keep_Damaged_File(const CString& path);

// File dialogs: true when the user chose something, false on cancel.
[[nodiscard]] bool Choose_Folder(HWND owner, const CString& title, CString& result);
[[nodiscard]] bool Choose_File_In_Folder(const CString& title, const CString& filter, CString& path);
[[nodiscard]] bool Choose_Open_File(const CString& title, const CString& filter, CString& result);
[[nodiscard]] bool Choose_Save_File(const CString& title, const CString& default_name, const CString& filter,
                                    CString& result);
[[nodiscard]] bool Choose_File_Simple(const CString& title, CString& path, const CString& filter);

// A token file being written: collected in memory and put on disk whole when closed.
class Text_Writer {
 public:
  // Remembers the path; the file is replaced when the writer is closed.
  void Open(const CString& path);
  Token_Writer& Stream() { return out_; }
  const CString& Path() const { return path_; }
  // Writes the file whole or leaves the old one; false when it failed, and with report the write-error
  // message naming the file.
  [[nodiscard]] bool Close_And_Check(bool report);
  // Writes without telling anyone of a failure.
  void Close();

 private:
  CString path_;
  Token_Writer out_;
  bool open_ = false;
};

// The write-error message naming the file, as an information box owned by the host's main window.
void Show_Write_Error(const CString& path);
