#include "frames/plot_order.h"

#include <algorithm>

#include "frames/job_services.h"

namespace {

constexpr double kOverlap = 0.25;
constexpr int kMost_Steps = 10;

struct Range {
  double lo, hi;
};

Range Range_Of(const GcGePoint3d& a, const GcGePoint3d& b, bool on_x) {
  return on_x ? Range{std::min(a.x, b.x), std::max(a.x, b.x)} : Range{std::min(a.y, b.y), std::max(a.y, b.y)};
}

// Bottom row and left column grow upwards from the lowest frame; top row and right column downwards.
int Band(const std::vector<GcGePoint3d>& mins, const std::vector<GcGePoint3d>& maxs, const std::vector<int>& positions,
         bool on_x, bool from_low, std::vector<GcGePoint3d>& out_mins, std::vector<GcGePoint3d>& out_maxs,
         std::vector<int>& out_positions) {
  out_mins.clear();
  out_maxs.clear();
  out_positions.clear();
  const std::size_t n = std::min(mins.size(), maxs.size());
  if (n == 0) return 0;
  std::vector<Range> r(n);
  for (std::size_t i = 0; i < n; ++i) r[i] = Range_Of(mins[i], maxs[i], on_x);
  std::size_t seed = 0;
  for (std::size_t i = 1; i < n; ++i)
    if (from_low ? r[i].lo < r[seed].lo : r[i].hi > r[seed].hi) seed = i;
  double bottom = r[seed].lo, top = r[seed].hi;
  if (from_low) {
    for (bool changed = top - 1 != top; changed;) {
      changed = false;
      for (const Range& f : r) {
        if (f.hi > top && top - f.lo > kOverlap * (f.hi - f.lo)) {
          top = f.hi;
          changed = true;
        }
      }
    }
  } else {
    for (bool changed = bottom - 1 != bottom; changed;) {
      changed = false;
      for (const Range& f : r) {
        if (f.lo < bottom && f.hi - bottom > kOverlap * (f.hi - f.lo)) {
          bottom = f.lo;
          changed = true;
        }
      }
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (r[i].lo >= bottom && r[i].hi <= top) {
      out_mins.push_back(mins[i]);
      out_maxs.push_back(maxs[i]);
      out_positions.push_back(positions[i]);
    }
  }
  return static_cast<int>(out_positions.size());
}

}  // namespace

int Pick_Direction_Set(const std::vector<GcGePoint3d>& mins, const std::vector<GcGePoint3d>& maxs,
                       const std::vector<int>& positions, int direction, std::vector<GcGePoint3d>& out_mins,
                       std::vector<GcGePoint3d>& out_maxs, std::vector<int>& out_positions) {
  switch (direction) {
    case 1:
      return Band(mins, maxs, positions, false, false, out_mins, out_maxs, out_positions);
    case 2:
      return Band(mins, maxs, positions, false, true, out_mins, out_maxs, out_positions);
    case 3:
      return Band(mins, maxs, positions, true, false, out_mins, out_maxs, out_positions);
    default:
      return Band(mins, maxs, positions, true, true, out_mins, out_maxs, out_positions);
  }
}

int Extreme_Frame(const std::vector<GcGePoint3d>& mins, const std::vector<GcGePoint3d>& maxs, int direction) {
  const std::size_t n = std::min(mins.size(), maxs.size());
  if (n < 2) return 0;
  const auto value = [&](std::size_t i) {
    const bool on_x = direction == 3 || (direction != 1 && direction != 2);
    const Range r = Range_Of(mins[i], maxs[i], on_x);
    return direction == 1 || direction == 3 ? r.hi : -r.lo;
  };
  std::size_t best = 0;
  for (std::size_t i = 1; i < n; ++i)
    if (value(i) > value(best)) best = i;
  return static_cast<int>(best);
}

int Pick_Next_Frame(std::vector<GcGePoint3d> mins, std::vector<GcGePoint3d> maxs, int mode) {
  static constexpr int kDirections[8][2] = {{1, 4}, {1, 3}, {2, 4}, {2, 3}, {4, 2}, {3, 2}, {4, 1}, {3, 1}};
  if (mode < 1 || mode > 8 || mins.empty()) return 0;
  const int first = kDirections[mode - 1][0], second = kDirections[mode - 1][1];
  std::vector<int> positions(mins.size());
  for (std::size_t i = 0; i < positions.size(); ++i) positions[i] = static_cast<int>(i);
  if (positions.size() == 1) return 0;
  std::vector<GcGePoint3d> next_mins, next_maxs;
  std::vector<int> next_positions;
  for (int step = 1; step <= kMost_Steps; ++step) {
    Pick_Direction_Set(mins, maxs, positions, step % 2 == 1 ? first : second, next_mins, next_maxs,
                       next_positions);
    mins.swap(next_mins);
    maxs.swap(next_maxs);
    positions.swap(next_positions);
    if (positions.size() == 1) return positions[0];
  }
  return positions[static_cast<std::size_t>(Extreme_Frame(mins, maxs, second))];
}

void Order_And_Number_Frames(Plot_Job& job, int mode) {
  Frame_Refs& selected = Job_Selected(job);
  if (mode == 9) {
    // Equal indices keep their order.
    std::stable_sort(selected.begin(), selected.end(),
                     [](const Plot_Drawing1* a, const Plot_Drawing1* b) { return a->Selection_Index < b->Selection_Index; });
    for (std::size_t i = 0; i < selected.size(); ++i) selected[i]->Set_Marker(static_cast<int>(i) + 1, -1);
    return;
  }
  Frame_Refs working;
  working.swap(selected);
  while (!working.empty()) {
    const GcDbObjectId space = working.front()->Space;
    Frame_Refs group;
    Frame_Refs rest;
    for (Plot_Drawing1* f : working) (f->Space == space ? group : rest).push_back(f);
    working.swap(rest);
    std::vector<GcGePoint3d> mins, maxs;
    for (const Plot_Drawing1* f : group) {
      mins.emplace_back(f->Min_Corner.x, f->Min_Corner.y, 0);
      maxs.emplace_back(f->Max_Corner.x, f->Max_Corner.y, 0);
    }
    while (!group.empty()) {
      const auto i = static_cast<std::size_t>(Pick_Next_Frame(mins, maxs, mode));
      selected.push_back(group[i]);
      group[i]->Set_Marker(static_cast<int>(selected.size()), -1);
      group.erase(group.begin() + static_cast<std::ptrdiff_t>(i));
      mins.erase(mins.begin() + static_cast<std::ptrdiff_t>(i));
      maxs.erase(maxs.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}
