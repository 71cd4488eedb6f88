// The batch plot to files: its output folder, and what the batch dialogs leave for the loop.
#pragma once

#include "mfc/cstring.h"

// Index of the chosen plot-style table in the page setup's list; -1 for the default-setting item.
extern int G_Plot_Style_Index;
// The merged PDF the batch writes, or "" for none.
extern CString G_Merged_Pdf_Path;

// The output folder of a folder mode (0 the drawing's folder, 1 plus a folder per output type, 2 the chosen
// folder) under base (the drawing's folder when empty); a chosen folder that does not exist becomes base.
CString Output_Folder(int folder_mode, int output_type, CString& chosen_folder, const CString& base);
