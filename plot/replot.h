// The sheets of a batch to files whose first plot failed: parked by the loop, plotted once more by the
// re-plot command, and named to the user when they fail again.
#pragma once

#include <vector>

#include "gcad/db/gcdb_types.h"
#include "mfc/cstring.h"

class Batch_Dialog_Link;
class Plot_Job;

// Positions in the job's selected frames, in plotting order.
extern std::vector<int> G_Failed_Sheets;
// The run's output folder, and the space that was current when it began.
extern CString G_Failed_Folder;
extern GcDbObjectId G_Failed_Space;

// Plots each parked sheet once more from its own space, then finishes the run: progress, dialog, space.
// The parked list is emptied; a dialog that no longer holds the job ends it at once. Sheets still without
// their file are reported.
void Replot_Failed_Sheets(Plot_Job& job, Batch_Dialog_Link& dialog);

// One message naming the files that were not written; nothing for an empty list.
void Report_Unplotted_Sheets(const std::vector<CString>& paths);
