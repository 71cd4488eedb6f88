// The batch dialog to paper: its window, the printer and its papers, the sheet list and the row operations.
#include "dialogs/dlg_bplot3.h"

#include <algorithm>
#include <utility>

#include "core/bplot_cfg.h"
#include "core/module_instance.h"
#include "dialogs/batch_rows.h"
#include "dialogs/dlg_bplot1.h"
#include "dialogs/output_options.h"
#include "foundations/document_lock.h"
#include "foundations/drawing_helper.h"
#include "foundations/option_picker.h"
#include "frames/plot_order.h"
#include "mfc/extension_module.h"
#include "plot/one_sheet.h"
#include "plot/page_setup.h"
#include "plot/preview_state.h"

// Runs the batch dialog that prints sheets or writes them as PLT files. Fill_Printer_Combo settles
// the device and reads its papers, Refresh_Copies_And_Papers gives the frames one of them, and
// Fill_List shows the frames as numbered rows. Clicks on cells and column heads lead to methods
// that change the frame and its cell together. Row n of the list stands for Job.Selected[n], so
// removing and ordering must keep the two alike. Frames store a paper's canonical name while cells
// show its display name, translated through two parallel lists.
Dlg_BPlot3* G_Dlg_BPlot3 = nullptr;

namespace {

constexpr int kIconSize = 32;  // the icon size of every owner-drawn button of the plug-in
// Bounds both the choices of the copies picker and the copies restored from the drawing.
constexpr int kMost_Copies = 20;

// OnInitDialog inserts column i with entry i, so the order must match the column constants.
const wchar_t* const kHeaders[] = {L"序 号",   L" 预 览 ",    L" 打印份数 ", L" 删 除 ",
                                   L" 纸 张 ", L" 图面尺寸 ", L" 备 注 "};

CString Row_Number(int row) {
  CString text;
  // Rows count from 0 and the shown numbers from 1; row 0 gives a 1 padded with blanks to four
  // characters.
  text.Format(L"%4d", row + 1);
  return text;
}

CString Copies_Text(int copies) {
  CString text;
  text.Format(L"%d", copies);
  return text;
}

// The first match or -1. Callers use the index in the parallel list of paper names as well, so it
// must not be used unchecked.
int Find_No_Case(const std::vector<CString>& names, const CString& name) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i].CompareNoCase(name) == 0) return static_cast<int>(i);
  return -1;
}

}  // namespace

Dlg_BPlot3::Dlg_BPlot3() : Batch_List_Dialog(kTemplate, nullptr) {}

Dlg_BPlot3::~Dlg_BPlot3() {
  // Cleared only if it points here, so that destroying another instance does not lose the open
  // dialog.
  if (G_Dlg_BPlot3 == this) G_Dlg_BPlot3 = nullptr;
}

BEGIN_MESSAGE_MAP(Dlg_BPlot3, Batch_List_Dialog)
ON_NOTIFY(NM_RCLICK, 1164, &Dlg_BPlot3::On_List_Right_Click)
ON_COMMAND(32786, &Dlg_BPlot3::On_Paper_Statistics)
ON_BN_CLICKED(934, &Dlg_BPlot3::On_Abort)
ON_BN_CLICKED(958, &Dlg_BPlot3::On_Edit_Plot_Style)
ON_BN_CLICKED(962, &Dlg_BPlot3::On_Filter)
ON_BN_CLICKED(963, &Dlg_BPlot3::On_Sort)
ON_BN_CLICKED(873, &Dlg_BPlot3::On_Print_To_Paper)
ON_BN_CLICKED(874, &Dlg_BPlot3::On_Output_Plt)
ON_CBN_SELCHANGE(861, &Dlg_BPlot3::On_Plot_Style_Change)
ON_CBN_DROPDOWN(861, &Dlg_BPlot3::On_Plot_Style_Dropdown)
ON_CBN_SELCHANGE(961, &Dlg_BPlot3::On_Printer_Change)
ON_WM_MOUSEMOVE()
ON_MESSAGE(0x7101, &Dlg_BPlot3::On_Ping_Message)
END_MESSAGE_MAP()

