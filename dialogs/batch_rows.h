// Rows taken out of a batch dialog's list together with their frames, and cells of equal texts marked red.
#pragma once

#include <vector>

#include "mfc/cstring.h"

class ListCtrl_BatchPlot;
class Plot_Job;
class Plot_Job2;

// Removes the rows (or the one row when fewer than two are given) from the list and the job, last first, erasing
// each frame's marker with the list link off when asked; rows out of range are left alone. The first row removed,
// or -1 when none was.
int Remove_Job_Rows(Plot_Job& job, ListCtrl_BatchPlot& list, int row, std::vector<int> rows, bool erase_markers);
int Remove_Job_Rows(Plot_Job2& job, ListCtrl_BatchPlot& list, int row, std::vector<int> rows, bool erase_markers);

// Marks red the cells of the column in every pair of rows whose texts (one per row) are equal ignoring case
// (two empty texts are equal), and unmarks the others.
void Mark_Equal_Cells(ListCtrl_BatchPlot& list, int column, const std::vector<CString>& texts);
