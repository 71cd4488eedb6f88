// The batch commands to files and to paper: the host prepared for plotting, then the batch dialog.
#include "core/command_table.h"
#include "core/folders.h"
#include "core/menu_handlers.h"
#include "core/neighbour_services.h"
#include "foundations/drawing_helper.h"
#include "foundations/ucs_context.h"
#include "gcad/ed/sysvars.h"
#include "gcad/ed/editor.h"
#include "plot/command_guard.h"
#include "plot/style_tables.h"

void Prepare_For_Plotting(bool time_tag, bool pdf_shx) {
  Init_Printer_Folders();
  Print_Step_Time(L"读取打印机文件夹");
  if (time_tag) Make_Time_Tag();
  G_Ucs_Context.Enter_View_Ucs(true);
  Print_Step_Time(L"对齐视图坐标系");
  if (pdf_shx) {
    G_Drawing_Helper.Set_Int_Var(L"PDFSHX", 0);
    G_Drawing_Helper.Set_Int_Var(L"EPDFSHX", 0);
  }
  G_Drawing_Helper.Set_Int_Var(L"BACKGROUNDPLOT", 0);
  (void)gcedSetEnv(L"AutomaticPlotLog", L"0");
  G_Drawing_Helper.Snapshot_Hidden_Layers();
  Print_Step_Time(L"记录隐藏图层");
  Ensure_Style_Tables();
  Print_Step_Time(L"检查打印样式表");
}

void Run_Batch_To_File() {
  Command_Guard guard;
  Begin_Command(guard);
  Start_Step_Time();
  Prepare_For_Plotting(true, true);
  // The layout's own device is remembered by the dialog, once a dialog it replaces gave it back.
  Show_Batch_To_File_Dialog();
  End_Command(guard);
}

void Run_Batch_To_Paper() {
  Command_Guard guard;
  Begin_Command(guard);
  Start_Step_Time();
  // No time tag and PDFSHX left alone: nothing is written as PDF; the layout's device is not remembered.
  Prepare_For_Plotting(false, false);
  Show_Batch_To_Paper_Dialog();
  End_Command(guard);
}
