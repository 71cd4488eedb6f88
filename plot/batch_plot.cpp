// The batch plot loop to files.
#include "plot/batch_plot.h"

int G_Plot_Style_Index = -1;
CString G_Merged_Pdf_Path;

CString Output_Folder(int, int, CString& chosen_folder, const CString&) { return chosen_folder; }
