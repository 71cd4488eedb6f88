// The frame-type batch dialog: its output options and their filling by the batch command.
#include <algorithm>
#include <array>

#include "core/bplot_cfg.h"
#include "core/file_utils.h"
#include "core/text_helper.h"
#include "dialogs/dlg_bplot2.h"
#include "dialogs/output_options.h"
#include "foundations/modal_furniture.h"
#include "plot/batch_plot.h"
#include "plot/job_papers.h"
#include "plot/style_tables.h"

namespace {

// Keeps the dialog's controls, papers and list columns in step with the output format.
// Settings.Output_Type holds the type last applied, and Fill_Storage_Path_Combo brings it up to
// the one now chosen before it shows or enables the controls that suit it. On_Output_Format_Change
// calls it for a real change only and resets the column sets when DWG is entered or left.
constexpr int kSwatch = 399;

}  // namespace

// Output options.

void Dlg_BPlot2::Fill_Storage_Path_Combo(bool reassign, bool recompute) {
  UpdateData(TRUE);
  Settings.Output_Type = Output_Type();
  if (recompute) Assign_Papers(Job, reassign);
  Set_Type_Folder_Item(Path_Combo, Settings.Output_Type, Path_Index);
  if (Path_Index == 1) On_Storage_Path_Change();

  const gcad_plot::Output_Type type = Settings.Output_Type;
  const bool dwg = type == gcad_plot::Output_Type::Dwg;
  Show_Control(*this, kSwatch, Swatch_Shown(type));
  for (int id : {230, 867, 229, 861, 863}) Enable_Control(*this, id, !dwg);
  Enable_Control(*this, 864, !dwg && type != gcad_plot::Output_Type::Plt && Has_Stamp_Place);
  Enable_Control(*this, 958, !dwg);
  Show_Control(*this, 903, type == gcad_plot::Output_Type::Pdf);
  Show_Control(*this, 916, dwg);
  Place_Checks_In_Row(*this, type, Check_Places_At_Start, kSwatch, 903, 863);
  // OnPaint draws the swatch itself, so its area must be invalidated for a new type to show.
  InvalidateRect(Check_Places_At_Start.Swatch);
}

void Dlg_BPlot2::On_Output_Format_Change() {
  UpdateData(TRUE);
  if (Output_Type() == Settings.Output_Type) return;
  // Read before the call below overwrites the type. From PDF to PLT both sides are false and the
  // columns stay as they are.
  const bool was_dwg = Settings.Output_Type == gcad_plot::Output_Type::Dwg;
  Fill_Storage_Path_Combo(false, true);
  if (was_dwg == (Settings.Output_Type == gcad_plot::Output_Type::Dwg)) return;
  Set_Column_Sets();
  List.Invalidate();
}

void Dlg_BPlot2::OnPaint() {
  CPaintDC dc(this);
  // The halved swatch of PDF has room for two characters only.
  Paint_Swatch(*this, dc, Settings, Swatch_Hover,
               Settings.Output_Type == gcad_plot::Output_Type::Pdf ? L"底色" : L"底 色");
}

void Dlg_BPlot2::Take_Output_Choices() {
  Batch_Output_Dialog::Take_Output_Choices();
  Settings.Plot_Stamps = Plot_Stamps;
}
