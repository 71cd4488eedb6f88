#include "dialogs/batch_rows.h"

#include <algorithm>

#include "dialogs/batch_list.h"
#include "dialogs/plot_job.h"
#include "dialogs/plot_job2.h"
#include "foundations/document_lock.h"
#include "foundations/drawing_helper.h"
#include "frames/frame_markers.h"
#include "win/unicode.h"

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

void Equal_Cells::Mark(ListCtrl_BatchPlot& list, const std::vector<CString>& texts) {
  // Rows added or removed, or most of them renamed: grouped anew.
  std::vector<int> changed;
  if (texts.size() == texts_.size()) {
    for (std::size_t row = 0; row < texts.size(); ++row)
      if (texts[row] != texts_[row]) changed.push_back(static_cast<int>(row));
  }
  if (texts.size() != texts_.size() || changed.size() > texts.size() / 8 + 8) return Mark_All(list, texts);
  for (const int row : changed) {
    Leave_Group(row);
    texts_[static_cast<std::size_t>(row)] = texts[static_cast<std::size_t>(row)];
    folded_[static_cast<std::size_t>(row)] = win::To_Lower(texts_[static_cast<std::size_t>(row)].GetString());
    Join_Group(row);
  }
  // Each row's mark set from its group: a look a row, no comparison; this also puts back marks their owner
  // dropped meanwhile (a list filled again).
  for (int row = 0; row < static_cast<int>(texts_.size()) && row < list.GetItemCount(); ++row)
    if (list.Is_Marked(row, column_) != Shared(row)) {
      if (Shared(row))
        list.Mark_Cell(row, column_);
      else
        list.Unmark_Cell(row, column_);
    }
  list.Invalidate();
}

void Equal_Cells::Mark_All(ListCtrl_BatchPlot& list, const std::vector<CString>& texts) {
  texts_ = texts;
  folded_.assign(texts.size(), std::wstring());
  groups_.clear();
  for (std::size_t row = 0; row < texts.size(); ++row) {
    folded_[row] = win::To_Lower(texts[row].GetString());
    groups_[folded_[row]].push_back(static_cast<int>(row));
  }
  list.Unmark_Column(column_);
  for (const auto& [text, rows] : groups_) {
    if (rows.size() < 2) continue;
    for (const int row : rows) list.Mark_Cell(row, column_);
  }
  list.Invalidate();
}

void Equal_Cells::Leave_Group(int row) {
  const auto group = groups_.find(folded_[static_cast<std::size_t>(row)]);
  if (group == groups_.end()) return;
  std::vector<int>& rows = group->second;
  rows.erase(std::remove(rows.begin(), rows.end(), row), rows.end());
  if (rows.empty()) groups_.erase(group);
}

void Equal_Cells::Join_Group(int row) { groups_[folded_[static_cast<std::size_t>(row)]].push_back(row); }

bool Equal_Cells::Shared(int row) const {
  const auto group = groups_.find(folded_[static_cast<std::size_t>(row)]);
  return group != groups_.end() && group->second.size() > 1;
}
