// The batch dialog to paper: filter and order, the plot hand-off, progress and closing, and its paper statistics.
#include <algorithm>
#include <vector>

#include "core/bplot_cfg.h"
#include "core/file_utils.h"
#include "core/module_instance.h"
#include "core/text_helper.h"
#include "dialogs/dlg_bplot3.h"
#include "dialogs/dlg_filter_order.h"
#include "dialogs/output_options.h"
#include "dialogs/paper_statistics.h"
#include "foundations/document_lock.h"
#include "foundations/drawing_helper.h"
#include "foundations/spreadsheet.h"
#include "frames/plot_order.h"
#include "gcad/ed/documents.h"
#include "mfc/extension_module.h"
#include "plot/batch_plot.h"
#include "plot/one_sheet.h"
#include "plot/style_tables.h"
#include "win/message_box.h"

namespace {

constexpr int kMenu_Statistics = 723;
// Goes into the unit price cell of each paper row. The subtotals and the total are formulas, so a
// price changed in the sheet carries through.
constexpr double kDefault_Price = 5;
// The fills and the font colour are packed with red in the lowest byte: 198 + 224 * 256 + 180 *
// 65536 = 11854022. A plain 255 is therefore pure red.
constexpr unsigned kTitle_Fill = 11854022;   // RGB 198, 224, 180
constexpr unsigned kHeader_Fill = 13431551;  // RGB 255, 242, 204
constexpr unsigned kSum_Fill = 14474460;     // RGB 220, 220, 220
constexpr unsigned kRed = 255;

// The pattern must hold exactly two %d, and both receive the same row: "=C%d*D%d" with row 3 gives
// "=C3*D3".
CString Row_Text(const wchar_t* pattern, int row) {
  CString text;
  text.Format(pattern, row, row);
  return text;
}

// Leaves the cell selected. The text, number and formula calls that follow name no cell and act on
// this selection, so the order matters.
void Bordered_Cell(Spreadsheet& sheet, int column, int row) {
  Spreadsheet_Select(sheet, column, row, -1, -1);
  Spreadsheet_Border(sheet, 1, 2, 1);
}

}  // namespace

void Dlg_BPlot3::On_Plot_Style_Change() { Plot_Style_Combo_Changed(*this, Style_Index); }

void Dlg_BPlot3::On_Edit_Plot_Style() { Edit_Selected_Plot_Style(*this, Style_Combo, Style_Index); }

void Dlg_BPlot3::On_Filter() {
  if (Plotting) return;
  Plugin_Resource_Scope resources;
  Dlg_Filter dialog(this);
  dialog.Filter_Percent = Settings.Filter_Percent;
  // Cancel or an unchanged percentage leaves the settings, the frames and the list untouched.
  if (dialog.DoModal() != IDOK || dialog.Filter_Percent == Settings.Filter_Percent) return;
  Settings.Filter_Percent = dialog.Filter_Percent;
  const int rows = List.GetItemCount();
  Document_Lock lock;
  // The frames left by the new filter are compared with the rows on show before it ran. With 12
  // rows and 10 frames left, the list no longer matches Job and is filled again.
  if (Job.Filter_Small_Frames() != rows) {
    Fill_List(true);
    G_Drawing_Helper.Regen();
  } else {
    // The filter lists the frames in search order: the rows' order comes back, row i showing frame i.
    Order_And_Number_Frames(Job, Settings.Order_Pattern);
  }
}

void Dlg_BPlot3::On_Sort() {
  if (Plotting) return;
  Plugin_Resource_Scope resources;
  Dlg_SortType dialog(this);
  dialog.Order_Picture = Settings.Order_Pattern;
  if (dialog.DoModal() != IDOK || dialog.Order_Picture == Settings.Order_Pattern) return;
  Settings.Order_Pattern = dialog.Order_Picture;
  Document_Lock lock;
  Order_And_Number_Frames(Job, Settings.Order_Pattern);
  G_Drawing_Helper.Regen();
  // Sorting changes the order but not the number of frames, so the existing rows are rewritten in
  // place. The smaller of the two counts keeps the index inside both the list and Job.Selected.
  for (int row = 0; row < std::min(Row_Count(), List.GetItemCount()); ++row) Show_Row(row);
}

