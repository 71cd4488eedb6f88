/*
 * Provides the style tables and opens them for editing, both by walking the semicolon-separated
 * folders in G_Plot_Style_Folders. Ensure_Style_Tables searches them for the tables of kTables and
 * has Copy_Style_Template supply those not found. Edit_Plot_Style takes the first folder that
 * holds the named table, runs the tool on it and then compares the combo box with the list from
 * G_Plot_Style_List.
 */
#include "plot/style_tables.h"

#include "core/bplot_cfg.h"
#include "core/file_utils.h"
#include "core/folders.h"
#include "mfc/afx_controls.h"
#include "plot/page_setup.h"
#include "plot/program_wait.h"
#include "win/shell.h"
#include "win/win_files.h"

std::vector<CString> (*G_Plot_Style_List)() = &Plot_Style_List;

namespace {

struct Style_Table {
  const wchar_t* name;
  int number;  // of the template GCAD<number>.ccc
  // A pointer to member, so one loop can mark the matching field of G_BPlot_Cfg for each table.
  int BPlot_Cfg::*edition;
};
const Style_Table kTables[] = {
    {L"黑白.ctb", 1, &BPlot_Cfg::Bw_Table_Edition},
    {L"彩色.ctb", 2, &BPlot_Cfg::Colour_Table_Edition},
    {L"蓝白.ctb", 3, &BPlot_Cfg::Blue_Table_Edition},
};
// The edition a freshly copied table is marked with.
constexpr int kCopied_Edition = 6;

std::vector<CString> Folder_List(const CString& list) {
  std::vector<CString> folders;
  int start = 0;
  // Tokenize sets start to -1 when no token is left, which ends the loop. "C:\A; ;C:\B" gives two
  // folders, as the blank one is trimmed away and dropped.
  for (CString folder = list.Tokenize(L";", start); start >= 0; folder = list.Tokenize(L";", start)) {
    folder.Trim();
    if (!folder.IsEmpty()) folders.push_back(folder);
  }
  return folders;
}

}  // namespace

void Copy_Style_Template(const CString& target, int number) {
  CString source;
  source.Format(L"%s\\GCAD%d.ccc", G_Plugin_Folder.GetString(), number);
  // CopyFileW carries attributes over, so a read-only template would give a read-only table.
  Clear_Read_Only(source);
  // A missing template or an existing target copies nothing; the next plot command tries again.
  (void)CopyFileW(source.GetString(), target.GetString(), TRUE);
}

void Ensure_Style_Tables() {
  const std::vector<CString> folders = Folder_List(G_Plot_Style_Folders);
  if (folders.empty()) return;
  bool found[3] = {false, false, false};
  CString target;
  // A table counts as found in whichever folder holds it. After a full walk target is the last
  // folder: with "A;B" and a table in neither, the copy goes to B.
  for (const CString& folder : folders) {
    target = folder;
    (void)Make_Folder_Path(folder);  // an existing folder is no error
    for (int i = 0; i < 3; ++i)
      if (!found[i]) found[i] = Get_Path_Kind(folder + L"\\" + kTables[i].name) == 1;
    if (found[0] && found[1] && found[2]) return;
  }
  for (int i = 0; i < 3; ++i) {
    if (found[i]) continue;
    Copy_Style_Template(target + L"\\" + kTables[i].name, kTables[i].number);
    G_BPlot_Cfg.*kTables[i].edition = kCopied_Edition;
  }
}

void Edit_Plot_Style(HWND owner, const CString& style_name, CComboBox& combo, int& position) {
  CString name = style_name;
  // The combo box entries are filled with a leading space, which is no part of the file name.
  name.TrimLeft(L' ');
  CString table;
  for (const CString& folder : Folder_List(G_Plot_Style_Folders)) {
    const CString path = folder + L"\\" + name;
    if (Get_Path_Kind(path) == 1) {
      table = path;
      break;
    }
  }
  if (table.IsEmpty()) return;

  const CString program = G_Host_Folder + L"\\Stlx.exe";
  // A tool that cannot start leaves the list as it is.
  if (!Start_And_Wait(owner, program, L"\"" + table + L"\"", G_Host_Folder, SW_SHOWNORMAL)) return;

  if (G_Plot_Style_List == nullptr) return;
  const std::vector<CString> styles = G_Plot_Style_List();
  // An edit that adds no table keeps the list and the selection.
  if (combo.GetCount() >= static_cast<int>(styles.size())) return;
  combo.ResetContent();
  // The first entry is selected when the edited table is no longer listed.
  position = 0;
  for (std::size_t i = 0; i < styles.size(); ++i) {
    (void)combo.AddString((L" " + styles[i]).GetString());
    if (styles[i].CompareNoCase(name.GetString()) == 0) position = static_cast<int>(i);
  }
  (void)combo.SetCurSel(position);
}
