/*
 * Finds the folders the plug-in works with and keeps them in globals. Init_Paths sets the host,
 * plug-in, data and documents folders, then the two root prefixes, and last the folder lists,
 * because the lists are expanded with those prefixes. A list goes from the host environment
 * through Expand_Root_Prefix to Check_Folder_List, which drops folders that do not exist. The
 * temporary folder is picked by a write test on the first request and remembered in
 * G_Temp_Folder_Choice. Its candidates are built from the folder globals, so Init_Paths has to run
 * before it.
 */
#include "core/folders.h"

#include <cstdlib>
#include <ctime>

#include "core/file_utils.h"
#include "core/host_variables.h"
#include "core/text_helper.h"
#include "gcad/ed/file_dialogs.h"
#include "gcad/ed/sysvars.h"
#include "win/clock.h"
#include "win/environment.h"
#include "win/message_box.h"
#include "win/modules.h"
#include "win/shell.h"
#include "win/win_files.h"

CString G_Host_Folder = L"C:\\";
CString G_Plugin_Folder = L"C:\\";
CString G_Data_Folder = L"C:\\";
CString G_Documents_Folder = L"C:\\";
double G_Host_Version = 18;
int G_Host_Year = 2026;
CString G_Local_Root_Prefix = L"C:\\";
CString G_Roamable_Root_Prefix = L"C:\\";
CString G_Drivers_Folder = L"C:\\";
CString G_Printer_Config_Folders = L"C:\\";
CString G_Printer_Desc_Folders = L"C:\\";
CString G_Plot_Style_Folders = L"C:\\";
int G_Temp_Folder_Choice = -1;

namespace {

// Host variables and environment values are read into buffers of this many characters.
constexpr std::size_t kValue_Buffer = 2600;

// The result is upper case even when there is no backslash to cut at. C:\Cad\app.exe gives C:\CAD,
// and C:\app.exe gives C: without a backslash, so callers can append "\name" in both cases.
CString Folder_Before_Last_Slash(const CString& path) {
  CString upper = path;
  upper.MakeUpper();
  const int slash = upper.ReverseFind(L'\\');
  return slash < 0 ? upper : upper.Left(slash);
}

CString Host_Env(const wchar_t* name) {
  wchar_t buffer[kValue_Buffer] = {};
  // A failed read and an empty value look the same to the caller.
  if (gcedGetEnv(name, buffer, kValue_Buffer) != RTNORM) return CString();
  buffer[kValue_Buffer - 1] = 0;
  return CString(buffer);
}

// The status can be dropped: the buffer starts as zeros and a failed read leaves it so, which
// gives an empty string.
CString Host_String_Var(const wchar_t* name) {
  wchar_t buffer[kValue_Buffer] = {};
  (void)G_Host_Variables.Get_String_Var(name, buffer, kValue_Buffer);
  return CString(buffer);
}

void Setting_Error(const wchar_t* text) {
  MessageBoxW(Main_Window_Handle(), text, L"CAD设置错误提醒", MB_OK | MB_ICONINFORMATION);
}

// Takes the same numbers as G_Temp_Folder_Choice; 3 and any number outside 0 to 2 give the fixed
// folder on C:.
CString Temp_Candidate(int candidate) {
  switch (candidate) {
    case 0:
      return G_Documents_Folder + L"\\Kovrin_Temp";
    case 1:
      return G_Plugin_Folder + L"\\Kovrin_Temp";
    case 2:
      return G_Data_Folder + L"\\Kovrin_Temp";
    default:
      return L"C:\\Kovrin_Temp";
  }
}

// The host's value read, expanded and filtered.
CString Existing_Folders(const wchar_t* name, bool& any) {
  // Expansion comes before the check, which would otherwise test paths that still hold a
  // placeholder.
  CString list = Host_Env(name);
  Expand_Root_Prefix(list);
  any = Check_Folder_List(list);
  return list;
}

}  // namespace

bool Make_Folder_Path(const CString& folder) {
  if (Get_Path_Kind(folder) == 2) return true;
  const int slash = folder.ReverseFind(L'\\');
  // Parents are made first by recursion: for D:\a\b the last backslash is at index 4, so D:\a is
  // made before it. There the backslash is at index 2, right after the drive, and the recursion
  // stops.
  if (slash > 2) (void)Make_Folder_Path(folder.Left(slash));
  (void)CreateDirectoryW(folder, nullptr);
  // Success is judged by what is on disk, so a folder that something else made in the meantime
  // counts too.
  return Get_Path_Kind(folder) == 2;
}

void Expand_Root_Prefix(CString& list) {
  list.MakeLower();
  // Dropping the backslash behind a placeholder first lets both spellings end alike:
  // %localrootfolder%\plot and %localrootfolder%plot become the prefix, one backslash and plot.
  // Lower-casing comes before this, so the placeholders match in any case and the inserted
  // prefixes keep theirs.
  list.Replace(L"%localrootfolder%\\", L"%localrootfolder%");
  list.Replace(L"%roamablerootfolder%\\", L"%roamablerootfolder%");
  list.Replace(L"%localrootfolder%", G_Local_Root_Prefix + L"\\");
  list.Replace(L"%roamablerootfolder%", G_Roamable_Root_Prefix + L"\\");
}

