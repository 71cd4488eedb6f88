// The batch dialog to files: its window, the sheet list and the row operations.
#include "dialogs/dlg_bplot1.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/bplot_cfg.h"
#include "core/module_instance.h"
#include "core/text_helper.h"
#include "dialogs/batch_rows.h"
#include "dialogs/dlg_file_name.h"
#include "dialogs/output_options.h"
#include "dialogs/row_preview.h"
#include "foundations/document_lock.h"
#include "foundations/drawing_helper.h"
#include "foundations/modal_furniture.h"
#include "frames/plot_order.h"
#include "gcad/ed/editor.h"
#include "gcad/ed/sysvars.h"
#include "mfc/extension_module.h"
#include "plot/device_files.h"
#include "plot/one_sheet.h"

// Reset to null by the destructor of the dialog it points to.
Dlg_BPlot1* G_Dlg_BPlot1 = nullptr;

namespace {

// In the order of the list's column indices; OnInitDialog inserts exactly these eight.
const wchar_t* const kHeaders[] = {L"序 号",    L"预 览",    L"  文 件 名  ", L"删 除",
                                   L"纸张尺寸", L"打印比例", L"图面尺寸",     L"备 注"};

CString Row_Number(int row) {
  CString text;
  text.Format(L"%4d", row + 1);
  return text;
}

}  // namespace

// The smaller side picks the number of decimals for both, so that a small drawing still shows
// useful digits: 420.4 by 297 gives "420x297", 5.94 by 4.2 gives "5.9x4.2" and 0.42 by 0.297 gives
// "0.42x0.30". Below 0.01, zero included, four decimals are used.
CString Frame_Size_Text(double width, double height) {
  const double smaller = std::min(width, height);
  CString text;
  if (smaller >= 10)
    text.Format(L"%dx%d", static_cast<int>(width + 0.5), static_cast<int>(height + 0.5));
  else if (smaller >= 1)
    text.Format(L"%.1fx%.1f", width, height);
  else if (smaller >= 0.1)
    text.Format(L"%.2fx%.2f", width, height);
  else if (smaller >= 0.01)
    text.Format(L"%.3fx%.3f", width, height);
  else
    text.Format(L"%.4fx%.4f", width, height);
  return text;
}

// Either side can break a limit, and a side exactly on a limit passes. DWF output has no upper
// limit here but still gets the remark for a sheet that is too small. For other formats the remark
// for too large wins when both apply.
CString Paper_Remark(gcad_plot::Output_Type output_type, const MyPaper* paper) {
  if (paper == nullptr || output_type == gcad_plot::Output_Type::Dwg) return CString();
  const bool too_large = paper->Long_Side > kLargest_Paper || paper->Short_Side > kLargest_Paper;
  const bool too_small = paper->Long_Side < kSmallest_Paper || paper->Short_Side < kSmallest_Paper;
  if (too_large && output_type != gcad_plot::Output_Type::Dwf) return L"提示：纸张尺寸过大";
  if (too_small) return L"提示：纸张尺寸过小";
  return CString();
}

Dlg_BPlot1::Dlg_BPlot1() : Batch_Output_Dialog(kTemplate, {863, 864, 915, 721, {876, 880}}) {}

Dlg_BPlot1::~Dlg_BPlot1() {
  // Destroying another instance must not clear a pointer to one that is still alive.
  if (G_Dlg_BPlot1 == this) G_Dlg_BPlot1 = nullptr;
}

BEGIN_MESSAGE_MAP(Dlg_BPlot1, Batch_Output_Dialog)
ON_BN_CLICKED(876, &Dlg_BPlot1::On_Naming_Sort)
ON_BN_CLICKED(880, &Dlg_BPlot1::On_Scale_Filter)
ON_CBN_SELCHANGE(863, &Dlg_BPlot1::On_Output_Format_Change)
ON_CBN_SELCHANGE(864, &Dlg_BPlot1::On_Margin_Change)
ON_CBN_KILLFOCUS(864, &Dlg_BPlot1::On_Margin_Kill_Focus)
ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL Dlg_BPlot1::OnInitDialog() {
  Batch_Output_Dialog::OnInitDialog();
  Check_Places_At_Start.Merge = Control_Rect(*this, 903);
  Check_Places_At_Start.Signatures = Control_Rect(*this, 915);
  Check_Places_At_Start.Below = Control_Rect(*this, IDCANCEL);
  // The list keeps a pointer to this dialog's own job, so it sees every change to the frames
  // without being told.
  List.Source_Job = &Job;
  // The width of 1 is a placeholder; Fill_List sizes the columns once they hold text.
  for (int column = 0; column < 8; ++column) List.InsertColumn(column, kHeaders[column], LVCFMT_CENTER, 1);
  UpdateData(FALSE);
  Fill_Margin_Combo();
  return TRUE;
}

// DWG output has no preview, paper or scale to act on, so those columns turn grey and lose their
// hover. Click_Cell and Column_Acts make the same distinction, and the three have to be changed
// together.
void Dlg_BPlot1::Set_Column_Sets() {
  if (Settings.Output_Type == gcad_plot::Output_Type::Dwg) {
    List.Hover_Columns = {kFileName, kRemove};
    List.Group_Hover_Columns = {kRemove};
    List.Grey_Columns = {kPreview, kPaper, kScale, kRemark};
  } else {
    List.Hover_Columns = {kPreview, kFileName, kRemove, kPaper, kScale};
    List.Group_Hover_Columns = {kRemove, kPaper, kScale};
    List.Grey_Columns.clear();
  }
}

