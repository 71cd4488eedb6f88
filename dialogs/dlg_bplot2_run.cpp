// The frame-type batch dialog's OK: the checks of its rows, signatures and stamps, then the DWG extracts written
// at once or the plot handed to the host command Plot_Temp2; the progress while that runs and the closing after.
#include <array>

#include "core/bplot_cfg.h"
#include "core/module_instance.h"
#include "core/neighbour_services.h"
#include "core/text_helper.h"
#include "dialogs/batch_hand_off.h"
#include "dialogs/dlg_bplot2.h"
#include "foundations/document_lock.h"
#include "foundations/progress_window.h"
#include "frames/library_frames.h"
#include "frames/paper_model.h"
#include "plot/batch_plot.h"
#include "plot/dwg_extract.h"
#include "plot/page_setup.h"
#include "plot/pdf_merge.h"
#include "plot/stamp_services.h"

bool Dlg_BPlot2::Check_Rows() {
  // Merged sheets are numbered, so their names may be empty.
  if (Output_Type() != gcad_plot::Output_Type::Pdf || G_BPlot_Cfg.Merge_Pdf == 0) {
    for (int row = 0; row < Row_Count(); ++row) {
      CString name = Job.Frames[static_cast<std::size_t>(row)]->File_Name;
      name.Replace(L"[++}", L"");
      if (!name.IsEmpty()) continue;
      CString text;
      text.Format(L"第 %d 个文件的文件名为空，退出 !", row + 1);
      MessageBoxW(m_hWnd, text, L"Kovrin打印", MB_OK | MB_ICONQUESTION);
      return false;
    }
  }
  if (Output_Type() == gcad_plot::Output_Type::Dwg) return true;
  for (const auto& frame : Job.Frames) {
    const MyPaper* paper = Find_Paper_By_Name(Job.Papers, frame->Paper_Name);
    if (paper == nullptr || (paper->Long_Side <= kLargest_Paper && paper->Short_Side <= kLargest_Paper)) continue;
    MessageBoxW(m_hWnd, L"有纸张尺寸过大，已超过 5080 mm (即200英寸)。\n\n请检查是否打印比例有误。\n\n打印退出 !",
                L"Kovrin打印", MB_OK | MB_ICONQUESTION);
    return false;
  }
  return true;
}

bool Dlg_BPlot2::Choose_Stamps(DWG_PLOT_SETTING& chosen) {
  chosen.Plot_Stamps = Plot_Stamps;
  if (chosen.Plot_Stamps == 0 || Output_Type() == gcad_plot::Output_Type::Plt ||
      Output_Type() == gcad_plot::Output_Type::Dwg)
    return true;
  if (Stamp_Library_Empty()) {
    if (MessageBoxW(m_hWnd, L"印章库为空，无法打印印章，是否继续打印 ?", L"Kovrin打印", MB_YESNO | MB_ICONQUESTION) !=
        IDYES)
      return false;
    chosen.Plot_Stamps = 0;
    return true;
  }
  std::array<bool, kStamp_Kinds> places{};
  Get_Placement_Flags(Job, places);
  Plugin_Resource_Scope resources;
  return ::Choose_Stamps(chosen, places, this) == IDOK;
}

void Dlg_BPlot2::OnOK() {
  // Enter while the loop runs, or again before the host runs the command: the plot is handed off already.
  if (Progress_State.Running() || Close_After != 0) return;
  UpdateData(TRUE);
  if (!Check_Rows()) return;
  if (Plot_Signatures != 0 && Output_Type() != gcad_plot::Output_Type::Dwg && Has_Unauthorised_Signatures() &&
      MessageBoxW(m_hWnd, L"文件中存在未授权的签名 !\n\n未经授权的签名将无法打印，是否继续打印 ?", L"Kovrin打印",
                  MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  // Every choice goes into a copy first: a No or a Cancel below leaves the dialog's settings as they were.
  DWG_PLOT_SETTING chosen = Settings;
  if (!Choose_Stamps(chosen)) return;
  chosen.Output_Type = Output_Type();
  chosen.Folder_Mode = Path_Index;
  chosen.Plot_Signatures = Plot_Signatures;
  if (Style_Index > 0 && Style_Index < Style_Combo.GetCount()) {
    CString name;
    Style_Combo.GetLBText(Style_Index, name);
    G_Text_Helper.Trim_Left_Blanks(name);
    chosen.Plot_Style_Table = name;
  }

  if (Output_Type() == gcad_plot::Output_Type::Dwg) {
    Settings = chosen;
    G_Plot_Style_Index = Style_Index - 1;
    // Written now, with this dialog's progress and stop button; the dialog then closes.
    Write_Dwg_Extracts(Extracting_Dwg, Export_Frames2_Dwg);
    if (G_Dlg_BPlot2 != this || !::IsWindow(m_hWnd)) return;
  } else {
    CString target;
    if (!Choose_Merge_Target(chosen, target)) return;
    Settings = chosen;
    G_Merge_Target = target;
    G_Plot_Style_Index = Style_Index - 1;
    Send_Plot_Command(L"Plot_Temp2\n");
  }
  {
    Document_Lock lock;
    Settings.Save_To_Drawing();
    Job.Erase_Markers();
  }
  // Plotting: the dialog stays to show the progress until the loop closes it.
  if (Output_Type() != gcad_plot::Output_Type::Dwg) {
    Close_After = 1;
    return;
  }
  G_Layout_Device.Restore_And_Clean();
  CGcUiDialog::OnOK();
}

// Progress of the plot loop.

void Dlg_BPlot2::Begin_Progress(int lower, int upper) {
  Progress_State.Begin(*this, Progress, lower, upper, {899, 900, IDOK, IDCANCEL},
                       {1164, 861, 862, 863, 864, 866, 867, 903, 916, 958});
}

void Dlg_BPlot2::Step_Progress() {
  Pump_Messages();
  if (G_Dlg_BPlot2 == this && ::IsWindow(m_hWnd)) Progress.StepIt();
}

void Dlg_BPlot2::End_Progress() { Progress_State.End(*this); }