void Dlg_BPlot3::DoDataExchange(CDataExchange* dx) {
  CGcUiDialog::DoDataExchange(dx);
  DDX_Control(dx, 1164, List);
  DDX_Control(dx, 488, Progress);
  DDX_Control(dx, 961, Printer_Combo);
  DDX_Control(dx, 861, Style_Combo);
  DDX_CBIndex(dx, 961, Printer_Index);
  DDX_CBIndex(dx, 861, Style_Index);
  // 873 heads the radio group: 0 prints to paper, 1 writes PLT files.
  DDX_Radio(dx, 873, Output_Mode);
  DDX_Check(dx, 640, Auto_Rotate);
  DDX_Check(dx, 916, Collate);
  DDX_Check(dx, 915, Plot_Signatures);
}

BOOL Dlg_BPlot3::OnInitDialog() {
  // Must come first: it runs DoDataExchange, which attaches the list, the progress bar and the
  // combos used below.
  CGcUiDialog::OnInitDialog();
  Icon.Apply(*this);
  Ok_Button.SubclassDlgItem(IDOK, this);
  Cancel_Button.SubclassDlgItem(IDCANCEL, this);
  Sort_Button.SubclassDlgItem(963, this);
  Filter_Button.SubclassDlgItem(962, this);
  Abort_Button.SubclassDlgItem(934, this);
  Style_Button.SubclassDlgItem(958, this);
  Ok_Button.Set_Icons(295, 296, kIconSize);
  Cancel_Button.Set_Icons(298, 297, kIconSize);
  for (Pic_Button* button : {&Sort_Button, &Filter_Button, &Abort_Button}) button->Set_Icons(212, 210, kIconSize);
  Style_Button.Set_Icons(667, 666, kIconSize);
  for (Hover_Button* button : std::initializer_list<Hover_Button*>{&Ok_Button, &Cancel_Button, &Sort_Button,
                                                                   &Filter_Button, &Abort_Button, &Style_Button})
    button->Set_Cursor(709);
  for (Pic_Button* button : {&Ok_Button, &Cancel_Button, &Sort_Button, &Filter_Button, &Abort_Button})
    button->Set_Hover_Text_Colour(RGB(255, 0, 0), 0);
  Progress.Set_Text_Font(this, IDOK);

  List.Source_Job = &Job;
  List.SetExtendedStyle(List.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  for (int column = 0; column < 7; ++column) List.InsertColumn(column, kHeaders[column], LVCFMT_CENTER, 1);

  // The settings still hold their defaults here: collate therefore opens ticked whatever the drawing stored.
  Device_Name = Settings.Printer_Device;
  Plot_Signatures = Settings.Plot_Signatures;
  Output_Mode = Settings.Plot_To_File != 0 ? 1 : 0;
  Auto_Rotate = Settings.Auto_Rotate;
  Collate = Settings.Collate;
  UpdateData(FALSE);
  return TRUE;
}

// Has to be called after whatever changes the number of rows or the printer, as filling the
// printers, filling the list and removing rows do.
void Dlg_BPlot3::Enable_Ok() {
  // No printer, no plot: nothing could be sent or written.
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(Row_Count() > 0 && !Device_Name.IsEmpty());
}

CString Dlg_BPlot3::Display_Paper_Name(const CString& canonical) const {
  const int i = Find_No_Case(Paper_Canonical_Names, canonical);
  // The second check covers a device that reports fewer display names than canonical ones.
  return i < 0 || i >= static_cast<int>(Paper_Display_Names.size()) ? CString() : Paper_Display_Names[i];
}

CString Dlg_BPlot3::Canonical_Paper_Name(const CString& display) const {
  const int i = Find_No_Case(Paper_Display_Names, display);
  return i < 0 || i >= static_cast<int>(Paper_Canonical_Names.size()) ? CString() : Paper_Canonical_Names[i];
}

// With refill the combo is rebuilt and a printer selected anew; without it the user's selection
// stands and only the papers are read again. Both ways reset the paper of every frame, so stored
// papers must be restored after this call, not before.
void Dlg_BPlot3::Fill_Printer_Combo(bool refill) {
  Document_Lock lock;
  Page_Setup setup;
  std::vector<CString> printers;
  setup.List_Paper_Printers(printers);
  if (refill) {
    Printer_Combo.ResetContent();
    for (const CString& printer : printers) Printer_Combo.AddString(printer);
    // The wanted device comes first, then the one the page setup has, then the first in the list;
    // without printers the index stays -1 and the device name becomes empty.
    Printer_Index = Find_No_Case(printers, Device_Name);
    if (Printer_Index < 0) Printer_Index = Find_No_Case(printers, setup.Device());
    if (Printer_Index < 0 && !printers.empty()) Printer_Index = 0;
    UpdateData(FALSE);
  }
  // The combo's index is used in the list just read, so the combo must keep the printers in the
  // order they were added.
  Device_Name =
      Printer_Index >= 0 && Printer_Index < static_cast<int>(printers.size()) ? printers[Printer_Index] : CString();
  // Emptied first: if the device cannot be set, both lists stay empty and Unify_Paper offers
  // nothing.
  Paper_Display_Names.clear();
  Paper_Canonical_Names.clear();
  if (!Device_Name.IsEmpty() && setup.Set_Device(Device_Name)) {
    Paper_Display_Names = setup.Locale_Media();
    Paper_Canonical_Names = setup.Canonical_Media();
  }
  Refresh_Copies_And_Papers(true);
  Enable_Ok();
}

// With reset, the frames get the paper remembered for this printer if the printer offers it,
// otherwise its first paper, or an empty name if it has none. Without reset, the frames keep their
// papers and only the cells are refreshed.
void Dlg_BPlot3::Refresh_Copies_And_Papers(bool reset) {
  if (reset) {
    CString paper = G_BPlot_Cfg.Lookup_Pair(Device_Name);
    if (paper.IsEmpty() || Find_No_Case(Paper_Canonical_Names, paper) < 0)
      paper = Paper_Canonical_Names.empty() ? CString() : Paper_Canonical_Names.front();
    for (const auto& frame : Job.Frames) frame->Paper_Name = paper;
  }
  // The list may hold fewer rows than the job, so the smaller count is the bound.
  for (int row = 0; row < std::min(Row_Count(), List.GetItemCount()); ++row) Show_Row(row);
  Auto_Size_Column(List, kCopies, this);
  Auto_Size_Column(List, kPaper, this);
}

void Dlg_BPlot3::Show_Row(int row) {
  const Plot_Drawing1& frame = *Job.Selected[row];
  List.SetItemText(row, kCopies, Copies_Text(frame.Copies));
  List.SetItemText(row, kPaper, Display_Paper_Name(frame.Paper_Name));
  List.SetItemText(row, kSize, Frame_Size_Text(frame.Width, frame.Height));
}

void Dlg_BPlot3::Init_Plot_Style() {
  // The combo's index is one above the style index, which the filling may change; it is shifted
  // down for the call and up again after it.
  int index = Style_Index - 1;
  Fill_Plot_Style_Combo(Style_Combo, index);
  Style_Index = index + 1;
  UpdateData(FALSE);
}

// Rebuilds the rows from Job.Selected. Callers that have just ordered the frames pass false, as
// Remove_Rows does.
void Dlg_BPlot3::Fill_List(bool reorder) {
  List.DeleteAllItems();
  // Marks are kept by position and would otherwise stay on rows that now show other frames.
  List.Mark_Rows.clear();
  List.Mark_Columns.clear();
  if (reorder) Order_And_Number_Frames(Job, Settings.Order_Pattern);
  {
    Document_Lock lock;
    for (int row = 0; row < Row_Count(); ++row) {
      const Plot_Drawing1& frame = *Job.Selected[row];
      frame.Set_Marker(row + 1, -1);
      List.InsertItem(row, Row_Number(row));
      List.SetItemText(row, kPreview, L"EYE");
      List.SetItemText(row, kRemove, L"DEL");
      List.SetItemText(row, kSize, Frame_Size_Text(frame.Width, frame.Height));
    }
  }
  Enable_Ok();
  // False keeps the papers chosen so far; true would replace them with the printer's starting
  // paper.
  Refresh_Copies_And_Papers(false);
  Auto_Size_Columns(List, this);
}

// For PLT the copies column turns grey and leaves the hover sets; Unify_Copies refuses that mode
// as well. Output_Mode must be up to date before the call.
void Dlg_BPlot3::Init_Columns_For_Mode() {
  const bool plt = Output_Mode == 1;
  if (plt) {
    List.Hover_Columns = {kPreview, kRemove, kPaper};
    List.Group_Hover_Columns = {kRemove, kPaper};
    List.Grey_Columns = {kCopies};
  } else {
    List.Hover_Columns = {kPreview, kCopies, kRemove, kPaper};
    List.Group_Hover_Columns = {kCopies, kRemove, kPaper};
    List.Grey_Columns.clear();
  }
  // Copies are not collated into PLT files: one file per sheet.
  if (CWnd* collate = GetDlgItem(916)) collate->EnableWindow(!plt && !Plotting);
  List.Invalidate();
}

// Needs the rows and the printer's papers in place: the stored papers are looked up among them. A
// frame without an entry keeps its copies and paper.
void Dlg_BPlot3::Restore_Frame_Copies() {
  if (!Read_Paper_Infor(Stored_Papers)) return;
  for (int row = 0; row < Row_Count(); ++row) {
    Plot_Drawing1& frame = *Job.Selected[row];
    const int entry = Stored_Papers.Find_Entry(frame);
    if (entry < 0) continue;
    // The record may come from a damaged or foreign drawing: copies stay within what the dialog offers.
    frame.Copies = std::clamp(Stored_Papers.Copies[entry], 1, kMost_Copies);
    // A stored paper that this printer lacks is passed over. A match is taken from the printer's
    // own list, because the search ignores case and the spelling may differ.
    const CString& paper = Stored_Papers.Paper_Names[entry];
    if (!Display_Paper_Name(paper).IsEmpty())
      frame.Paper_Name = Paper_Canonical_Names[Find_No_Case(Paper_Canonical_Names, paper)];
    Show_Row(row);
  }
  Auto_Size_Column(List, kCopies, this);
  Auto_Size_Column(List, kPaper, this);
}

void Dlg_BPlot3::Store_Frame_Copies() { Write_Paper_Infor(Stored_Papers); }

void Dlg_BPlot3::Select_Rows(const std::vector<int>& rows) {
  for (int row : rows) List.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
}

int Dlg_BPlot3::Text_Width(const CString& text) {
  CClientDC dc(this);
  // A new device context starts with the system font, so the dialog's font must be selected for a
  // true width. The old font goes back before the context is released.
  CFont* old = dc.SelectObject(GetFont());
  const int width = dc.GetTextExtent(text).cx;
  if (old != nullptr) dc.SelectObject(old);
  return width;
}

// The clicked row gives the picker its starting value, and the choice goes to all valid rows of
// the selection.
void Dlg_BPlot3::Unify_Copies(int row, const std::vector<int>& rows) {
  if (Output_Mode == 1 || row < 0 || row >= Row_Count()) return;
  if (rows.size() > 1) Select_Rows(rows);
  Plugin_Resource_Scope resources;
  Dlg_Options picker(this);
  picker.Title = rows.size() > 1 && static_cast<int>(rows.size()) == Row_Count() ? L"统一设置打印份数" : L"打 印 份 数";
  picker.Extra_Columns = 1;
  picker.Width = 160;
  for (int copies = 1; copies <= kMost_Copies; ++copies) picker.Items.Add(Copies_Text(copies));
  // Item 0 stands for one copy: 3 copies open at index 2, and index 2 comes back as 3.
  picker.Current = Job.Selected[row]->Copies - 1;
  if (picker.DoModal() != IDOK || picker.Current < 0 || picker.Current >= kMost_Copies) return;
  for (int r : rows) {
    if (r < 0 || r >= Row_Count()) continue;
    Job.Selected[r]->Copies = picker.Current + 1;
    List.SetItemText(r, kCopies, Copies_Text(picker.Current + 1));
  }
}

void Dlg_BPlot3::Unify_Paper(int row, const std::vector<int>& rows) {
  if (row < 0 || row >= Row_Count() || Paper_Display_Names.empty()) return;
  if (rows.size() > 1) Select_Rows(rows);
  Plugin_Resource_Scope resources;
  Dlg_Options picker(this);
  picker.Title = rows.size() > 1 && static_cast<int>(rows.size()) == Row_Count() ? L"统一设置纸张" : L"设 置 纸 张";
  const int count = static_cast<int>(Paper_Display_Names.size());
  int widest = 0;
  for (const CString& name : Paper_Display_Names) {
    picker.Items.Add(name);
    widest = std::max(widest, Text_Width(name));
  }
  // Up to 11 papers stand in one column, 12 to 23 in two and 24 or more in three.
  const int columns = count < 12 ? 1 : count < 24 ? 2 : 3;
  picker.Extra_Columns = columns - 1;
  // Each column gets the widest name plus 10, held between 120 and 300. With 15 papers and a
  // widest name of 200 that makes 210 * 2 = 420.
  picker.Width = std::min(std::max(120, widest + 10), 300) * columns;
  picker.Current = Find_No_Case(Paper_Display_Names, Display_Paper_Name(Job.Selected[row]->Paper_Name));
  if (picker.DoModal() != IDOK || picker.Current < 0 || picker.Current >= count) return;
  // The two name lists are parallel, so the picked index gives the canonical name for the frames
  // and the display name for the cells.
  const CString canonical = Paper_Canonical_Names[picker.Current];
  for (int r : rows) {
    if (r < 0 || r >= Row_Count()) continue;
    Job.Selected[r]->Paper_Name = canonical;
    List.SetItemText(r, kPaper, Paper_Display_Names[picker.Current]);
  }
  Auto_Size_Column(List, kPaper, this);
  // The next filling for this printer starts with this paper.
  G_BPlot_Cfg.Set_Pair(Device_Name, canonical);
}

void Dlg_BPlot3::Remove_Rows(int row, bool erase_marker, std::vector<int> rows) {
  // The loop walks the rows: none goes while it runs.
  if (Plotting) return;
  UpdateData(TRUE);
  const int first = Remove_Job_Rows(Job, List, row, std::move(rows), erase_marker);
  // A negative result ends the call before anything is reordered or redrawn; otherwise it is the
  // first row whose number may be out of date.
  if (first < 0) return;

  Document_Lock lock;
  // Kept to see whether ordering moved anything. If it did, the list is rebuilt; if not, only the
  // rows from first on get new numbers. Taking row 2 out of six renumbers rows 2 to 4 and leaves 0
  // and 1 alone.
  const Frame_Refs before = Job.Selected;
  Order_And_Number_Frames(Job, Settings.Order_Pattern);
  if (Job.Selected != before) {
    Fill_List(false);
  } else {
    for (int r = first; r < Row_Count(); ++r) {
      Job.Selected[r]->Set_Marker(r + 1, -1);
      List.SetItemText(r, kNumber, Row_Number(r));
    }
    List.Invalidate();
    Enable_Ok();
  }
  G_Drawing_Helper.Regen();
}

// Loops because a preview can ask for another row through G_Preview_Next_Row. A row outside the
// list ends the loop by way of the code below it, so the dialog is shown again in that case too.
void Dlg_BPlot3::Preview_Row(int row) {
  for (;;) {
    UpdateData(TRUE);
    if (row < 0 || row >= Row_Count()) break;
    Plot_Drawing1& frame = *Job.Selected[row];
    {
      Document_Lock lock;
      G_Drawing_Helper.Activate_Layout_Of(frame.Space);
      // The device is set before the paper, which is one of its own, and the paper before its
      // orientation is asked for.
      Page_Setup setup;
      (void)setup.Set_Device(Device_Name);
      (void)setup.Set_Canonical_Media(frame.Paper_Name);
      (void)setup.Set_Style_Table(Style_Index - 1);
      setup.Set_Window(frame.Min_Corner, frame.Max_Corner, 0, true);
      const bool landscape = setup.Is_Landscape_Paper();
      // Turns the sheet when paper and frame lie differently: landscape paper with an upright
      // frame, or portrait paper with a lying one. When both are landscape, true == false gives no
      // turn.
      const bool turn = Auto_Rotate != 0 && (landscape == frame.Upright);
      setup.Set_Quarter_Turn(turn);
      ShowWindow(SW_HIDE);
      // These globals apply to the preview alone and go back to 1 and 0 straight after it.
      G_Sign_Display = Plot_Signatures;
      G_Sign_Hide_Unauthorised = 1;
      (void)setup.Preview_Frame(3, row);
      G_Sign_Display = 1;
      G_Sign_Hide_Unauthorised = 0;
      frame.Redraw_Marker();
    }
    // Kind 3 is the value handed to Preview_Frame above, so requests left by another kind of
    // dialog are not followed. A request for the same row ends the loop.
    if (G_Preview_Dialog_Kind == 3 && G_Preview_Next_Row >= 0 && G_Preview_Next_Row != row) {
      row = G_Preview_Next_Row;
      continue;
    }
    break;
  }
  // Cleared so that an old request cannot steer the next preview.
  G_Preview_Dialog_Kind = 0;
  G_Preview_Next_Row = -1;
  ShowWindow(SW_SHOW);
}

void Dlg_BPlot3::Click_Cell(int row, int column, const std::vector<int>& rows) {
  switch (column) {
    case kPreview:
      Preview_Row(row);
      break;
    case kCopies:
      Unify_Copies(row, rows);
      break;
    case kRemove:
      Remove_Rows(row, true, rows);
      break;
    case kPaper:
      Unify_Paper(row, rows);
      break;
    default:
      break;
  }
}

// Row 0 supplies the value the picker opens with; rows says which ones receive the choice.
void Dlg_BPlot3::Click_Column(int column, const std::vector<int>& rows) {
  if (column == kCopies)
    Unify_Copies(0, rows);
  else
    Unify_Paper(0, rows);
}

void Dlg_BPlot3::On_Printer_Change() {
  const CString previous = Device_Name;
  UpdateData(TRUE);
  CString chosen;
  if (Printer_Index >= 0 && Printer_Index < Printer_Combo.GetCount()) Printer_Combo.GetLBText(Printer_Index, chosen);
  // Filling again resets every frame's paper, so picking the same printer once more must not do
  // it.
  if (chosen.CompareNoCase(previous) != 0) Fill_Printer_Combo(false);
}

void Dlg_BPlot3::On_Print_To_Paper() {
  // The radio must be read into Output_Mode first, since the column sets depend on it.
  UpdateData(TRUE);
  Init_Columns_For_Mode();
}

void Dlg_BPlot3::On_Output_Plt() {
  UpdateData(TRUE);
  Init_Columns_For_Mode();
}

void Dlg_BPlot3::OnMouseMove(UINT flags, CPoint point) {
  // The dialog gets this message once the pointer is off a button, so each button is asked here to
  // check its hover state.
  for (Hover_Button* button : std::initializer_list<Hover_Button*>{&Ok_Button, &Cancel_Button, &Sort_Button,
                                                                   &Filter_Button, &Abort_Button, &Style_Button})
    button->Check_Hover();
  CGcUiDialog::OnMouseMove(flags, point);
}
