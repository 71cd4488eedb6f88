// The batch commands to files, by frame type and to paper: the host prepared for plotting, then the batch dialog.
#include "core/neighbour_services.h"
#include "core/step_time.h"
#include "plot/command_guard.h"
#include "plot/plot_preparation.h"
#include "plugin/menu_handlers.h"

void Run_Batch_To_File_With(void (*show_dialog)()) {
  Command_Frame frame;
  Start_Step_Time();
  Prepare_Plotting({});
  // The layout's own device is remembered by the dialog, once a dialog it replaces gave it back.
  show_dialog();
}

void Run_Batch_To_File() { Run_Batch_To_File_With(Show_Batch_To_File_Dialog); }

void Run_Batch_To_Paper() {
  Command_Frame frame;
  Start_Step_Time();
  // No time tag and PDFSHX left alone: nothing is written as PDF; the layout's device is not remembered.
  Prepare_Plotting({.Time_Tag = false, .Shx_Off = false});
  Show_Batch_To_Paper_Dialog();
}
