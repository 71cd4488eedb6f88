// The plot engine's commands.
#include "core/bplot_cfg.h"
#include "core/command_table.h"
#include "core/plot_setting.h"
#include "foundations/text_helper.h"
#include "frames/job_services.h"
#include "plot/batch_dialog_link.h"
#include "plot/batch_plot.h"
#include "plot/command_guard.h"
#include "plot/paper_plot.h"
#include "plot/replot.h"
#include "win/shell.h"

void Run_Plot_Temp1() {
  // Typed by hand, or queued for a dialog that is gone since: there is no job to plot.
  if (G_Plot_Job == nullptr || !File_Dialog_Link().Owns_Job()) return;
  Command_Guard guard;
  Begin_Command(guard);
  CString folder;
  const bool merging = Merging_Pdf();
  const bool finished = Batch_Plot_Files(folder);
  if (finished && !merging && G_BPlot_Cfg.Open_Folder_After != 0)
    (void)ShellExecuteW(nullptr, L"open", folder, nullptr, nullptr, SW_SHOWNORMAL);
  Queue_To_Document(CString(L"KV_BatchPlot_2\n") + Esc_Esc_String());
  End_Command(guard);
}

void Run_Plot_Temp2() {}
void Run_Plot_Temp3() {
  // Typed by hand, or queued for a dialog that is gone since, or before its OK: there is nothing to plot.
  if (G_Plot_Job == nullptr || !Paper_Dialog_Link().Owns_Job()) return;
  Command_Guard guard;
  Begin_Command(guard);
  // The settings go with the dialog when the run closes it.
  const bool to_file = G_Dwg_Plot_Setting->Plot_To_File != 0;
  const CString folder = G_Dwg_Plot_Setting->Plt_Folder;
  const bool finished = Batch_Plot_Paper();
  if (finished && to_file && G_BPlot_Cfg.Open_Folder_After != 0)
    (void)ShellExecuteW(nullptr, L"open", folder, nullptr, nullptr, SW_SHOWNORMAL);
  Queue_To_Document(CString(L"KV_BatchPlot_5\n") + Esc_Esc_String());
  End_Command(guard);
}

void Run_Plot_BaseFun1_Standby() {
  if (G_Plot_Job == nullptr || !File_Dialog_Link().Owns_Job()) {
    // The parked sheets belonged to a job that is gone.
    G_Failed_Sheets.clear();
    return;
  }
  Command_Guard guard;
  Begin_Command(guard);
  Replot_Failed_Sheets(*G_Plot_Job, File_Dialog_Link());
  End_Command(guard);
}

void Run_Plot_BaseFun2_Standby() {}
