// The batch dialog to files counts its rows per paper for the paper statistics.
#include <vector>

#include "dialogs/dlg_bplot1.h"
#include "dialogs/paper_statistics.h"

void Dlg_BPlot1::Count_Papers(int standard) {
  std::vector<CString> names;
  for (const Plot_Drawing1* frame : Job.Selected) names.push_back(frame->Paper_Name);
  Write_Row_Paper_Statistics(Job.Papers, names, standard, this);
}
