// The batch command to files: the host prepared for plotting, then the batch dialog.
#include "core/menu_handlers.h"
#include "core/neighbour_services.h"

void Run_Batch_To_File() { Show_Batch_To_File_Dialog(); }
