/*
 * Plots a batch of frames sheet by sheet, on a printer or into PLT files. The copy counts of the
 * selected frames become a list of positions, and each position is turned back into a frame just
 * before its sheet is plotted, because the message pump between sheets can change or end the job.
 * The space that was current at the start is activated again on the way out, whether the run was
 * stopped or finished.
 */
#include "plot/paper_plot.h"

#include <algorithm>

#include "core/file_utils.h"
#include "core/plot_setting.h"
#include "foundations/document_lock.h"
#include "foundations/drawing_helper.h"
#include "frames/frame_records.h"
#include "frames/job_services.h"
#include "gcad/db/gcdb_symtab.h"
#include "mfc/afx_window.h"
#include "plot/batch_dialog_link.h"
#include "plot/batch_plot.h"
#include "plot/command_guard.h"
#include "plot/one_sheet.h"
#include "plot/page_setup.h"
#include "win/message_box.h"
#include "win/win_files.h"

// With copies {2, 0, 1} the order is 0, 0, 2 without collate, 0, 2 to files and 0, 2, 0 with
// collate.
std::vector<int> Paper_Sheet_Order(const std::vector<int>& copies, bool collate, bool to_file) {
  std::vector<int> order;
  const int n = static_cast<int>(copies.size());
  if (!collate || to_file) {
    for (int i = 0; i < n; ++i) {
      if (copies[i] <= 0) continue;
      const int times = to_file ? 1 : copies[i];
      order.insert(order.end(), static_cast<std::size_t>(times), i);
    }
    return order;
  }
  // The round that finds nothing leaves any false and ends the loop, so an empty list or counts of
  // zero or below give no sheets.
  std::vector<int> left = copies;
  for (bool any = true; any;) {
    any = false;
    for (int i = 0; i < n; ++i)
      if (left[i] > 0) {
        order.push_back(i);
        --left[i];
        any = true;
      }
  }
  return order;
}

CString Plt_Sheet_Path(const CString& folder, const CString& drawing, int sheets, int k) {
  CString path;
  if (sheets == 1)
    path.Format(L"%s\\%s.plt", folder.GetString(), drawing.GetString());
  else
    path.Format(L"%s\\%s_%d.plt", folder.GetString(), drawing.GetString(), k + 1);
  return path;
}

bool Batch_Plot_Paper(Plot_Job& job, Batch_Dialog_Link& dialog) {
  DWG_PLOT_SETTING& setting = *G_Dwg_Plot_Setting;
  const bool to_file = setting.Plot_To_File != 0;
  if (to_file) (void)CreateDirectoryW(setting.Plt_Folder, nullptr);
  (void)G_Drawing_Helper.Set_Int_Var(L"FILEDIA", 0);
  Restore_Filedia filedia;
  const GcDbObjectId start_space = G_Drawing_Helper.Current_Space_Id();
  const auto stop = [&] {
    G_Drawing_Helper.Activate_Layout_Of(start_space);
    return false;
  };
  if (!dialog.Owns_Job()) return stop();

  std::vector<int> copies;
  for (const Plot_Drawing1* frame : Job_Selected(job)) copies.push_back(frame->Copies);
  const std::vector<int> sheets = Paper_Sheet_Order(copies, setting.Collate != 0, to_file);
  const int n = static_cast<int>(sheets.size());
  const CString drawing = G_Drawing_Helper.Drawing_Name();
  // A press left over from before the run is no answer to this one.
  dialog.Clear_Abort();
  dialog.Begin_Progress(0, n);
  for (int k = 0; k < n; ++k) {
    if (!Next_Run_Step(dialog)) return stop();
    // The frames are read again after every pump: nothing of the job is kept across one.
    const Frame_Refs& selected = Job_Selected(job);
    const int position = sheets[static_cast<std::size_t>(k)];
    // The selection may have shrunk during the pump, so the position is checked before it is used
    // as an index.
    if (position >= static_cast<int>(selected.size())) break;
    const Plot_Drawing1& frame = *selected[static_cast<std::size_t>(position)];

    if (!frame.Space.isNull()) G_Drawing_Helper.Activate_Layout_Of(frame.Space);
    // A layout whose floating viewport is active reads as model space: the sheet would get the model answers.
    Switch_To_Paper_Space();
    const bool layout = G_Drawing_Helper.In_Paper_Space();
    // Declared inside the loop and before the setup: the setup is destroyed first, then the lock,
    // and both are gone before the next step pumps messages.
    Document_Lock lock;
    Page_Setup setup;
    (void)setup.Set_Device(setting.Printer_Device);
    (void)setup.Set_Canonical_Media(frame.Paper_Name);
    (void)setup.Set_Style_Table(G_Plot_Style_Index);
    setup.Set_Window(frame.Min_Corner, frame.Max_Corner, 0, false);
    const CString path = to_file ? Plt_Sheet_Path(setting.Plt_Folder, drawing, n, k) : CString();
    if (to_file) (void)Delete_One_File(path);
    setup.Close_Layout();
    Plot_Printer_Sheet(layout, path, setting.Plot_Signatures, frame.Upright);
  }
  // The settings can go with the dialog when it closes, so nothing below this block may read
  // setting.
  if (dialog.Owns_Job()) {
    dialog.End_Progress();
    dialog.Close_After_Plot();
  }
  G_Drawing_Helper.Activate_Layout_Of(start_space);
  return true;
}

bool Batch_Plot_Paper() {
  if (G_Plot_Job == nullptr) return false;
  return Batch_Plot_Paper(*G_Plot_Job, Paper_Dialog_Link());
}
