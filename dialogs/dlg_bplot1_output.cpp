// The batch dialog to files: output options, filling by the batch command, the plot hand-off, progress and
// closing.
#include <algorithm>

#include "core/bplot_cfg.h"
#include "core/file_utils.h"
#include "core/neighbour_services.h"
#include "core/text_helper.h"
#include "dialogs/batch_hand_off.h"
#include "dialogs/dlg_bplot1.h"
#include "dialogs/output_options.h"
#include "foundations/document_lock.h"
#include "foundations/drawing_helper.h"
#include "foundations/modal_furniture.h"
#include "frames/paper_model.h"
#include "mfc/commdlg.h"
#include "plot/batch_plot.h"
#include "plot/dwg_extract.h"
#include "plot/job_papers.h"
#include "plot/page_setup.h"
#include "plot/pdf_merge.h"
#include "plot/style_tables.h"
#include "win/shell.h"
#include "win/win_files.h"

namespace {

// Applies the chosen output type to the papers, controls and remarks, and hands the sheets over
// for plotting. Settings.Output_Type holds the type last applied, and On_Output_Format_Change
// compares it with Output_Type() to detect a change. OnOK checks sizes and signatures and stores
// the choices; DWG extracts are then written within the call and the dialog closes, while the
// other types send a plot command and leave it open. The plot loop then calls Begin_Progress,
// Step_Progress and End_Progress, and the Plotting flag they set and clear keeps OnOK from
// starting a second plot.
constexpr int kSwatch = 399;

}  // namespace

// Output options.

void Dlg_BPlot1::Fill_Storage_Path_Combo(bool reassign, bool recompute) {
  // The current choice is read and stored first, because the folder item, the swatch and the
  // checks below go by Settings.Output_Type.
  UpdateData(TRUE);
  Settings.Output_Type = Output_Type();
  if (recompute) Assign_Papers(Job, Settings.Default_Scale, reassign, true);
  Set_Type_Folder_Item(Path_Combo, Settings.Output_Type, Path_Index);
  if (Path_Index == 1) On_Storage_Path_Change();

  const bool dwg = Settings.Output_Type == gcad_plot::Output_Type::Dwg;
  Show_Control(*this, kSwatch, Swatch_Shown(Settings.Output_Type));
  for (int id : {230, 864, 229, 861, 958}) Enable_Control(*this, id, !dwg);
  // Controls 915 and 916 take turns: DWG shows the second, the other types the first.
  Show_Control(*this, 915, !dwg);
  Show_Control(*this, 916, dwg);
  Show_Control(*this, 903, Settings.Output_Type == gcad_plot::Output_Type::Pdf);
  Place_Checks();
  // OnPaint draws the swatch from the settings, so a new type needs a repaint.
  Invalidate();
}

void Dlg_BPlot1::Place_Checks() {
  Place_Checks_In_Column(*this, Settings.Output_Type, Check_Places_At_Start, 903, 915);
}

void Dlg_BPlot1::On_Output_Format_Change() {
  UpdateData(TRUE);
  if (Output_Type() == Settings.Output_Type) return;
  // Taken before Fill_Storage_Path_Combo, which overwrites Settings.Output_Type.
  const bool was_dwg = Settings.Output_Type == gcad_plot::Output_Type::Dwg;
  Fill_Storage_Path_Combo(false, true);
  // The column sets differ only between DWG and the rest, so a change from PDF to DWF keeps them.
  if (was_dwg != (Settings.Output_Type == gcad_plot::Output_Type::Dwg)) Set_Column_Sets();
  // The size limits depend on the type: a sheet over 5080 mm has a remark for PDF but loses it for
  // DWF.
  for (int row = 0; row < Row_Count(); ++row) {
    const Plot_Drawing1& frame = *Job.Selected[row];
    Show_Remark(row, Row_Remark(row, Find_Paper_By_Name(Job.Papers, frame.Paper_Name)));
  }
  Auto_Size_Column(List, kRemark, this);
  List.Invalidate();
}

void Dlg_BPlot1::OnPaint() {
  CPaintDC dc(this);
  Paint_Swatch(*this, dc, Settings, Swatch_Hover);
}

// The hand-off.

bool Dlg_BPlot1::Check_Sheet_Sizes() {
  if (Output_Type() == gcad_plot::Output_Type::Dwg) return true;
  for (const Plot_Drawing1* frame : Job.Selected) {
    const MyPaper* paper = Find_Paper_By_Name(Job.Papers, frame->Paper_Name);
    // Both sides must reach the minimum, so a 40 x 297 paper raises the question. A frame whose
    // paper is not found is passed over.
    if (paper == nullptr || (paper->Long_Side >= kSmallest_Paper && paper->Short_Side >= kSmallest_Paper)) continue;
    const int answer = MessageBoxW(
        m_hWnd, L"有纸张尺寸过小，小于 50 x 50 mm。\n\n可能打印比例有误，或者选择的打印范围有误。\n\n是否继续 ?",
        L"Kovrin打印", MB_ICONQUESTION | MB_YESNO);
    if (answer != IDYES) return false;
    // One yes covers the remaining small sheets too.
    break;
  }
  // DWF has no upper limit. For the other types an oversized paper ends the plot with no choice to
  // go on.
  if (Output_Type() == gcad_plot::Output_Type::Dwf) return true;
  for (const Plot_Drawing1* frame : Job.Selected) {
    const MyPaper* paper = Find_Paper_By_Name(Job.Papers, frame->Paper_Name);
    if (paper == nullptr || (paper->Long_Side <= kLargest_Paper && paper->Short_Side <= kLargest_Paper)) continue;
    MessageBoxW(m_hWnd, L"有纸张尺寸过大，已超过 5080 mm (即200英寸)。\n\n请检查是否打印比例有误。\n\n打印退出 !",
                L"Kovrin打印", MB_ICONQUESTION | MB_OK);
    return false;
  }
  return true;
}