bool Check_Folder_List(CString& list) {
  CString kept;
  int start = 0;
  // An empty list or a final ";" yields one empty entry, which is skipped. The last entry sets
  // start to the length plus 1, which ends the loop. From "C:\a\;C:\b" with only C:\a on disk,
  // "C:\a" remains.
  while (start <= list.GetLength()) {
    int end = list.Find(L';', start);
    if (end < 0) end = list.GetLength();
    CString folder = list.Mid(start, end - start);
    start = end + 1;
    if (folder.IsEmpty()) continue;
    Normalise_Path(folder);
    if (Get_Path_Kind(folder) != 2) continue;
    if (!kept.IsEmpty()) kept += L";";
    kept += folder;
  }
  list = kept;
  return !list.IsEmpty();
}

bool Create_Folder_List(CString& list) {
  int end = list.Find(L';');
  CString first = end < 0 ? list : list.Left(end);
  Normalise_Path(first);
  if (!first.IsEmpty() && Make_Folder_Path(first)) {
    list = first;
    return true;
  }
  list.Empty();
  return false;
}

void Init_Paths() {
  wchar_t path[MAX_PATH] = {};
  (void)GetModuleFileNameW(nullptr, path, MAX_PATH);
  G_Host_Folder = Folder_Before_Last_Slash(path);
  G_Plugin_Folder = Folder_Before_Last_Slash(gcedGetAppName());

  wchar_t app_data[260] = {};
  const DWORD n = GetEnvironmentVariableW(L"APPDATA", app_data, 260);
  // When the value does not fit, the call returns the size it needs and the buffer cannot be
  // relied on, so it is treated as empty.
  if (n >= 260) app_data[0] = 0;
  G_Data_Folder = CString(app_data) + L"\\Kovrin";
  // One pass only halves a run of backslashes, four to two for example, so it repeats until
  // nothing is replaced.
  while (G_Data_Folder.Replace(L"\\\\", L"\\") > 0) {
  }
  (void)Make_Folder_Path(G_Data_Folder);

  wchar_t documents[MAX_PATH] = {};
  if (SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, documents) == S_OK && documents[0] != 0)
    G_Documents_Folder = documents;
  else
    G_Documents_Folder = win::Get_Environment(L"USERPROFILE");
  Normalise_Path(G_Documents_Folder);

  // Skips the first character and takes the next two: R25.0 gives version 25 and year 2025.
  const int version = G_Text_Helper.Parse_Int(Host_String_Var(L"GCADVER").Mid(1, 2));
  G_Host_Version = version;
  G_Host_Year = 2000 + version;

  G_Local_Root_Prefix = Host_String_Var(L"LOCALROOTPREFIX");
  Normalise_Path(G_Local_Root_Prefix);
  G_Roamable_Root_Prefix = Host_String_Var(L"ROAMABLEROOTPREFIX");
  Normalise_Path(G_Roamable_Root_Prefix);

  bool any = false;
  G_Drivers_Folder = Existing_Folders(L"ACADDRV", any);
  if (!any) {
    G_Drivers_Folder = G_Host_Folder + L"\\drivers";
    if (!Check_Folder_List(G_Drivers_Folder)) {
      // The failed check has emptied the list, so the default path is put back for later users.
      G_Drivers_Folder = G_Host_Folder + L"\\drivers";
      Setting_Error(L"CAD驱动文件路径无效 !");
    }
  }
  Init_Printer_Folders();
}

void Init_Printer_Folders() {
  bool any = false;
  G_Printer_Config_Folders = Existing_Folders(L"PrinterConfigDir", any);
  if (!any) Setting_Error(L"CAD打印机文件路径无效 !");

  G_Printer_Desc_Folders = Existing_Folders(L"PrinterDescDir", any);
  if (!any) {
    // Existing_Folders has filtered everything out, so the value is read and expanded again to
    // learn which folder to create.
    G_Printer_Desc_Folders = Host_Env(L"PrinterDescDir");
    Expand_Root_Prefix(G_Printer_Desc_Folders);
    if (!Create_Folder_List(G_Printer_Desc_Folders)) Setting_Error(L"CAD打印机配置文件路径无效 !");
  }

  G_Plot_Style_Folders = Existing_Folders(L"PrinterStyleSheetDir", any);
  if (!any) Setting_Error(L"CAD打印样式文件路径无效 !");
}

bool Test_Folder_Writable(int candidate) {
  const CString folder = Temp_Candidate(candidate);
  (void)Make_Folder_Path(folder);
  std::srand(static_cast<unsigned>(win::Now() % 789));
  const int number = std::rand();
  const CString file = folder + L"\\test.txt";
  // A test file left by an earlier run could hold the same number; only this write may pass the test.
  if (!Delete_One_File(file)) return false;
  Text_Writer writer;
  writer.Open(file);
  Write_Value(writer.Stream(), number);
  // The number reaches the disk only when the writer closes, so this must precede the read. A
  // failure stays silent because the caller simply tries the next candidate.
  if (!writer.Close_And_Check(false)) return false;
  std::string bytes;
  if (!Read_Text_File(file, bytes)) return false;
  Token_Reader in(bytes);
  // Starts at a different number, so a read that stores nothing cannot pass for a match.
  int read_back = number + 1;
  in >> read_back;
  return !in.fail() && read_back == number;
}

CString Get_Temp_Folder() {
  if (G_Temp_Folder_Choice < 0) {
    // Set before the loop, so the folder on C: is used, without a test, when all three candidates
    // fail.
    G_Temp_Folder_Choice = 3;
    for (int candidate = 0; candidate <= 2; ++candidate) {
      if (Test_Folder_Writable(candidate)) {
        G_Temp_Folder_Choice = candidate;
        break;
      }
    }
  }
  // The folder is made again on each call, as it may have been deleted since it was chosen.
  const CString folder = Temp_Candidate(G_Temp_Folder_Choice);
  (void)Make_Folder_Path(folder);
  return folder;
}