// Copies the members, not the controls, so UpdateData(TRUE) has to run first, as OnOK and OnCancel
// do.
void Dlg_BPlot3::Take_Choices() {
  Settings.Printer_Device = Device_Name;
  Settings.Plot_Signatures = Plot_Signatures;
  Settings.Plot_To_File = Output_Mode;
  Settings.Auto_Rotate = Auto_Rotate;
  Settings.Collate = Collate;
}

// Hands the plot over instead of plotting here: the choices are stored, the plot command is sent
// to the document, and the dialog stays open until Close_After_Plot ends it.
void Dlg_BPlot3::OnOK() {
  // Enter while the loop runs: the plot is already handed off.
  if (Plotting || Close_After != 0) return;
  UpdateData(TRUE);
  // Entry 0 and no selection keep the plot style table already in Settings; a later entry replaces
  // it with its name, less the leading blanks of the list text.
  if (Style_Index >= 1 && Style_Index < Style_Combo.GetCount()) {
    CString name;
    Style_Combo.GetLBText(Style_Index, name);
    G_Text_Helper.Trim_Left_Blanks(name);
    Settings.Plot_Style_Table = name;
  }
  Take_Choices();
  // One less than the combo index, so entry 3 is kept as 2 and entry 0 as -1.
  G_Plot_Style_Index = Style_Index - 1;
  if (Output_Mode == 1) {
    CString folder = Settings.Plt_Folder;
    // A stored folder whose path kind is not 2 is not offered; the chooser then starts from the
    // source folder.
    if (Get_Path_Kind(folder) != 2) folder = Get_Source_Folder();
    // Cancelled: nothing is sent or saved, and the dialog stays as it was.
    if (!Choose_Folder(m_hWnd, L"请选择放置PLT文件的目录：", folder)) return;
    Normalise_Path(folder);
    Settings.Plt_Folder = folder;
  }
  if (GcApDocument* document = gcDocManager->curDocument()) {
    (void)gcDocManager->sendStringToExecute(document, Esc_Esc_String(), true, false, false);
    (void)gcDocManager->sendStringToExecute(document, L"Plot_Temp3\n", true, false, false);
  }
  // A modeless dialog runs outside any command, so the document must be locked before the frame
  // data and settings are written into the drawing.
  Document_Lock lock;
  Store_Frame_Copies();
  Settings.Save_To_Drawing();
  Job.Erase_Markers();
  // From here Plot_Handed_Off is true, a second OK is ignored, and Close_After_Plot is allowed to
  // close the dialog.
  Close_After = 1;
}

void Dlg_BPlot3::OnCancel() {
  // The close box while the loop runs: the buttons are hidden, so this can only mean stop.
  if (Plotting) {
    // Only raises the flag that Abort_Requested reports. The dialog must outlive the loop, which
    // still uses it for progress.
    Abort = 1;
    return;
  }
  UpdateData(TRUE);
  Take_Choices();
  {
    // The inner block ends the lock before the dialog closes.
    Document_Lock lock;
    Settings.Save_To_Drawing();
    Job.Erase_Markers();
  }
  Paper_Display_Names.clear();
  Paper_Canonical_Names.clear();
  CGcUiDialog::OnCancel();
}

void Dlg_BPlot3::Release_Markers() {
  // Only a dialog still being edited holds markers; its OK or Cancel erased them.
  if (!::IsWindow(m_hWnd) || !::IsWindowVisible(m_hWnd)) return;
  Document_Lock lock;
  Job.Erase_Markers();
}

// Must be paired with End_Progress: until that call OK, filter, sort, statistics menu and closing
// stay blocked through Plotting and the disabled controls.
void Dlg_BPlot3::Begin_Progress(int lower, int upper) {
  Show_Control(*this, 488, true);
  Show_Control(*this, 934, true);
  for (int id : {962, 963, IDOK, IDCANCEL}) Show_Control(*this, id, false);
  // The loop pumps messages between sheets: nothing that changes the rows or the run may act meanwhile.
  for (int id : {1164, 961, 861, 958, 873, 874, 915, 916}) Enable_Control(*this, id, false);
  Plotting = true;
  // The bar advances one unit for each Step_Progress call, so a range of 0 to 12 is full after
  // twelve calls.
  Progress.SetRange(lower, upper);
  Progress.SetStep(1);
  Progress.SetPos(0);
}

