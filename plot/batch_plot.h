// The batch plot to files: its output folder, what the batch dialogs leave for the loop, and the loop.
#pragma once

#include "gcad/plot/output_type.h"
#include "mfc/cstring.h"

class Batch_Dialog_Link;
class Batch_Sheets;
class Plot_Job;
class Plot_Job2;

// Index of the chosen plot-style table in the page setup's list; -1 for the default-setting item.
extern int G_Plot_Style_Index;

// The output folder of a folder mode (0 the drawing's folder, 1 plus a folder per output type, 2 the chosen
// folder) under base (the drawing's folder when empty); a chosen folder that does not exist becomes base.
CString Output_Folder(int folder_mode, gcad_plot::Output_Type output_type, CString& chosen_folder, const CString& base);

// True when a run merges its sheets into one PDF: PDF output, "合并PDF" on and a merged file chosen.
bool Merging_Pdf();
// The file name of a sheet at a position of the list: the frame's own, or its number from 1 when merging.
CString Run_Sheet_Name(const CString& frame_file_name, int position, bool merging);

// Plots the sheets in order, one file each, into the output folder (out); when merging, into the emptied
// temporary folder as 1.pdf to n.pdf, merged after the last sheet. Sheets that fail are parked with their kind
// for the re-plot command of that kind, which is queued and finishes the run. False when the user stopped the
// run (the stop button, or the dialog closed); the sheets that failed until then are reported.
[[nodiscard]] bool Batch_Plot_Sheets(Batch_Sheets& sheets, CString& folder);
// The job's selected frames with the dialog; without arguments G_Plot_Job and the batch dialog to files.
[[nodiscard]] bool Batch_Plot_Files(Plot_Job& job, Batch_Dialog_Link& dialog, CString& folder);
[[nodiscard]] bool Batch_Plot_Files(CString& folder);
// The frame-type job's frames with their stamps; without arguments G_Plot_Job2 and the frame-type dialog.
[[nodiscard]] bool Batch_Plot_Frames2(Plot_Job2& job, Batch_Dialog_Link& dialog, CString& folder);
[[nodiscard]] bool Batch_Plot_Frames2(CString& folder);

// Queues input for the current document as if typed, activating it; it runs after the current command.
void Queue_To_Document(const CString& text);
