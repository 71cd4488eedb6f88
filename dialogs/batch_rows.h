// Rows taken out of a batch dialog's list together with their frames.
#pragma once

#include <vector>

class ListCtrl_BatchPlot;
class Plot_Job;
class Plot_Job2;

// Removes the rows (or the one row when fewer than two are given) from the list and the job, last first, erasing
// each frame's marker with the list link off when asked; rows out of range are left alone. The first row removed,
// or -1 when none was.
int Remove_Job_Rows(Plot_Job& job, ListCtrl_BatchPlot& list, int row, std::vector<int> rows, bool erase_markers);
int Remove_Job_Rows(Plot_Job2& job, ListCtrl_BatchPlot& list, int row, std::vector<int> rows, bool erase_markers);