// Pumped messages may run any handler, even one that destroys or replaces this dialog. The global
// pointer is therefore compared before any member is read.
void Dlg_BPlot3::Step_Progress() {
  Pump_Messages();
  if (G_Dlg_BPlot3 == this && ::IsWindow(m_hWnd)) Progress.StepIt();
}

void Dlg_BPlot3::End_Progress() {
  Plotting = false;
  Show_Control(*this, 488, false);
  Show_Control(*this, 934, false);
  for (int id : {962, 963, IDOK, IDCANCEL}) Show_Control(*this, id, true);
  for (int id : {1164, 961, 861, 958, 873, 874, 915}) Enable_Control(*this, id, true);
  Init_Columns_For_Mode();
}

// Does nothing unless an OK handed a plot over, and clearing the flag first makes a repeated call
// harmless. The base OnOK is called directly because this class's own would send the plot again.
void Dlg_BPlot3::Close_After_Plot() {
  if (Close_After == 0) return;
  Close_After = 0;
  Paper_Display_Names.clear();
  Paper_Canonical_Names.clear();
  CGcUiDialog::OnOK();
}

void Dlg_BPlot3::On_List_Right_Click(NMHDR*, LRESULT* result) {
  *result = 0;
  if (Plotting) return;
  Show_Statistics_Menu(*this, kMenu_Statistics);
}

