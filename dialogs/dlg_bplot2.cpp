// The frame-type batch dialog: its window, the sheet list with its clicks, row removal and the closing.
#include "dialogs/dlg_bplot2.h"

#include <algorithm>
#include <utility>

#include "core/bplot_cfg.h"
#include "dialogs/batch_rows.h"
#include "dialogs/paper_at_scale.h"
#include "foundations/document_lock.h"
#include "foundations/drawing_helper.h"
#include "frames/frame_filters.h"
#include "frames/frame_order2.h"
#include "frames/tk_definitions.h"
#include "mfc/extension_module.h"
#include "plot/job_papers.h"
#include "plot/page_setup.h"

// Keeps the sheet list in step with Job.Frames, where row i shows frame i. Fill_List orders the
// frames, writes their markers and texts, and then adds papers, file names and checks; Remove_Rows
// renumbers what is left and repeats the checks. Click_Cell and Click_Column pass clicks on to the
// editing methods, and DWG output shuts off preview, paper and scale. The global pointer is
// cleared by the destructor if it still points to the dialog being destroyed.
Dlg_BPlot2* G_Dlg_BPlot2 = nullptr;

namespace {

constexpr int kCatalogue = 900;

// Indexed by column number in OnInitDialog, so the order must match the column constants and there
// must be kColumnCount entries.
const wchar_t* const kHeaders[] = {L"序 号",    L"预 览", L"  文 件 名  ", L"删 除", L"纸 张",
                                   L"打印比例", L"图 号", L"版 次",        L"日 期", L"备 注"};

// Rows count from 0 but are shown from 1, padded to four places: row 0 gives "   1".
CString Row_Number(int row) {
  CString text;
  text.Format(L"%4d", row + 1);
  return text;
}

}  // namespace

Dlg_BPlot2::Dlg_BPlot2() : Batch_Output_Dialog(kTemplate, {866, 867, 863, 722, {899, kCatalogue}}) {
  // DWG extracts are kept as blocks unless the user says otherwise; no style and margin until filled.
  Save_As_Block = 1;
  Style_Index = -1;
  Margin_Index = 0;
}

Dlg_BPlot2::~Dlg_BPlot2() {
  // If another dialog has taken the pointer by now, it is left alone.
  if (G_Dlg_BPlot2 == this) G_Dlg_BPlot2 = nullptr;
}

BEGIN_MESSAGE_MAP(Dlg_BPlot2, Batch_Output_Dialog)
ON_BN_CLICKED(899, &Dlg_BPlot2::On_Numbering_Sort)
ON_COMMAND(32797, &Dlg_BPlot2::On_Export_File_List)
ON_COMMAND(32798, &Dlg_BPlot2::On_Export_Catalogue)
ON_BN_CLICKED(kCatalogue, &Dlg_BPlot2::On_Make_Catalogue)
ON_CBN_SELCHANGE(866, &Dlg_BPlot2::On_Output_Format_Change)
ON_CBN_SELCHANGE(867, &Dlg_BPlot2::On_Margin_Change)
ON_CBN_KILLFOCUS(867, &Dlg_BPlot2::On_Margin_Kill_Focus)
ON_WM_PAINT()
END_MESSAGE_MAP()

void Dlg_BPlot2::DoDataExchange(CDataExchange* dx) {
  Batch_Output_Dialog::DoDataExchange(dx);
  DDX_Check(dx, 864, Plot_Stamps);
}

BOOL Dlg_BPlot2::OnInitDialog() {
  Batch_Output_Dialog::OnInitDialog();
  // The places are recorded at the start, before a change of output type can move the checks.
  Check_Places_At_Start.Swatch = Control_Rect(*this, 399);
  Check_Places_At_Start.Merge = Control_Rect(*this, 903);
  Check_Places_At_Start.Signatures = Control_Rect(*this, 863);
  Check_Places_At_Start.Stamps = Control_Rect(*this, 864);
  // The list holds the address of the job's own vector, so it sees later changes without being
  // told.
  List.Source_Frames2 = &Job.Frames;
  for (int column = 0; column < kColumnCount; ++column)
    List.InsertColumn(column, kHeaders[column], column == kFileName ? LVCFMT_LEFT : LVCFMT_CENTER, 1);
  Plot_Stamps = Settings.Plot_Stamps;
  // The base class has already filled the controls, before Plot_Stamps was read from the settings;
  // without this second transfer the check would show the old value.
  UpdateData(FALSE);
  Fill_Margin_Combo();
  return TRUE;
}

