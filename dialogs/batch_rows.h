// Rows taken out of a batch dialog's list together with their frames, and cells of equal texts marked red.
#pragma once

#include <string>
#include <unordered_map>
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

// The red marks of one column's equal texts: a cell is marked when its row's text equals another row's ignoring
// case (two empty texts are equal). Rows are grouped by their folded text, and the grouping is kept, so that an
// edit files again only the rows whose texts changed; each row's mark is then read from its group.
class Equal_Cells {
 public:
  explicit Equal_Cells(int column) : column_(column) {}
  // Marks and unmarks the column's cells for the texts, one per row.
  void Mark(ListCtrl_BatchPlot& list, const std::vector<CString>& texts);

 private:
  void Mark_All(ListCtrl_BatchPlot& list, const std::vector<CString>& texts);
  void Leave_Group(int row);
  void Join_Group(int row);
  bool Shared(int row) const;

  int column_;
  std::vector<CString> texts_;                                 // by row, as last marked
  std::vector<std::wstring> folded_;                           // by row
  std::unordered_map<std::wstring, std::vector<int>> groups_;  // folded text -> its rows
};
