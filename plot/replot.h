// The sheets of a batch to files whose first plot failed: parked by the loop with the kind of run that parked
// them, plotted once more by the re-plot command of that kind, and named to the user when they fail again.
#pragma once

#include <vector>

#include "gcad/db/gcdb_types.h"
#include "mfc/cstring.h"
#include "plot/pdf_merge.h"

class Batch_Dialog_Link;
class Batch_Sheets;
struct Sheet_Result;
class Plot_Job;
class Plot_Job2;

// Positions in the job's sheets, in plotting order.
extern std::vector<int> G_Failed_Sheets;
// Whose sheets are parked: only the re-plot of that kind takes them, or drops them.
extern Merge_Type G_Failed_Kind;
// The run's output folder, and the space that was current when it began.
extern CString G_Failed_Folder;
extern GcDbObjectId G_Failed_Space;

// The command that re-plots a kind's parked sheets, with its line end: "Plot_BaseFun1_Standby\n" or
// "Plot_BaseFun2_Standby\n".
CString Standby_Command(Merge_Type kind);

// Plots each parked sheet once more from its own space, with its stamps, then finishes the run: progress,
// dialog, space, merge. The parked list is emptied; a dialog that no longer holds the job ends it at once.
// Sheets still without their file are reported. Sheets parked by the other kind stay as they are.
void Replot_Failed_Sheets(Batch_Sheets& sheets);
void Replot_Failed_Sheets(Plot_Job& job, Batch_Dialog_Link& dialog);
void Replot_Failed_Sheets(Plot_Job2& job, Batch_Dialog_Link& dialog);

// One message naming the files that were not written, each with its first error when it has one; nothing for an
// empty list.
void Report_Unplotted_Sheets(const std::vector<Sheet_Result>& sheets);