// These sets must agree with Click_Cell and Column_Acts, or a cell would light up without acting.
// The file name is left out of the group set because it is edited one row at a time.
void Dlg_BPlot2::Set_Column_Sets() {
  if (Settings.Output_Type == gcad_plot::Output_Type::Dwg) {
    List.Hover_Columns = {kFileName, kRemove, kDrawingNumber, kRevision, kDate};
    List.Group_Hover_Columns = {kRemove, kDrawingNumber, kRevision, kDate};
    List.Grey_Columns = {kPreview, kPaper, kScale, kRemark};
  } else {
    List.Hover_Columns = {kPreview, kFileName, kRemove, kPaper, kScale, kDrawingNumber, kRevision, kDate};
    List.Group_Hover_Columns = {kRemove, kPaper, kScale, kDrawingNumber, kRevision, kDate};
    List.Grey_Columns.clear();
  }
}

void Dlg_BPlot2::Set_Ok_And_Catalogue() {
  for (int id : {IDOK, kCatalogue})
    if (CWnd* button = GetDlgItem(id)) button->EnableWindow(Row_Count() > 0);
}

void Dlg_BPlot2::Fill_List() {
  // Ordering comes first, because the row numbers and the drawing markers both follow a frame's
  // position.
  Order_Frames2(Job.Frames, Settings.Order_Mode != 0, Settings.Order_Pattern);
  List.DeleteAllItems();
  // The marks refer to rows by index and would land on the wrong sheets after a refill.
  List.Mark_Rows.clear();
  List.Mark_Columns.clear();
  Set_Column_Sets();
  {
    Document_Lock lock;
    for (int row = 0; row < Row_Count(); ++row) {
      const Plot_Drawing2& frame = *Job.Frames[static_cast<std::size_t>(row)];
      // The marker carries the same number as the row, so a sheet can be found in the drawing from
      // the list.
      frame.Set_Marker(row + 1, -1);
      List.InsertItem(row, Row_Number(row));
      List.SetItemText(row, kPreview, L"EYE");
      List.SetItemText(row, kRemove, L"DEL");
      List.SetItemText(row, kDrawingNumber, frame.Texts[0]);
      List.SetItemText(row, kRevision, frame.Texts[1]);
      List.SetItemText(row, kDate, frame.Texts[3]);
    }
  }
  Set_Ok_And_Catalogue();
  Recompute_Papers(true);
  Make_File_Names();
  Mark_Duplicate_Drawing_Numbers();
  Check_Titles();
  // Widths are set last, when the columns have their texts; OnInitDialog created them one pixel
  // wide.
  Auto_Size_Columns(List, this);
}

// The stored name keeps its "[++}" token; only the copy for display gets the title separator and
// two leading blanks. Text read back from this cell is therefore not the file name.
void Dlg_BPlot2::Show_File_Name(int row) {
  if (row < 0 || row >= Row_Count()) return;
  CString shown = Job.Frames[static_cast<std::size_t>(row)]->File_Name;
  shown.Replace(L"[++}", G_TK_Library.Title_Separator);
  List.SetItemText(row, kFileName, L"  " + shown);
}

void Dlg_BPlot2::Show_Row_Texts(int row) {
  if (row < 0 || row >= Row_Count()) return;
  const Plot_Drawing2& frame = *Job.Frames[static_cast<std::size_t>(row)];
  Show_File_Name(row);
  Show_Row_Paper(row);
  List.SetItemText(row, kDrawingNumber, frame.Texts[0]);
  List.SetItemText(row, kRevision, frame.Texts[1]);
  List.SetItemText(row, kDate, frame.Texts[3]);
}

// Papers.

void Dlg_BPlot2::Recompute_Papers(bool reassign) {
  Assign_Papers(Job, reassign);
  for (int row = 0; row < Row_Count(); ++row) Show_Row_Paper(row);
  Auto_Size_Column(List, kPaper, this);
  Auto_Size_Column(List, kScale, this);
}

