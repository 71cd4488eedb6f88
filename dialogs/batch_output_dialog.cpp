#include "dialogs/batch_output_dialog.h"

#include <algorithm>
#include <iterator>

#include "core/bplot_cfg.h"
#include "core/plugin_lifecycle.h"
#include "dialogs/dlg_unequal_edge.h"
#include "foundations/text_helper.h"
#include "plot/batch_plot.h"
#include "plot/style_tables.h"

void Batch_Output_Dialog::On_Storage_Path_Change() {
  UpdateData(TRUE);
  Settings.Folder_Mode = Path_Index;
  Path_Text = Output_Folder(Path_Index, Output_Index, Settings.Chosen_Folder, CString());
  UpdateData(FALSE);
  Path_Label.Invalidate();
}

void Batch_Output_Dialog::On_Margin_Change() {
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

void Batch_Output_Dialog::On_Margin_Kill_Focus() {
  if (Margin_Suspended) return;
  UpdateData(TRUE);
  const bool changed = Margin_Combo_Kill_Focus(Margin_Combo, Margin_Index, Settings.Margin, Settings.Unequal_Margins);
  UpdateData(FALSE);
  if (changed) Recompute_Papers(true);
}

void Batch_Output_Dialog::On_Plot_Style_Change() {
  const int previous = Style_Index;
  UpdateData(TRUE);
  if (Style_Index != 0) return;
  int index = previous - 1;
  Choose_Default_Style(index, previous - 1);
  Style_Index = index + 1;
  UpdateData(FALSE);
}

void Batch_Output_Dialog::On_Edit_Plot_Style() {
  UpdateData(TRUE);
  CString name;
  if (Style_Index >= 0 && Style_Index < Style_Combo.GetCount()) Style_Combo.GetLBText(Style_Index, name);
  G_Text_Helper.Trim_Left_Blanks(name);
  int position = Style_Index - 1;
  Edit_Plot_Style(m_hWnd, name, Style_Combo, position);
  Style_Index = position + 1;
  UpdateData(FALSE);
}

void Batch_Output_Dialog::On_Merge_Pdf() {
  UpdateData(TRUE);
  G_BPlot_Cfg.Merge_Pdf = Merge_Pdf;
}

void Batch_Output_Dialog::On_Save_As_Block() {
  UpdateData(TRUE);
  G_BPlot_Cfg.Dwg_As_Block = Save_As_Block;
}

void Batch_Output_Dialog::OnLButtonDown(UINT flags, CPoint point) {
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

HBRUSH Batch_Output_Dialog::OnCtlColor(CDC* dc, CWnd* window, UINT kind) {
  HBRUSH brush = CGcUiDialog::OnCtlColor(dc, window, kind);
  Path.Colour(*this, dc, window, Settings.Folder_Mode);
  return brush;
}
