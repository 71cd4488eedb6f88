/*
 * Sorts frames for plotting in two stages and numbers their markers to match.
 * Order_Frames2_By_Mode arranges them by finding number or, space by space, as Pick_Order says;
 * Regroup_Frames2 then sorts by drawing number and gathers equal priorities. Frames are moved from
 * list to list, which leaves null entries behind that later loops have to skip.
 */
#include "frames/frame_order2.h"

#include <algorithm>

#include "core/text_helper.h"
#include "frames/plot_order.h"
#include "frames/tk_definitions.h"

namespace {

// Compares two runs of decimal digits by their values, however long they are: -1, 0 or 1.
int Compare_Digit_Values(const CString& a, const CString& b) {
  const std::wstring& x = a.Str();
  const std::wstring& y = b.Str();
  // A run of zeros finds nothing, and min turns that into a length of 0. So 007 has length 1 and
  // comes before 12.
  const std::size_t x_start = std::min(x.find_first_not_of(L'0'), x.size());
  const std::size_t y_start = std::min(y.find_first_not_of(L'0'), y.size());
  const std::size_t x_length = x.size() - x_start;
  const std::size_t y_length = y.size() - y_start;
  if (x_length != y_length) return x_length < y_length ? -1 : 1;
  // At equal length without leading zeros, character order is the order of the values.
  const int order = x.compare(x_start, x_length, y, y_start, y_length);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

constexpr int kFinding_Order = 9;
constexpr int kLowest_Priority = 8;

void Number_Markers(const Frame_List2& frames) {
  for (std::size_t i = 0; i < frames.size(); ++i) frames[i]->Set_Marker(static_cast<int>(i) + 1, -1);
}

// Swaps neighbours only when the later one comes strictly first, so equal frames keep their order; a bubble
// sort, as the drawing-number comparison need not be transitive.
template <class Comes_After>
void Bubble_Sort(Frame_List2& frames, Comes_After after) {
  // Each pass fixes one more place at the end, so the sort finishes even when the comparison
  // contradicts itself.
  for (std::size_t end = frames.size(); end > 1; --end) {
    bool swapped = false;
    for (std::size_t j = 0; j + 1 < end; ++j) {
      if (after(*frames[j], *frames[j + 1])) {
        std::swap(frames[j], frames[j + 1]);
        swapped = true;
      }
    }
    if (!swapped) return;
  }
}

bool Has_Drawing_Number(const Plot_Drawing2& frame) { return !frame.Texts[0].IsEmpty(); }

}  // namespace

bool Drawing_Number_After(const CString& a, const CString& b) {
  CString a_before;
  CString b_before;
  const bool a_has_value = G_Text_Helper.Split_Trailing_Number(a, a_before) >= 0;
  const bool b_has_value = G_Text_Helper.Split_Trailing_Number(b, b_before) >= 0;
  // With equal text before the digits, A-10 comes after A-9, which plain character order would
  // reverse.
  if (a_has_value && b_has_value && a_before.Str() == b_before.Str()) {
    // The digits themselves, not their int value: a long run would saturate and compare equal.
    return Compare_Digit_Values(a.Mid(a_before.GetLength()), b.Mid(b_before.GetLength())) > 0;
  }
  return a.Str() > b.Str();
}

void Order_Frames2(Frame_List2& frames, bool no_regroup, int mode) {
  Order_Frames2_By_Mode(frames, mode);
  if (!no_regroup) Regroup_Frames2(frames);
}

void Order_Frames2_By_Mode(Frame_List2& frames, int mode) {
  if (mode == kFinding_Order) {
    Bubble_Sort(frames, [](const Plot_Drawing2& a, const Plot_Drawing2& b) { return a.Number > b.Number; });
    Number_Markers(frames);
    return;
  }
  // Space by space, the spaces in the order of their first frames; picked frames have no space and form one.
  Frame_List2 working;
  // Leaves frames empty, to be refilled group by group.
  working.swap(frames);
  std::size_t first = 0;
  while (first < working.size()) {
    // Copied, because the loop below moves this very frame into the group and leaves null in its
    // place.
    const GcDbObjectId space = working[first]->Space;
    Frame_List2 group;
    for (std::size_t i = first; i < working.size(); ++i)
      if (working[i] != nullptr && working[i]->Space == space) group.push_back(std::move(working[i]));
    while (first < working.size() && working[first] == nullptr) ++first;
    std::vector<GcGePoint3d> mins, maxs;
    for (const auto& f : group) {
      mins.emplace_back(f->Min_Corner.x, f->Min_Corner.y, 0);
      maxs.emplace_back(f->Max_Corner.x, f->Max_Corner.y, 0);
    }
    // The indices refer to mins and maxs, which run parallel to group. Each must come exactly
    // once: a frame left out would be lost with group, a repeated one would be null.
    for (const std::size_t i : Pick_Order(mins, maxs, mode)) {
      frames.push_back(std::move(group[i]));
      frames.back()->Set_Marker(static_cast<int>(frames.size()), -1);
    }
  }
}

void Regroup_Frames2(Frame_List2& frames) {
  Frame_List2 numbered;
  Frame_List2 unnumbered;
  for (auto& f : frames) (Has_Drawing_Number(*f) ? numbered : unnumbered).push_back(std::move(f));
  frames.clear();
  Bubble_Sort(numbered, [](const Plot_Drawing2& a, const Plot_Drawing2& b) {
    return Drawing_Number_After(a.Texts[0], b.Texts[0]);
  });
  Frame_List2 sorted;
  for (auto& f : numbered) sorted.push_back(std::move(f));
  for (auto& f : unnumbered) sorted.push_back(std::move(f));

  // One pass per priority keeps the drawing-number order within each group.
  for (int priority = 0; priority <= kLowest_Priority; ++priority)
    for (auto& f : sorted)
      if (f != nullptr && f->Definition != nullptr && f->Definition->Priority == priority)
        frames.push_back(std::move(f));
  for (auto& f : sorted)
    if (f != nullptr) frames.push_back(std::move(f));
  // Replaces the marker numbers of the first stage, which no longer match the positions.
  Number_Markers(frames);
}
