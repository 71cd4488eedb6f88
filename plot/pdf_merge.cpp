#include "plot/pdf_merge.h"

#include <string>

#include "core/bplot_cfg.h"
#include "core/drawing_records.h"
#include "core/file_utils.h"
#include "core/folders.h"
#include "foundations/document_lock.h"
#include "gcad/ed/command_line.h"
#include "plot/program_wait.h"
#include "win/code_page.h"
#include "win/message_box.h"
#include "win/shell.h"
#include "win/win_files.h"

CString G_Merge_Target;
bool G_Merge_Command_Started = false;

namespace {

constexpr const wchar_t* kMissing_Caption = L"DLL文件缺失报错";

void Inform(const CString& text, const wchar_t* caption) {
  MessageBoxW(Main_Window_Handle(), text, caption, MB_OK | MB_ICONINFORMATION);
}

bool Is_File(const CString& path) { return Get_Path_Kind(path) == 1; }

void Report_Held_Target() {
  CString text;
  text.Format(L"合并文件 < %s >\n\n可能处于打开状态，无法覆盖 ！", G_Merge_Target.GetString());
  Inform(text, L"文件合并报错");
}

// Copies under a passing name and moves it into place, so the copy is whole or absent; a read-only file of
// that name is not replaced.
bool Copy_Whole(const CString& from, const CString& to) {
  const DWORD attributes = GetFileAttributesW(to);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return false;
  const CString part = to + L".kvnew";
  const bool ok = CopyFileW(from, part, FALSE) && MoveFileExW(part, to, MOVEFILE_REPLACE_EXISTING);
  if (!ok) (void)DeleteFileW(part);
  return ok;
}

// One sheet needs no merge: its file becomes the target.
void Copy_Single_Sheet(const CString& folder) { (void)Copy_Whole(Merge_Sheet_Path(folder, 1), G_Merge_Target); }

std::string Utf8(const CString& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.GetString(), text.GetLength(), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0)
    (void)WideCharToMultiByte(CP_UTF8, 0, text.GetString(), text.GetLength(), out.data(), size, nullptr, nullptr);
  return out;
}

// Runs a host command with string answers, as typed.
void Run_Host_Command(const wchar_t* name, const CString* argument) {
  if (argument == nullptr)
    (void)gcedCommandS(RTSTR, name, RTNONE);
  else
    (void)gcedCommandS(RTSTR, name, RTSTR, argument->GetString(), RTNONE);
}

}  // namespace

CString Merge_Sheet_Path(const CString& folder, int i) {
  CString path;
  path.Format(L"%s\\%d.pdf", folder.GetString(), i);
  return path;
}

bool Check_Merge_Target() {
  if (!Is_File(G_Merge_Target)) return true;
  HANDLE file = CreateFileW(G_Merge_Target, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    return true;
  }
  // A read-only mark is no viewer: the merge clears it, as it deletes the old file.
  const DWORD attributes = GetFileAttributesW(G_Merge_Target);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) return true;
  Report_Held_Target();
  return false;
}

bool Merge_Pdf_Files(Merge_Type type, const CString& folder, const std::vector<CString>& titles) {
  const int rc = Merge_With_Command(type, folder, titles);
  if (rc == -1) Merge_With_Program(folder, titles);
  if (rc != 0 && Is_File(G_Merge_Target)) {
    if (G_BPlot_Cfg.Open_Merged_Pdf != 0)
      (void)ShellExecuteW(Main_Window_Handle(), L"open", G_Merge_Target, nullptr, nullptr, SW_SHOWNORMAL);
    return true;
  }
  Inform(L"调用PDF合并命令出错 !\n\n", L"文件合并报错");
  return false;
}

