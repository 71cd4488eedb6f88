#include "plot/replot.h"

#include "core/file_utils.h"
#include "core/plot_setting.h"
#include "foundations/drawing_helper.h"
#include "mfc/afx_window.h"
#include "plot/batch_dialog_link.h"
#include "plot/batch_plot.h"
#include "plot/batch_sheets.h"
#include "plot/command_guard.h"
#include "plot/file_sheet.h"
#include "plot/pdf_merge.h"
#include "win/message_box.h"

std::vector<int> G_Failed_Sheets;
Merge_Type G_Failed_Kind = Merge_Type::Frames;
CString G_Failed_Folder;
GcDbObjectId G_Failed_Space;

namespace {

// Paths shown in the message; the rest are counted.
constexpr std::size_t kMost_Paths_Shown = 10;

struct Parked_Sheet {
  int Position;
  CString Name;  // the file name without its extension
  CString Path;
};

// A parked sheet the re-plot did not reach: it failed for no reason of its own.
Sheet_Result Untried(const CString& path) {
  Sheet_Result sheet;
  sheet.Path = path;
  return sheet;
}

}  // namespace

CString Standby_Command(Merge_Type kind) {
  return kind == Merge_Type::Library_Frames ? L"Plot_BaseFun2_Standby\n" : L"Plot_BaseFun1_Standby\n";
}

void Replot_Failed_Sheets(Batch_Sheets& sheets) {
  if (G_Failed_Kind != sheets.Kind()) return;
  Batch_Dialog_Link& dialog = sheets.Dialog();
  const std::vector<int> parked = std::move(G_Failed_Sheets);
  G_Failed_Sheets.clear();
  if (parked.empty() || !dialog.Owns_Job()) return;
  (void)G_Drawing_Helper.Set_Int_Var(L"FILEDIA", 0);
  Restore_Filedia filedia;

  // Named now: the job may be gone after any pump, and every sheet left without its file is reported. A
  // merged run writes each sheet under its number in the list, so the merge finds every sheet in its place.
  const bool merging = Merging_Pdf();
  std::vector<Parked_Sheet> parked_sheets;
  std::vector<CString> titles;
  const int count = sheets.Count();
  for (int i = 0; i < count; ++i) titles.push_back(sheets.Sheet(i).Title);
  for (const int p : parked) {
    if (p < 0 || p >= count) continue;
    const CString name = Run_Sheet_Name(sheets.Sheet(p).File_Name, p, merging);
    parked_sheets.push_back({p, name, Sheet_Path(G_Failed_Folder, name, G_Dwg_Plot_Setting->Output_Type)});
  }

  std::vector<Sheet_Result> unplotted;
  sheets.Prepare_Stamps(false);
  dialog.Begin_Progress(0, static_cast<int>(parked_sheets.size()));
  std::size_t k = 0;
  for (; k < parked_sheets.size(); ++k) {
    dialog.Step_Progress();
    if (!dialog.Owns_Job()) break;
    if (parked_sheets[k].Position >= sheets.Count()) {
      unplotted.push_back(Untried(parked_sheets[k].Path));
      continue;
    }
    const Sheet_Result sheet =
        Plot_File_Sheet(sheets, sheets.Sheet(parked_sheets[k].Position), G_Failed_Folder, parked_sheets[k].Name);
    if (!sheet.Written) unplotted.push_back(sheet);
  }
  const bool finished = k == parked_sheets.size();
  for (; k < parked_sheets.size(); ++k) unplotted.push_back(Untried(parked_sheets[k].Path));
  if (finished && dialog.Owns_Job()) {
    dialog.End_Progress();
    dialog.Close_After_Plot();
  }
  G_Drawing_Helper.Activate_Layout_Of(G_Failed_Space);
  Report_Unplotted_Sheets(unplotted);
  // A run the user ended by closing the dialog is not merged; a sheet still missing fails the merge, which
  // never writes a merged file without it.
  if (finished && merging) (void)Merge_Pdf_Files(sheets.Kind(), G_Failed_Folder, titles);
}

void Replot_Failed_Sheets(Plot_Job& job, Batch_Dialog_Link& dialog) {
  Job_Sheets sheets(job, dialog);
  Replot_Failed_Sheets(sheets);
}

void Replot_Failed_Sheets(Plot_Job2& job, Batch_Dialog_Link& dialog) {
  Job2_Sheets sheets(job, dialog);
  Replot_Failed_Sheets(sheets);
}

void Report_Unplotted_Sheets(const std::vector<Sheet_Result>& sheets) {
  if (sheets.empty()) return;
  CString text;
  text.Format(L"%d 张图纸未能打印，以下文件没有写出：\n", static_cast<int>(sheets.size()));
  for (std::size_t i = 0; i < sheets.size() && i < kMost_Paths_Shown; ++i) {
    text += CString(L"\n") + sheets[i].Path;
    if (!sheets[i].Error.IsEmpty()) text += CString(L"\n    ") + sheets[i].Error;
  }
  if (sheets.size() > kMost_Paths_Shown) text += L"\n……";
  // The run made its folder before the first sheet: missing now, it could not be made.
  const CString& first = sheets.front().Path;
  const int slash = first.ReverseFind(L'\\');
  if (slash > 0 && Get_Path_Kind(first.Left(slash)) != 2)
    text.AppendFormat(L"\n\n无法创建文件夹\"%s\"。", first.Left(slash).GetString());
  CWnd* main = gdsw_gcadMainWnd();
  MessageBoxW(main != nullptr ? main->GetSafeHwnd() : nullptr, text, L"Kovrin打印", MB_OK | MB_ICONINFORMATION);
}
