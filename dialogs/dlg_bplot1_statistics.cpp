// The batch dialog to files counts its rows per paper for the paper statistics.
#include <vector>

#include "dialogs/dlg_bplot1.h"
#include "dialogs/paper_statistics.h"
#include "win/message_box.h"

void Dlg_BPlot1::Count_Papers(int standard) {
  std::vector<const MyPaper*> found;
  std::vector<int> counts;
  for (const Plot_Drawing1* frame : Job.Selected) {
    const MyPaper* paper = Find_Paper_By_Name(Job.Papers, frame->Paper_Name);
    if (paper == nullptr) continue;
    std::size_t i = 0;
    while (i < found.size() && found[i] != paper) ++i;
    if (i == found.size()) {
      found.push_back(paper);
      counts.push_back(1);
    } else {
      ++counts[i];
    }
  }
  if (found.empty()) {
    MessageBoxW(m_hWnd, L"无纸张可统计 !", L"纸张统计", MB_OK | MB_ICONINFORMATION);
    return;
  }
  std::vector<MyPaper> papers;
  for (const MyPaper* paper : found) papers.push_back(*paper);
  Write_Paper_Statistics(std::move(papers), std::move(counts), standard, this);
}