// Adds up the copies for each paper and writes them to a spreadsheet. Names are grouped without
// regard to case: two frames on the same paper with 2 and 3 copies become one row of 5.
void Dlg_BPlot3::On_Paper_Statistics() {
  std::vector<CString> papers;
  std::vector<int> counts;
  for (const Plot_Drawing1* frame : Job.Selected) {
    std::size_t i = 0;
    while (i < papers.size() && papers[i].CompareNoCase(frame->Paper_Name) != 0) ++i;
    if (i == papers.size()) {
      papers.push_back(frame->Paper_Name);
      counts.push_back(0);
    }
    counts[i] += frame->Copies;
  }
  if (papers.empty()) {
    MessageBoxW(m_hWnd, L"无纸张可统计 !", L"纸张统计", MB_OK | MB_ICONINFORMATION);
    return;
  }
  // Done after the grouping, which works on the frames' stored names; two papers that share a
  // display name stay separate rows.
  for (CString& paper : papers) paper = Display_Paper_Name(paper);
  // A bubble sort by display name that swaps both vectors together, so counts[i] still belongs to
  // papers[i].
  for (std::size_t pass = 0; pass + 1 < papers.size(); ++pass)
    for (std::size_t i = 0; i + 1 < papers.size() - pass; ++i)
      if (papers[i + 1].Compare(papers[i]) < 0) {
        std::swap(papers[i], papers[i + 1]);
        std::swap(counts[i], counts[i + 1]);
      }

  Spreadsheet sheet;
  sheet.Owner = m_hWnd;
  if (!Spreadsheet_Start(sheet)) return;
  Spreadsheet_Name_Sheet(sheet, L"纸张统计");
  const int widths[] = {8, 20, 15, 15, 15};
  for (int column = 1; column <= 5; ++column) {
    Spreadsheet_Select(sheet, column, 1, -1, -1);
    Spreadsheet_Set_Column_Width(sheet, widths[column - 1]);
  }
  // Title across columns 1 to 5 of row 1; row 2 takes the heads and the data starts at row 3.
  Spreadsheet_Select(sheet, 1, 1, 5, 1);
  Spreadsheet_Merge(sheet);
  Spreadsheet_Set_Text(sheet, L"Kovrin批量打印---纸张统计");
  Spreadsheet_Border(sheet, 1, 3, 1);
  Spreadsheet_Set_Font(sheet, 1, 14, 0);
  Spreadsheet_Align(sheet, 1);
  Spreadsheet_Set_Row_Height(sheet, 30);
  Spreadsheet_Fill_Colour(sheet, kTitle_Fill);

  const wchar_t* const heads[] = {L"序 号", L"纸张规格", L"张 数", L"单 价", L"小 计"};
  for (int column = 1; column <= 5; ++column) {
    Bordered_Cell(sheet, column, 2);
    Spreadsheet_Set_Text(sheet, heads[column - 1]);
  }
  Spreadsheet_Select(sheet, 1, 2, 5, 2);
  Spreadsheet_Border(sheet, 1, 3, 1);
  Spreadsheet_Set_Font(sheet, 1, 11, 0);
  Spreadsheet_Align(sheet, 1);
  Spreadsheet_Set_Row_Height(sheet, 19);
  Spreadsheet_Fill_Colour(sheet, kHeader_Fill);

  // At least 1, since an empty list has returned above. With 4 papers the data fills rows 3 to 6,
  // last is 6 and the sum row is 7.
  const int n = static_cast<int>(papers.size());
  for (int i = 0; i < n; ++i) {
    const int r = 3 + i;
    Bordered_Cell(sheet, 1, r);
    Spreadsheet_Set_Number_Format(sheet, L"00");
    Spreadsheet_Set_Number(sheet, i + 1);
    Bordered_Cell(sheet, 2, r);
    Spreadsheet_Set_Text(sheet, papers[i]);
    Bordered_Cell(sheet, 3, r);
    Spreadsheet_Set_Number_Format(sheet, L"0");
    Spreadsheet_Set_Number(sheet, counts[i]);
    Bordered_Cell(sheet, 4, r);
    Spreadsheet_Set_Number_Format(sheet, L"0.00");
    Spreadsheet_Set_Number(sheet, kDefault_Price);
    Bordered_Cell(sheet, 5, r);
    Spreadsheet_Set_Number_Format(sheet, L"0.00");
    Spreadsheet_Set_Formula(sheet, Row_Text(L"=C%d*D%d", r));
  }
  const int last = 2 + n;
  Spreadsheet_Select(sheet, 1, 3, 5, last);
  Spreadsheet_Border(sheet, 1, 3, 1);
  Spreadsheet_Set_Font(sheet, 0, 11, 0);
  Spreadsheet_Align(sheet, 1);
  Spreadsheet_Set_Row_Height(sheet, 19);
  // Must follow the font set for the whole block, which would otherwise overwrite the red of the
  // price column.
  Spreadsheet_Select(sheet, 4, 3, 4, last);
  Spreadsheet_Set_Font(sheet, 0, 11, kRed);

  const int sum = last + 1;
  Bordered_Cell(sheet, 1, sum);
  Spreadsheet_Set_Text(sheet, L"汇 总 ");
  Spreadsheet_Align(sheet, 1);
  CString formula;
  Spreadsheet_Select(sheet, 3, sum, -1, -1);
  Spreadsheet_Set_Number_Format(sheet, L"0");
  // With 4 papers this is =SUM(C3:C6), the total of sheets; column E sums the subtotals the same
  // way.
  formula.Format(L"=SUM(C%d:C%d)", 3, last);
  Spreadsheet_Set_Formula(sheet, formula);
  Spreadsheet_Select(sheet, 5, sum, -1, -1);
  Spreadsheet_Set_Number_Format(sheet, L"0.00");
  formula.Format(L"=SUM(E%d:E%d)", 3, last);
  Spreadsheet_Set_Formula(sheet, formula);
  Spreadsheet_Select(sheet, 1, sum, 5, sum);
  Spreadsheet_Set_Font(sheet, 1, 11, 0);
  Spreadsheet_Fill_Colour(sheet, kSum_Fill);
  Spreadsheet_Border(sheet, 1, 3, 1);
  Spreadsheet_Align(sheet, 1);
  Spreadsheet_Set_Row_Height(sheet, 19);

  Spreadsheet_Activate_Sheet(sheet);
  Spreadsheet_Show(sheet);
}