void Dlg_BPlot1::OnOK() {
  // Enter while the loop runs: the plot is already handed off.
  if (Plotting) return;
  UpdateData(TRUE);
  if (!Check_Sheet_Sizes()) return;
  // The search for signatures comes last in the condition, so it is skipped when signatures are
  // not plotted or the output is DWG.
  if (Plot_Signatures != 0 && Output_Type() != gcad_plot::Output_Type::Dwg && Has_Unauthorised_Signatures()) {
    const int answer = MessageBoxW(m_hWnd, L"文件中存在未授权的签名 !\n\n未经授权的签名将无法打印，是否继续打印 ?",
                                   L"Kovrin打印", MB_ICONQUESTION | MB_YESNO);
    if (answer != IDYES) return;
  }
  // Item 0 or an index outside the combo leaves the stored style as it was. Leading blanks of the
  // list text are cut off before the name is stored.
  if (Style_Index > 0 && Style_Index < Style_Combo.GetCount()) {
    CString name;
    Style_Combo.GetLBText(Style_Index, name);
    G_Text_Helper.Trim_Left_Blanks(name);
    G_BPlot_Cfg.Last_Plot_Style = name;
    Settings.Plot_Style_Table = name;
  }
  Take_Output_Choices();
  // One less than the combo index: item 3 gives 2, and item 0 gives -1.
  G_Plot_Style_Index = Style_Index - 1;

  if (Output_Type() == gcad_plot::Output_Type::Dwg) {
    // The extracts are written now, with this dialog's progress and stop button; the dialog then closes.
    Write_Dwg_Extracts(Extracting_Dwg, Export_Frames_Dwg);
    // The dialog may have been closed while the extracts were written, so this is checked before
    // any member is touched again.
    if (G_Dlg_BPlot1 != this || !::IsWindow(m_hWnd)) return;
    {
      // The braces release the document lock before the layout device is restored and the dialog
      // closes.
      Document_Lock lock;
      Settings.Save_To_Drawing();
      Job.Erase_Markers();
    }
    G_Layout_Device.Restore_And_Clean();
    CGcUiDialog::OnOK();
    return;
  }

  // Cleared before the question, so that a cancelled choice leaves no target from an earlier plot.
  G_Merge_Target = L"";
  CString target;
  // Cancelled: nothing is plotted and the dialog stays as it was, markers and all.
  if (!Choose_Merge_Target(Settings, target)) return;
  G_Merge_Target = target;
  Send_Plot_Command(L"Plot_Temp1\n");
  Document_Lock lock;
  // Restore_Frame_Papers reads these entries back to give the frames their papers again.
  Write_Sc_Infor(Stored_Scales);
  Settings.Save_To_Drawing();
  Job.Erase_Markers();
  Close_After = 1;
}

// Progress of the plot loop.

void Dlg_BPlot1::Begin_Progress(int lower, int upper) {
  Show_Control(*this, 488, true);
  Show_Control(*this, 934, true);
  for (int id : {880, 876, IDOK, IDCANCEL}) Show_Control(*this, id, false);
  // The loop pumps messages between sheets: nothing that changes the job or the settings may run meanwhile.
  for (int id : {1164, 861, 862, 863, 864, 903, 915, 916, 958}) Enable_Control(*this, id, false);
  Plotting = true;
  // The bar moves by one for each Step_Progress call, so the range should span the number of
  // calls.
  Progress.SetRange(lower, upper);
  Progress.SetStep(1);
  Progress.SetPos(0);
}

void Dlg_BPlot1::Step_Progress() {
  Pump_Messages();
  // Pumping messages may close the dialog. The pointer is compared first, so m_hWnd is read only
  // while this is still the open dialog.
  if (G_Dlg_BPlot1 == this && ::IsWindow(m_hWnd)) Progress.StepIt();
}

void Dlg_BPlot1::End_Progress() {
  Plotting = false;
  Show_Control(*this, 488, false);
  Show_Control(*this, 934, false);
  for (int id : {880, 876, IDOK, IDCANCEL}) Show_Control(*this, id, true);
  // Controls are not simply all enabled again: those without use for DWG stay off for it, and 903
  // comes back for PDF alone, as in Fill_Storage_Path_Combo.
  const bool dwg = Settings.Output_Type == gcad_plot::Output_Type::Dwg;
  for (int id : {1164, 862, 863, 915, 916}) Enable_Control(*this, id, true);
  for (int id : {861, 864, 958}) Enable_Control(*this, id, !dwg);
  Enable_Control(*this, 903, Settings.Output_Type == gcad_plot::Output_Type::Pdf);
}
