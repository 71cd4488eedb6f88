// The plot engine's commands.
#include "core/bplot_cfg.h"
#include "core/file_utils.h"
#include "core/plot_setting.h"
#include "core/text_helper.h"
#include "frames/job_services.h"
#include "plot/batch_dialog_link.h"
#include "plot/batch_plot.h"
#include "plot/batch_sheets.h"
#include "plot/command_guard.h"
#include "plot/paper_plot.h"
#include "plot/replot.h"
#include "win/shell.h"

namespace {

// A batch to files as its command runs it: the loop, the output folder opened, the batch command sent again.
void Run_Batch_To_Files(Batch_Sheets& sheets, const wchar_t* batch_command) {
  Command_Frame frame;
  CString folder;
  const bool merging = Merging_Pdf();
  const bool finished = Batch_Plot_Sheets(sheets, folder);
  // A folder that could not be made is not opened.
  if (finished && !merging && G_BPlot_Cfg.Open_Folder_After != 0 && Get_Path_Kind(folder) == 2)
    (void)ShellExecuteW(nullptr, L"open", folder, nullptr, nullptr, SW_SHOWNORMAL);
  Queue_To_Document(CString(batch_command) + Esc_Esc_String());
}

// A kind's re-plot takes only the sheets its own kind parked, and only for the dialog whose OK handed them over;
// sheets of a job that is gone are dropped.
bool Standby_May_Run(Merge_Type kind, bool owned) {
  if (G_Failed_Kind != kind) return false;
  if (!owned) G_Failed_Sheets.clear();
  return owned;
}

void Run_Standby(Batch_Sheets& sheets) {
  Command_Frame frame;
  Replot_Failed_Sheets(sheets);
}

}  // namespace

void Run_Plot_Temp1() {
  // Typed by hand, or queued for a dialog that is gone since: there is no job to plot.
  if (G_Plot_Job == nullptr || !File_Dialog_Link().Owns_Job()) return;
  Job_Sheets sheets(*G_Plot_Job, File_Dialog_Link());
  Run_Batch_To_Files(sheets, L"KV_BatchPlot_2\n");
}

void Run_Plot_Temp2() {
  // Typed by hand, or queued for a dialog that is gone since, or before its OK checked the stamp codes: the
  // drawing's stored stamp choice alone must never print seals.
  if (G_Plot_Job2 == nullptr || !Frame_Dialog_Link().Owns_Job()) return;
  Job2_Sheets sheets(*G_Plot_Job2, Frame_Dialog_Link());
  Run_Batch_To_Files(sheets, L"KV_BatchPlot_4\n");
}

void Run_Plot_Temp3() {
  // Typed by hand, or queued for a dialog that is gone since, or before its OK: there is nothing to plot.
  if (G_Plot_Job == nullptr || !Paper_Dialog_Link().Owns_Job()) return;
  Command_Frame frame;
  // The settings go with the dialog when the run closes it.
  const bool to_file = G_Dwg_Plot_Setting->Plot_To_File != 0;
  const CString folder = G_Dwg_Plot_Setting->Plt_Folder;
  const bool finished = Batch_Plot_Paper();
  if (finished && to_file && G_BPlot_Cfg.Open_Folder_After != 0 && Get_Path_Kind(folder) == 2)
    (void)ShellExecuteW(nullptr, L"open", folder, nullptr, nullptr, SW_SHOWNORMAL);
  Queue_To_Document(CString(L"KV_BatchPlot_5\n") + Esc_Esc_String());
}

void Run_Plot_BaseFun1_Standby() {
  if (!Standby_May_Run(Merge_Type::Frames, G_Plot_Job != nullptr && File_Dialog_Link().Owns_Job())) return;
  Job_Sheets sheets(*G_Plot_Job, File_Dialog_Link());
  Run_Standby(sheets);
}

void Run_Plot_BaseFun2_Standby() {
  if (!Standby_May_Run(Merge_Type::Library_Frames, G_Plot_Job2 != nullptr && Frame_Dialog_Link().Owns_Job())) return;
  Job2_Sheets sheets(*G_Plot_Job2, Frame_Dialog_Link());
  Run_Standby(sheets);
}