int Merge_With_Command(Merge_Type type, const CString& folder, const std::vector<CString>& titles) {
  const int n = static_cast<int>(titles.size());
  if (n <= 0) return 1;
  // An old target that stays would pass for the merged file.
  if (!Delete_One_File(G_Merge_Target)) {
    Report_Held_Target();
    return 0;
  }
  if (n == 1) {
    Copy_Single_Sheet(folder);
    return 1;
  }
  if (!Is_File(G_Plugin_Folder + L"\\itextsharp.dll") && !Is_File(G_Host_Folder + L"\\itextsharp.dll")) {
    Inform(L"itextsharp.dll 文件缺失，无法合并 !", kMissing_Caption);
    return 0;
  }
  if (!Write_Merge_Infor(type, folder, titles)) return -1;
  CString file_name, path;
  if (!Locate_Loader_Module(file_name, path, true)) {
    CString text;
    text.Format(L"合并需要调用的 %s 文件缺失，无法采用dll文件的命令合并 !\n\n目前改用备用应用程序Qmg2.exe进行合并 !",
                file_name.Mid(1).GetString());
    Inform(text, kMissing_Caption);
    return -1;
  }
  // The editor reactor tells whether the host knew the command; a module not loaded yet is loaded once. A
  // module marked as downloaded stays marked: the host refuses it, and the user is told how to unblock it.
  G_Merge_Command_Started = false;
  Run_Host_Command(L"Kx_PDF_Merge", nullptr);
  if (!G_Merge_Command_Started) {
    Run_Host_Command(L"_NetLoad", &path);
    G_Merge_Command_Started = false;
    Run_Host_Command(L"Kx_PDF_Merge", nullptr);
  }
  if (!G_Merge_Command_Started) {
    CString text;
    text.Format(
        L"未能调用到 %s 文件里的合并命令 !\n\n请检查该文件是否被锁定 !\n\n请在该文件的属性里勾选 [解除锁定] "
        L"后重启CAD !\n\n目前改用备用应用程序Qmg2.exe进行合并 !",
        file_name.Mid(1).GetString());
    Inform(text, L"DLL合并命令调用报错");
    return -1;
  }
  return Is_File(G_Merge_Target) ? 1 : -1;
}

bool Write_Merge_Infor(Merge_Type, const CString& folder, const std::vector<CString>& titles) {
  const int n = static_cast<int>(titles.size());
  // A path cut to fit the record would name another file: such a merge goes to the program, whose list
  // holds any length. Titles are labels and are cut like any record string.
  bool fits = G_Merge_Target.GetLength() <= kRb_String_Chars;
  for (int i = 1; i <= n && fits; ++i) fits = Merge_Sheet_Path(folder, i).GetLength() <= kRb_String_Chars;
  Document_Lock lock;
  Xrecord_Slot slot;
  resbuf* tail = fits ? Replace_Named_Xrecord(slot, L"Merge_Infor") : nullptr;
  if (tail == nullptr) {
    gcutPrintf(L"\n 写入 Merge_Infor 出错 !");
    return false;
  }
  tail->resval.rlong = n;
  Rb_Append_String(tail, G_Merge_Target);
  for (int i = 1; i <= n; ++i) {
    Rb_Append_String(tail, Merge_Sheet_Path(folder, i));
    Rb_Append_String(tail, titles[static_cast<std::size_t>(i - 1)]);
  }
  Finish_Named_Xrecord(slot);
  return true;
}

void Merge_With_Program(const CString& folder, const std::vector<CString>& titles) {
  const int n = static_cast<int>(titles.size());
  if (n <= 0) return;
  if (!Delete_One_File(G_Merge_Target)) return;
  if (n == 1) {
    Copy_Single_Sheet(folder);
    return;
  }
  std::string list = "\xEF\xBB\xBF" + Utf8(G_Merge_Target) + "\n" + std::to_string(n) + "\n";
  for (int i = 1; i <= n; ++i)
    list += Utf8(Merge_Sheet_Path(folder, i)) + "\n" + Utf8(titles[static_cast<std::size_t>(i - 1)]) + "\n";
  // Text mode ends each line in CR LF. The program must never find an older list, or only one of the two.
  const CString first = G_Data_Folder + L"\\plot2.tm";
  if (!Write_Text_File(first, list) || !Copy_Whole(first, G_Data_Folder + L"\\plot3.tm")) return;
  (void)Run_Merge_Program();
}

bool Run_Merge_Program() {
  if (!Delete_One_File(G_Merge_Target)) return false;
  const CString program = G_Plugin_Folder + L"\\Qmg2.exe";
  (void)Report_Missing_File(G_Plugin_Folder + L"\\itextsharp.dll", true);
  (void)Report_Missing_File(program, true);
  return Run_And_Wait(program, G_Plugin_Folder, G_Merge_Target);
}

bool Locate_Loader_Module(CString& file_name, CString& path, bool report) {
  file_name = G_Host_Year == 2023 ? L"\\GLDR2023P.dll" : L"\\GLDR2024P.dll";
  path = G_Host_Folder + file_name;
  if (Is_File(path)) return true;
  path = G_Plugin_Folder + file_name;
  return Report_Missing_File(path, report) && Is_File(path);
}