void Dlg_BPlot2::Show_Row_Paper(int row) {
  if (row < 0 || row >= Row_Count()) return;
  Plot_Drawing2& frame = *Job.Frames[static_cast<std::size_t>(row)];
  const MyPaper paper = Row_Paper(Job, frame);
  // Showing the row also stores the fitted scale in the frame, so this must run after a change of
  // paper.
  frame.Scale = Fitted_Scale(frame, paper);
  List.SetItemText(row, kPaper, Format_Paper_Text(paper, true, frame.Upright));
  List.SetItemText(row, kScale, Scale_Text(frame.Scale));
}

// Clicks.

void Dlg_BPlot2::Click_Cell(int row, int column, const std::vector<int>& rows) {
  const bool dwg = Settings.Output_Type == gcad_plot::Output_Type::Dwg;
  switch (column) {
    case kPreview:
      if (!dwg) Preview_Row(row);
      break;
    case kFileName:
      Edit_File_Name(row);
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
    case kDrawingNumber:
      // One cell is edited by hand, while two or more are renumbered as a series.
      if (rows.size() < 2)
        Edit_Drawing_Number(row);
      else
        Renumber_Drawing_Numbers(rows);
      break;
    case kRevision:
      Edit_Revision(row, rows);
      break;
    case kDate:
      Edit_Date(row, rows);
      break;
    default:
      break;
  }
}

// For types other than DWG the test is a range, which relies on paper, scale, drawing number and
// revision being neighbouring columns.
bool Dlg_BPlot2::Column_Acts(int column) const {
  const bool dwg = Settings.Output_Type == gcad_plot::Output_Type::Dwg;
  return column == kDate ||
         (dwg ? column == kDrawingNumber || column == kRevision : column >= kPaper && column <= kRevision);
}

// A header click has no row of its own, so row 0 stands in as the reference. Output type is not
// tested here and any other column is taken as the date, so the column must have passed
// Column_Acts.
void Dlg_BPlot2::Click_Column(int column, const std::vector<int>& rows) {
  Set_Rows_State(rows, LVIS_SELECTED, LVIS_SELECTED);
  switch (column) {
    case kPaper:
      Unify_Paper(0, rows);
      break;
    case kScale:
      Unify_Scale(0, rows);
      break;
    case kDrawingNumber:
      Renumber_Drawing_Numbers(rows);
      break;
    case kRevision:
      Edit_Revision(0, rows);
      break;
    default:
      Edit_Date(0, rows);
      break;
  }
}

// Rows.

void Dlg_BPlot2::Remove_Rows(int row, bool erase_markers, std::vector<int> rows) {
  UpdateData(TRUE);
  const int first = Remove_Job_Rows(Job, List, row, std::move(rows), erase_markers);
  // A negative result means that nothing was removed.
  if (first < 0) return;
  {
    Document_Lock lock;
    // Rows above the first removed one keep their numbers. If first is 2 and six rows remain, rows
    // 2 to 5 are renumbered 3 to 6.
    for (int r = first; r < Row_Count(); ++r) {
      Job.Frames[static_cast<std::size_t>(r)]->Set_Marker(r + 1, -1);
      List.SetItemText(r, kNumber, Row_Number(r));
    }
    G_Drawing_Helper.Regen();
  }
  // Names that contain a number must be made again, since the rows have moved up. Otherwise the
  // names stand, but a removed row may have been one half of a duplicate pair.
  if (G_TK_Library.Numbering_Setting.Insert_Number != 0)
    Make_File_Names();
  else
    Mark_Duplicate_Names();
  Auto_Size_Column(List, kFileName, this);
  Mark_Duplicate_Drawing_Numbers();
  Auto_Size_Column(List, kDrawingNumber, this);
  Check_Titles();
  Auto_Size_Column(List, kRemark, this);
  List.Invalidate();
  // Removing the last row turns off OK and the catalogue button.
  Set_Ok_And_Catalogue();
}

// The numbers are collected in row order, so an index in the vector is also the row to mark.
void Dlg_BPlot2::Mark_Duplicate_Drawing_Numbers() {
  std::vector<CString> numbers;
  for (const auto& frame : Job.Frames) numbers.push_back(frame->Texts[0]);
  Equal_Numbers.Mark(List, numbers);
}

// Compares the stored names, not the cell texts with their separator and blanks.
void Dlg_BPlot2::Mark_Duplicate_Names() {
  std::vector<CString> names;
  for (const auto& frame : Job.Frames) names.push_back(frame->File_Name);
  Equal_Names.Mark(List, names);
}
