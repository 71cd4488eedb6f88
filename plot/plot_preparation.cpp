/*
 * Brings the host into the state a plotting command expects. Four steps follow the flags they are
 * given; the view coordinate system, foreground plotting, the plot log and the hidden-layer
 * snapshot are handled on every call.
 */
#include "plot/plot_preparation.h"

#include "core/bplot_cfg.h"
#include "core/folders.h"
#include "core/step_time.h"
#include "foundations/drawing_helper.h"
#include "foundations/ucs_context.h"
#include "gcad/ed/command_line.h"
#include "gcad/ed/editor.h"
#include "gcad/ed/sysvars.h"
#include "plot/style_tables.h"
#include "plot/time_tag.h"

void Prepare_Plotting(const Plot_Preparation& steps) {
  if (steps.Printer_Folders) {
    Init_Printer_Folders();
    Print_Step_Time(L"读取打印机文件夹");
  }
  if (steps.Time_Tag) Make_Time_Tag();
  G_Ucs_Context.Enter_View_Ucs(true);
  Print_Step_Time(L"对齐视图坐标系");
  if (steps.Shx_Off) {
    G_Drawing_Helper.Set_Int_Var(L"PDFSHX", 0);
    G_Drawing_Helper.Set_Int_Var(L"EPDFSHX", 0);
  }
  // The values set here are not put back by this function, so a caller that needs the old ones
  // must save them first.
  G_Drawing_Helper.Set_Int_Var(L"BACKGROUNDPLOT", 0);
  (void)gcedSetEnv(L"AutomaticPlotLog", L"0");
  G_Drawing_Helper.Snapshot_Hidden_Layers();
  Print_Step_Time(L"记录隐藏图层");
  if (steps.Style_Tables) {
    Ensure_Style_Tables();
    Print_Step_Time(L"检查打印样式表");
  }
}

void Set_Host_Plot_Stamp() {
  gcedCommandS(RTSTR, L"-plotstamp", RTSTR, G_BPlot_Cfg.Host_Plot_Stamp != 0 ? L"O" : L"OFF", RTSTR, L"", RTNONE);
}
