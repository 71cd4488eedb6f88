// The batch plot loop to files.
#include "plot/batch_plot.h"

#include <vector>

#include "core/bplot_cfg.h"
#include "core/file_utils.h"
#include "core/folders.h"
#include "core/plot_setting.h"
#include "core/text_helper.h"
#include "foundations/drawing_helper.h"
#include "frames/frame_records.h"
#include "frames/job_services.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/ed/documents.h"
#include "mfc/afx_window.h"
#include "plot/batch_dialog_link.h"
#include "plot/batch_sheets.h"
#include "plot/command_guard.h"
#include "plot/file_sheet.h"
#include "plot/one_sheet.h"
#include "plot/output_types.h"
#include "plot/pdf_merge.h"
#include "plot/replot.h"
#include "win/message_box.h"
#include "win/win_files.h"

int G_Plot_Style_Index = -1;

CString Output_Folder(int folder_mode, gcad_plot::Output_Type output_type, CString& chosen_folder,
                      const CString& base) {
  const CString folder = base.IsEmpty() ? Get_Source_Folder() : base;
  if (folder_mode == 0) return folder;
  if (folder_mode == 1) {
    const Output_Type_Names* names = Find_Output_Type(output_type);
    if (names == nullptr) return folder;
    return folder + L"\\" + names->Folder;
  }
  if (Get_Path_Kind(chosen_folder) == 0) chosen_folder = folder;
  return chosen_folder;
}

bool Merging_Pdf() {
  return G_Dwg_Plot_Setting->Output_Type == gcad_plot::Output_Type::Pdf && G_BPlot_Cfg.Merge_Pdf != 0 &&
         !G_Merge_Target.IsEmpty();
}

CString Run_Sheet_Name(const CString& frame_file_name, int position, bool merging) {
  if (!merging) return frame_file_name;
  CString number;
  number.Format(L"%d", position + 1);
  return number;
}

bool Batch_Plot_Sheets(Batch_Sheets& sheets, CString& folder) {
  DWG_PLOT_SETTING& setting = *G_Dwg_Plot_Setting;
  Batch_Dialog_Link& dialog = sheets.Dialog();
  // A new run: sheets parked by an earlier one belong to no run any more.
  G_Failed_Sheets.clear();
  const bool merging = Merging_Pdf();
  folder = merging ? Get_Temp_Folder()
                   : Output_Folder(setting.Folder_Mode, setting.Output_Type, setting.Chosen_Folder, CString());
  (void)CreateDirectoryW(folder, nullptr);
  // Sheets of an earlier merge must not pass for this run's.
  if (merging) Delete_Files_In_Folder(folder);
  (void)G_Drawing_Helper.Set_Int_Var(L"FILEDIA", 0);
  Restore_Filedia filedia;
  const GcDbObjectId start_space = G_Drawing_Helper.Current_Space_Id();

  std::vector<int> failed;
  std::vector<Sheet_Result> failed_sheets;
  // The sheets' titles in list order, for the merge: the job may be gone once the dialog has closed.
  std::vector<CString> titles;
  const auto stop = [&] {
    G_Drawing_Helper.Activate_Layout_Of(start_space);
    Report_Unplotted_Sheets(failed_sheets);
    return false;
  };
  if (!dialog.Owns_Job()) return stop();
  // A merged file held open elsewhere could not be replaced at the end: said now, before any sheet is plotted.
  if (merging && !Check_Merge_Target()) return stop();
  sheets.Prepare_Stamps(true);
  const int n = sheets.Count();
  // A press left over from before the run is no answer to this one.
  dialog.Clear_Abort();
  dialog.Begin_Progress(0, n);
  for (int i = 0; i < n; ++i) {
    if (!Next_Run_Step(dialog)) return stop();
    // The list is read again after every pump: nothing of the job is kept across one.
    if (i >= sheets.Count()) break;
    const Sheet_Frame frame = sheets.Sheet(i);
    titles.push_back(frame.Title);
    const Sheet_Result sheet = Plot_File_Sheet(sheets, frame, folder, Run_Sheet_Name(frame.File_Name, i, merging));
    if (!sheet.Written) {
      failed.push_back(i);
      failed_sheets.push_back(sheet);
    }
  }

  if (!failed.empty()) {
    // The re-plot command of this kind finishes the run: progress, dialog and space stay as they are for it.
    G_Failed_Kind = sheets.Kind();
    G_Failed_Folder = folder;
    G_Failed_Space = start_space;
    G_Failed_Sheets = failed;
    Queue_To_Document(Esc_Esc_String());
    Queue_To_Document(Standby_Command(sheets.Kind()));
    return true;
  }
  if (dialog.Owns_Job()) {
    dialog.End_Progress();
    dialog.Close_After_Plot();
  }
  G_Drawing_Helper.Activate_Layout_Of(start_space);
  if (merging) (void)Merge_Pdf_Files(sheets.Kind(), folder, titles);
  return true;
}

bool Batch_Plot_Files(Plot_Job& job, Batch_Dialog_Link& dialog, CString& folder) {
  Job_Sheets sheets(job, dialog);
  return Batch_Plot_Sheets(sheets, folder);
}

bool Batch_Plot_Files(CString& folder) {
  if (G_Plot_Job == nullptr) return false;
  return Batch_Plot_Files(*G_Plot_Job, File_Dialog_Link(), folder);
}

bool Batch_Plot_Frames2(Plot_Job2& job, Batch_Dialog_Link& dialog, CString& folder) {
  Job2_Sheets sheets(job, dialog);
  return Batch_Plot_Sheets(sheets, folder);
}

bool Batch_Plot_Frames2(CString& folder) {
  if (G_Plot_Job2 == nullptr) return false;
  return Batch_Plot_Frames2(*G_Plot_Job2, Frame_Dialog_Link(), folder);
}

void Queue_To_Document(const CString& text) {
  GcApDocument* doc = gcDocManager->curDocument();
  if (doc != nullptr) (void)gcDocManager->sendStringToExecute(doc, text.GetString(), true, false, false);
}
