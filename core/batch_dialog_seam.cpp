/*
 * Fills the global seam at start-up with the dialogs' own services.
 */
#include "core/batch_dialog_seam.h"

#include "core/neighbour_services.h"

Batch_Dialog_Seam Batch_Dialog_Services() { return {Remove_Batch_Dialog_Row, Batch_Dialog_Row_Count}; }

Batch_Dialog_Seam G_Batch_Dialog_Seam = Batch_Dialog_Services();
