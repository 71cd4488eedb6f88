// The batch command to files: the host prepared for plotting, then the batch dialog.
#include "core/command_table.h"
#include "core/menu_handlers.h"
#include "core/neighbour_services.h"
#include "core/plot_preparation.h"
#include "plot/command_guard.h"

void Run_Batch_To_File() {
  Command_Guard guard;
  Begin_Command(guard);
  Start_Step_Time();
  Prepare_Plotting({});
  // The layout's own device is remembered by the dialog, once a dialog it replaces gave it back.
  Show_Batch_To_File_Dialog();
  End_Command(guard);
}
