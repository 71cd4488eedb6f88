#include "dialogs/batch_rows.h"

#include <algorithm>

#include "core/reactors.h"
#include "dialogs/plot_job.h"
#include "foundations/batch_list.h"
#include "foundations/document_lock.h"
#include "foundations/drawing_helper.h"

int Remove_Job_Rows(Plot_Job& job, ListCtrl_BatchPlot& list, int row, std::vector<int> rows, bool erase_markers) {
  if (rows.size() < 2) rows.assign(1, row);
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  const int count = static_cast<int>(job.Selected.size());
  rows.erase(std::remove_if(rows.begin(), rows.end(), [count](int r) { return r < 0 || r >= count; }), rows.end());
  if (rows.empty()) return -1;
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    const int r = *it;
    Plot_Drawing1* frame = job.Selected[r];
    list.DeleteItem(r);
    list.Remove_Row_Marks(r);
    job.Selected.erase(job.Selected.begin() + r);
    if (erase_markers && !frame->Marker.isNull()) {
      Document_Lock lock;
      G_Marker_List_Link = false;
      (void)G_Drawing_Helper.Erase_Entity(frame->Marker);
      G_Marker_List_Link = true;
      frame->Marker = GcDbObjectId();
    }
    job.Delete_Frame(frame);
  }
  return rows.front();
}

void Mark_Equal_Cells(ListCtrl_BatchPlot& list, int column, const std::vector<CString>& texts) {
  const int count = static_cast<int>(texts.size());
  for (int row = 0; row < list.GetItemCount(); ++row) list.Unmark_Cell(row, column);
  for (int i = 0; i < count; ++i)
    for (int k = i + 1; k < count; ++k) {
      if (texts[static_cast<std::size_t>(i)].CompareNoCase(texts[static_cast<std::size_t>(k)]) != 0) continue;
      list.Mark_Cell(i, column);
      list.Mark_Cell(k, column);
    }
  list.Invalidate();
}
