// The font export: the font files the drawing's text styles use, copied into "<chosen folder>\Fonts".
#include <vector>

#include "core/file_utils.h"
#include "core/text_helper.h"
#include "plot/command_guard.h"
#include "tools/font_catalogue.h"
#include "tools/font_check.h"
#include "tools/tool_commands.h"
#include "win/message_box.h"
#include "win/shell.h"
#include "win/win_files.h"

// Set once a folder has been accepted, so the next run hands it to the folder dialog as the
// starting value; a cancelled dialog leaves it as it was.
CString Font_Export_Folder;

namespace {

CString Name_Lines(const std::vector<CString>& names) {
  CString lines;
  for (std::size_t i = 0; i < names.size(); ++i) lines += (i == 0 ? L"    " : L"\n    ") + names[i];
  return lines;
}

}  // namespace

void Run_Font_Export() {
  Command_Frame frame;
  Style_Lists lists;
  Collect_Text_Styles(lists);
  std::vector<CString> names;
  // Both style lists feed one list of names. Find_In_Strings answers below zero for a name not yet
  // in it, so a file shared by several styles is looked up once.
  for (const std::vector<CString>* files : {&lists.Font_Files, &lists.Big_Font_Files})
    for (const CString& file : *files)
      if (!file.IsEmpty() && Find_In_Strings(names, file) < 0) names.push_back(file);

  Font_Catalogue catalogue;
  catalogue.Refresh();
  std::vector<CString> found, missing;
  for (const CString& name : names) {
    if (const TTF_SHX* entry = catalogue.Find(name))
      found.push_back(entry->Path);
    else
      missing.push_back(name);
  }
  // Several faces of one collection export its file once.
  Remove_Duplicate_Strings(found);

  CString folder = Font_Export_Folder;
  if (!Choose_Folder(nullptr, L"请选择放置字体文件的目录：", folder)) return;
  Font_Export_Folder = folder;
  Normalise_Path(folder);
  // The result of creating the folder is ignored because CreateDirectoryW also fails when the
  // folder is already there. A real failure shows up below as copies that do not succeed.
  CString target;
  target.Format(L"%s\\Fonts", folder.GetString());
  (void)CreateDirectoryW(target, nullptr);

  // Only copies that succeeded are counted; the others are named.
  int copied = 0;
  std::vector<CString> not_copied;
  for (const CString& path : found) {
    const int slash = path.ReverseFind(L'\\');
    if (slash <= 0) continue;
    const CString name = path.Mid(slash + 1);
    CString copy;
    copy.Format(L"%s\\%s", target.GetString(), name.GetString());
    // FALSE allows overwriting, so a file of that name left by an earlier export does not by
    // itself stop the copy.
    if (CopyFileW(path, copy, FALSE))
      ++copied;
    else
      not_copied.push_back(name);
  }

  CString report;
  if (!missing.empty()) {
    // The total adds the found files, counted after duplicates are removed, to the missing names.
    // With five names, one missing and two in the same collection file, found shrinks from 4 to 3
    // and the report gives 4 in use, 1 missing.
    report.Format(
        L"当前图形共用到字体文件 %d 个：\n\n    其中缺失字体文件 %d 个，导出字体文件 %d 个 "
        L"!\n\n缺失的字体文件如下：\n\n",
        static_cast<int>(found.size() + missing.size()), static_cast<int>(missing.size()), copied);
    report += Name_Lines(missing);
  } else {
    report.Format(L"共计导出 %d 个字体文件 !", copied);
  }
  if (!not_copied.empty()) report += L"\n\n未能复制的字体文件如下：\n\n" + Name_Lines(not_copied);
  MessageBoxW(Main_Window_Handle(), report, L"字体文件导出", MB_OK | MB_ICONINFORMATION);
  ShellExecuteW(nullptr, L"open", target, nullptr, nullptr, SW_SHOWNORMAL);
}
