#include "dialogs/batch_rows.h"

#include <algorithm>

#include "core/reactors.h"
#include "dialogs/plot_job.h"
#include "dialogs/plot_job2.h"
#include "foundations/batch_list.h"
#include "foundations/document_lock.h"
#include "foundations/drawing_helper.h"

namespace {

// The rows to remove, ascending and within the list: the given row alone unless two or more were passed.
std::vector<int> Rows_To_Remove(int row, std::vector<int> rows, int count) {
  if (rows.size() < 2) rows.assign(1, row);
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  rows.erase(std::remove_if(rows.begin(), rows.end(), [count](int r) { return r < 0 || r >= count; }), rows.end());
  return rows;
}

// Erased with the list link off, so that the reactor removes no row for it a second time.
void Erase_Marker(GcDbObjectId& marker) {
  if (marker.isNull()) return;
  Document_Lock lock;
  G_Marker_List_Link = false;
  (void)G_Drawing_Helper.Erase_Entity(marker);
  G_Marker_List_Link = true;
  marker = GcDbObjectId();
}

}  // namespace

int Remove_Job_Rows(Plot_Job& job, ListCtrl_BatchPlot& list, int row, std::vector<int> rows, bool erase_markers) {
  rows = Rows_To_Remove(row, std::move(rows), static_cast<int>(job.Selected.size()));
  if (rows.empty()) return -1;
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    const int r = *it;
    Plot_Drawing1* frame = job.Selected[r];
    list.DeleteItem(r);
    list.Remove_Row_Marks(r);
    job.Selected.erase(job.Selected.begin() + r);
    if (erase_markers) Erase_Marker(frame->Marker);
    job.Delete_Frame(frame);
  }
  return rows.front();
}

int Remove_Job_Rows(Plot_Job2& job, ListCtrl_BatchPlot& list, int row, std::vector<int> rows, bool erase_markers) {
  rows = Rows_To_Remove(row, std::move(rows), static_cast<int>(job.Frames.size()));
  if (rows.empty()) return -1;
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    const int r = *it;
    list.DeleteItem(r);
    list.Remove_Row_Marks(r);
    std::unique_ptr<Plot_Drawing2> frame = std::move(job.Frames[static_cast<std::size_t>(r)]);
    job.Frames.erase(job.Frames.begin() + r);
    if (erase_markers) Erase_Marker(frame->Marker);
    // The reactor's call comes while its marker is being erased: the record leaves that marker alone.
    if (!erase_markers) frame->Marker = GcDbObjectId();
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
