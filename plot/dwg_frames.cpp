// One DWG extract per sheet of a batch, of either frame kind.
#include <map>

#include "core/file_utils.h"
#include "core/plot_setting.h"
#include "foundations/drawing_helper.h"
#include "frames/job_services.h"
#include "gcad/db/gcdb_symtab.h"
#include "plot/batch_dialog_link.h"
#include "plot/batch_plot.h"
#include "plot/batch_sheets.h"
#include "plot/dwg_extract.h"
#include "plot/dwg_styles.h"
#include "win/message_box.h"
#include "win/win_files.h"

namespace {

bool Ask_Interrupt() {
  return MessageBoxW(Main_Window_Handle(), L"是否中断 ？", L"Kovrin", MB_YESNO | MB_ICONINFORMATION) == IDYES;
}

void Show_Cannot_Replace(const CString& path) {
  CString text;
  text.Format(L"文件 < %s >\n\n可能处于打开状态，无法覆盖 ！", path.GetString());
  MessageBoxW(Main_Window_Handle(), text, L"Kovrin打印", MB_OK | MB_ICONQUESTION);
}

}  // namespace

bool Export_Frames_Dwg(Batch_Sheets& sheets, CString& folder) {
  Style_Rename_Guard styles;
  Batch_Dialog_Link& dialog = sheets.Dialog();
  DWG_PLOT_SETTING& setting = *G_Dwg_Plot_Setting;
  folder = Output_Folder(setting.Folder_Mode, setting.Output_Type, setting.Chosen_Folder, CString());
  (void)CreateDirectoryW(folder, nullptr);
  const GcDbObjectId start_space = G_Drawing_Helper.Current_Space_Id();
  int written = 0;
  const auto finish = [&] {
    G_Drawing_Helper.Activate_Layout_Of(start_space);
    if (dialog.Owns_Job()) dialog.End_Progress();
    return written > 0;
  };
  if (!dialog.Owns_Job()) return finish();

  const int n = sheets.Count();
  // A press left over from before the run is no answer to this one.
  dialog.Clear_Abort();
  dialog.Begin_Progress(0, n);
  // Each space is walked once for the whole batch: the extracts read the drawing and change none of it.
  std::map<const GcDbStub*, Window_Index> indexes;
  for (int i = 0; i < n; ++i) {
    // Closing the dialog ends the batch as its stop button does; its job is gone with it.
    if (!dialog.Owns_Job()) break;
    if (i >= sheets.Count()) break;
    // Copied before a pump can free the job; a frame-library name carries the separator from here on.
    const Sheet_Frame frame = sheets.Sheet(i);
    const GcGePoint3d corner1(frame.Min_Corner.x, frame.Min_Corner.y, 0);
    const GcGePoint3d corner2(frame.Max_Corner.x, frame.Max_Corner.y, 0);

    G_Drawing_Helper.Activate_Layout_Of(frame.Space);
    const CString path = folder + L"\\" + frame.File_Name + L".dwg";
    (void)Delete_One_File(path);
    if (Get_Path_Kind(path) != 0) {
      Show_Cannot_Replace(path);
      continue;
    }
    dialog.Step_Progress();
    if (!dialog.Owns_Job()) break;

    const GcDbObjectId space = G_Drawing_Helper.Current_Space_Id();
    auto found = indexes.find(space.stub());
    if (found == indexes.end()) {
      found = indexes.emplace(space.stub(), Window_Index()).first;
      found->second.Build(space);
    }
    GcDbObjectIdArray ids = found->second.Window_Set(corner1, corner2);
    if (Export_Selection_Dwg(corner1, corner2, ids, path, false, true)) ++written;

    if (dialog.Abort_Requested()) {
      dialog.Clear_Abort();
      if (Ask_Interrupt()) break;
    }
  }
  return finish();
}

bool Export_Frames_Dwg(Plot_Job& job, Batch_Dialog_Link& dialog, CString& folder) {
  Job_Sheets sheets(job, dialog);
  return Export_Frames_Dwg(sheets, folder);
}

bool Export_Frames_Dwg(CString& folder) {
  if (G_Plot_Job == nullptr) return false;
  return Export_Frames_Dwg(*G_Plot_Job, File_Dialog_Link(), folder);
}

bool Export_Frames2_Dwg(Plot_Job2& job, Batch_Dialog_Link& dialog, CString& folder) {
  Job2_Sheets sheets(job, dialog);
  return Export_Frames_Dwg(sheets, folder);
}

bool Export_Frames2_Dwg(CString& folder) {
  if (G_Plot_Job2 == nullptr) return false;
  return Export_Frames2_Dwg(*G_Plot_Job2, Frame_Dialog_Link(), folder);
}
