// The frame-type batch dialog: its output options and their filling by the batch command.
#include <algorithm>
#include <array>

#include "core/bplot_cfg.h"
#include "core/file_utils.h"
#include "dialogs/dlg_bplot2.h"
#include "dialogs/dlg_unequal_edge.h"
#include "dialogs/output_options.h"
#include "foundations/modal_furniture.h"
#include "foundations/text_helper.h"
#include "frames/frame_papers.h"
#include "plot/batch_plot.h"
#include "plot/style_tables.h"

namespace {

constexpr int kSwatch = 399;
constexpr int kPdf = 0;
constexpr int kPlt = 4;
constexpr int kDwg = 6;

void Show(CWnd* dialog, int id, bool show) {
  if (CWnd* control = dialog->GetDlgItem(id)) control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void Enable(CWnd* dialog, int id, bool enable) {
  if (CWnd* control = dialog->GetDlgItem(id)) control->EnableWindow(enable);
}

}  // namespace

// Filling.

void Dlg_BPlot2::Init_Plot_Style() {
  int index = Style_Index - 1;
  Fill_Plot_Style_Combo(Style_Combo, index);
  Style_Index = index + 1;
  Style_Combo.SetCurSel(Style_Index);
}

void Dlg_BPlot2::Init_Storage_Path() {
  Path_Index = Settings.Folder_Mode;
  UpdateData(FALSE);
  On_Storage_Path_Change();
}

void Dlg_BPlot2::Init_Output_Format() {
  Output_Index = Settings.Output_Type;
  UpdateData(FALSE);
  Fill_Storage_Path_Combo(false, false);
}

void Dlg_BPlot2::Fill_Margin_Combo() {
  ::Fill_Margin_Combo(Margin_Combo, Margin_Index, Settings.Margin, Settings.Unequal_Margins);
  UpdateData(FALSE);
}

// Output options.

void Dlg_BPlot2::Fill_Storage_Path_Combo(bool reassign, bool recompute) {
  UpdateData(TRUE);
  Settings.Output_Type = Output_Index;
  if (recompute) Assign_Papers(Job, reassign);
  Set_Type_Folder_Item(Path_Combo, Settings.Output_Type, Path_Index);
  if (Path_Index == 1) On_Storage_Path_Change();

  const int type = Settings.Output_Type;
  const bool dwg = type == kDwg;
  Show(this, kSwatch, Swatch_Shown(type));
  for (int id : {230, 867, 229, 861, 863}) Enable(this, id, !dwg);
  Enable(this, 864, !dwg && type != kPlt && Has_Stamp_Place);
  Enable(this, 958, !dwg);
  Show(this, 903, type == kPdf);
  Show(this, 916, dwg);
  Place_Checks_In_Row(*this, type, Check_Places_At_Start, kSwatch, 903, 863);
  InvalidateRect(Check_Places_At_Start.Swatch);
}

void Dlg_BPlot2::On_Output_Format_Change() {
  UpdateData(TRUE);
  if (Output_Index == Settings.Output_Type) return;
  const bool was_dwg = Settings.Output_Type == kDwg;
  Fill_Storage_Path_Combo(false, true);
  if (was_dwg == (Settings.Output_Type == kDwg)) return;
  Set_Column_Sets();
  List.Invalidate();
}

void Dlg_BPlot2::On_Storage_Path_Change() {
  UpdateData(TRUE);
  Settings.Folder_Mode = Path_Index;
  Path_Text = Output_Folder(Path_Index, Output_Index, Settings.Chosen_Folder, CString());
  UpdateData(FALSE);
  Path_Label.Invalidate();
}

void Dlg_BPlot2::On_Margin_Change() {
  Margin_Suspended = true;
  const int previous = Margin_Index;
  UpdateData(TRUE);
  if (Margin_Index == 0) {
    Plugin_Resource_Scope resources;
    Dlg_Unequal_Edge dialog(this);
    dialog.Mode = Settings.Unequal_Margin_Mode;
    std::copy(std::begin(Settings.Landscape_Margins), std::end(Settings.Landscape_Margins), dialog.Margins);
    std::copy(std::begin(Settings.Portrait_Margins), std::end(Settings.Portrait_Margins), dialog.Margins + 4);
    const bool ok = dialog.DoModal() == IDOK;
    Settings.Unequal_Margins = 1;
    if (ok) {
      Settings.Unequal_Margin_Mode = dialog.Mode;
      std::copy(dialog.Margins, dialog.Margins + 4, Settings.Landscape_Margins);
      std::copy(dialog.Margins + 4, dialog.Margins + 8, Settings.Portrait_Margins);
    }
  } else if (Margin_Index != previous) {
    (void)Read_Margin_Combo(Margin_Combo, Settings.Margin, Settings.Unequal_Margins, true);
    Recompute_Papers(true);
  }
  Margin_Suspended = false;
}

void Dlg_BPlot2::On_Margin_Kill_Focus() {
  if (Margin_Suspended) return;
  UpdateData(TRUE);
  const bool changed = Margin_Combo_Kill_Focus(Margin_Combo, Margin_Index, Settings.Margin, Settings.Unequal_Margins);
  UpdateData(FALSE);
  if (changed) Recompute_Papers(true);
}

void Dlg_BPlot2::On_Plot_Style_Change() {
  const int previous = Style_Index;
  UpdateData(TRUE);
  if (Style_Index != 0) return;
  int index = previous - 1;
  Choose_Default_Style(index, previous - 1);
  Style_Index = index + 1;
  UpdateData(FALSE);
}

void Dlg_BPlot2::On_Edit_Plot_Style() {
  UpdateData(TRUE);
  CString name;
  if (Style_Index >= 0 && Style_Index < Style_Combo.GetCount()) Style_Combo.GetLBText(Style_Index, name);
  G_Text_Helper.Trim_Left_Blanks(name);
  int position = Style_Index - 1;
  Edit_Plot_Style(m_hWnd, name, Style_Combo, position);
  Style_Index = position + 1;
  UpdateData(FALSE);
}

void Dlg_BPlot2::On_Merge_Pdf() {
  UpdateData(TRUE);
  G_BPlot_Cfg.Merge_Pdf = Merge_Pdf;
}

void Dlg_BPlot2::On_Save_As_Block() {
  UpdateData(TRUE);
  G_BPlot_Cfg.Dwg_As_Block = Save_As_Block;
}

void Dlg_BPlot2::OnMouseMove(UINT flags, CPoint point) {
  for (Hover_Button* button : std::initializer_list<Hover_Button*>{&Ok_Button, &Cancel_Button, &Numbering_Button,
                                                                  &Catalogue_Button, &Abort_Button, &Style_Button})
    button->Check_Hover();
  Path.Track(*this, point, Settings.Folder_Mode);
  Track_Swatch_Hover(*this, point, Settings.Output_Type, Swatch_Hover);
  CGcUiDialog::OnMouseMove(flags, point);
}

void Dlg_BPlot2::OnLButtonDown(UINT flags, CPoint point) {
  CString folder = Settings.Chosen_Folder;
  if (Path.Click(*this, point, Settings.Folder_Mode, folder)) {
    UpdateData(TRUE);
    Settings.Chosen_Folder = folder;
    Path_Text = folder;
    UpdateData(FALSE);
  } else if (Click_Swatch(*this, point, Settings)) {
    // The devices carry the background colour: their files are written again.
    Fill_Storage_Path_Combo(false, true);
  }
  CGcUiDialog::OnLButtonDown(flags, point);
}

HBRUSH Dlg_BPlot2::OnCtlColor(CDC* dc, CWnd* window, UINT kind) {
  HBRUSH brush = CGcUiDialog::OnCtlColor(dc, window, kind);
  Path.Colour(*this, dc, window, Settings.Folder_Mode);
  return brush;
}

void Dlg_BPlot2::OnPaint() {
  CPaintDC dc(this);
  // The halved swatch of PDF has room for two characters only.
  Paint_Swatch(*this, dc, Settings, Swatch_Hover, Settings.Output_Type == kPdf ? L"底色" : L"底 色");
}

void Dlg_BPlot2::Take_Output_Choices() {
  Settings.Output_Type = Output_Index;
  Settings.Folder_Mode = Path_Index;
  Settings.Plot_Signatures = Plot_Signatures;
  Settings.Plot_Stamps = Plot_Stamps;
}
