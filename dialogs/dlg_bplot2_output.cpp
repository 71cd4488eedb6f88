// The frame-type batch dialog: its output options and their filling by the batch command.
#include <algorithm>
#include <array>

#include "core/bplot_cfg.h"
#include "core/file_utils.h"
#include "dialogs/dlg_bplot2.h"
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

void Dlg_BPlot2::OnMouseMove(UINT flags, CPoint point) {
  for (Hover_Button* button : std::initializer_list<Hover_Button*>{&Ok_Button, &Cancel_Button, &Numbering_Button,
                                                                  &Catalogue_Button, &Abort_Button, &Style_Button})
    button->Check_Hover();
  Path.Track(*this, point, Settings.Folder_Mode);
  Track_Swatch_Hover(*this, point, Settings.Output_Type, Swatch_Hover);
  CGcUiDialog::OnMouseMove(flags, point);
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