CString Dlg_BPlot1::Size_Text(const Plot_Drawing1& frame) const { return Frame_Size_Text(frame.Width, frame.Height); }

void Dlg_BPlot1::Fill_List(bool reorder) {
  List.DeleteAllItems();
  // Marks refer to rows by position and would land on the wrong cells after a refill.
  List.Mark_Rows.clear();
  List.Mark_Columns.clear();
  Set_Column_Sets();
  if (reorder) Order_And_Number_Frames(Job, Settings.Order_Pattern);
  {
    // Setting a marker changes the drawing, so the document is locked for the loop and released
    // before the papers are worked out.
    Document_Lock lock;
    for (int row = 0; row < Row_Count(); ++row) {
      const Plot_Drawing1& frame = *Job.Selected[row];
      frame.Set_Marker(row + 1, -1);
      List.InsertItem(row, Row_Number(row));
      List.SetItemText(row, kPreview, L"EYE");
      List.SetItemText(row, kRemove, L"DEL");
      List.SetItemText(row, kSize, Size_Text(frame));
    }
  }
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(Row_Count() > 0);
  // The loop leaves the paper, scale, remark and file name cells empty, and these calls supply
  // them. Column sizing goes last so that it measures the finished texts.
  Recompute_Papers(true);
  Make_File_Names();
  Auto_Size_Columns(List, this);
}

// The row is the one clicked; rows is the group passed on to removal, paper and scale, while
// preview and renaming take the clicked row alone.
void Dlg_BPlot1::Click_Cell(int row, int column, const std::vector<int>& rows) {
  const bool dwg = Settings.Output_Type == gcad_plot::Output_Type::Dwg;
  switch (column) {
    case kPreview:
      if (!dwg) Preview_Row(row);
      break;
    case kFileName:
      Rename_Row(row);
      break;
    case kRemove:
      Remove_Rows(row, true, rows);
      break;
    case kPaper:
      if (!dwg) Unify_Paper(row, rows);
      break;
    case kScale:
      if (!dwg) Unify_Scale(row, rows);
      break;
    default:
      break;
  }
}

bool Dlg_BPlot1::Column_Acts(int column) const {
  return Settings.Output_Type != gcad_plot::Output_Type::Dwg && (column == kPaper || column == kScale);
}

// Relies on Column_Acts having let through just paper and scale, since any column but paper is
// treated as scale. Row 0 stands in for a clicked row.
void Dlg_BPlot1::Click_Column(int column, const std::vector<int>& rows) {
  if (column == kPaper)
    Unify_Paper(0, rows);
  else
    Unify_Scale(0, rows);
}

void Dlg_BPlot1::Mark_Duplicate_Names() {
  std::vector<CString> names;
  // Names are read from the list's cells, not from the frames, so a new name has to be in its cell
  // before this runs.
  for (int row = 0; row < List.GetItemCount(); ++row) names.push_back(List.GetItemText(row, kFileName));
  Equal_Names.Mark(List, names);
}

void Dlg_BPlot1::Rename_Row(int row) {
  if (row < 0 || row >= Row_Count()) return;
  Plot_Drawing1& frame = *Job.Selected[row];
  Plugin_Resource_Scope resources;
  Dlg_FileName dialog(this);
  dialog.File_Name = frame.File_Name;
  if (dialog.DoModal() != IDOK) return;
  CString name = dialog.File_Name;
  Clean_File_Name(name, true);
  frame.File_Name = name;
  List.SetItemText(row, kFileName, name);
  Mark_Duplicate_Names();
  Auto_Size_Column(List, kFileName, this);
}

// The rows come by value because they are moved on to Remove_Job_Rows. A negative result from it
// means there is nothing to update.
void Dlg_BPlot1::Remove_Rows(int row, bool erase_markers, std::vector<int> rows) {
  UpdateData(TRUE);
  const int first = Remove_Job_Rows(Job, List, row, std::move(rows), erase_markers);
  if (first < 0) return;

  Document_Lock lock;
  const Frame_Refs before = Job.Selected;
  Order_And_Number_Frames(Job, Settings.Order_Pattern);
  // If ordering moved a frame, every row may be out of date and the list is refilled, without
  // ordering again. Otherwise just the rows from the first removed one need new numbers: with the
  // third of six gone, indices 2 to 4 become numbers 3 to 5.
  if (Job.Selected != before || Row_Count() < 2) {
    Fill_List(false);
  } else {
    for (int r = first; r < Row_Count(); ++r) {
      Job.Selected[r]->Set_Marker(r + 1, -1);
      List.SetItemText(r, kNumber, Row_Number(r));
    }
    Make_File_Names();
    Auto_Size_Column(List, kFileName, this);
    List.Invalidate();
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(Row_Count() > 0);
  }
  G_Drawing_Helper.Regen();
}

void Dlg_BPlot1::Preview_Row(int row) {
  UpdateData(TRUE);
  Row_Preview_Options options;
  options.Dialog_Kind = 1;
  options.Output_Type = Settings.Output_Type;
  options.Style_Index = Style_Index - 1;
  options.Signatures = Plot_Signatures;
  // Packed as a COLORREF with red lowest: 255, 128, 0 gives 255 + 128 * 256 = 33023.
  options.Background = Settings.Background_Red + Settings.Background_Green * 256 + Settings.Background_Blue * 65536;
  Preview_Rows(*this, row, options, Job.Papers, Job.Selected);
}

void Dlg_BPlot1::Select_Rows(const std::vector<int>& rows) {
  // Adds to the selection; rows already selected stay so.
  for (int row : rows) List.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
}
