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

// Whether a frame moves the band's growing edge (its top when growing from the low side, else its bottom) to its
// far side: it reaches past the edge and lies in the band by more than kOverlap of its length.
bool Grows_Band(const Range& f, double edge, bool from_low) {
  return from_low ? f.hi > edge && edge - f.lo > kOverlap * (f.hi - f.lo)
                  : f.lo < edge && f.hi - edge > kOverlap * (f.hi - f.lo);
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
        if (Grows_Band(f, top, true)) {
          top = f.hi;
          changed = true;
        }
      }
    }
  } else {
    for (bool changed = bottom - 1 != bottom; changed;) {
      changed = false;
      for (const Range& f : r) {
        if (Grows_Band(f, bottom, false)) {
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

namespace {

constexpr int kDirections[8][2] = {{1, 4}, {1, 3}, {2, 4}, {2, 3}, {4, 2}, {3, 2}, {4, 1}, {3, 1}};

// Selection steps from `step` on over the candidates; the input position picked.
int Finish_Pick(std::vector<GcGePoint3d> mins, std::vector<GcGePoint3d> maxs, std::vector<int> positions, int first,
                int second, int step) {
  std::vector<GcGePoint3d> next_mins, next_maxs;
  std::vector<int> next_positions;
  for (; step <= kMost_Steps; ++step) {
    Pick_Direction_Set(mins, maxs, positions, step % 2 == 1 ? first : second, next_mins, next_maxs, next_positions);
    mins.swap(next_mins);
    maxs.swap(next_maxs);
    positions.swap(next_positions);
    if (positions.size() == 1) return positions[0];
  }
  return positions[static_cast<std::size_t>(Extreme_Frame(mins, maxs, second))];
}

// The first step's band among the frames not taken: `by_seed` holds every frame in the order the band's seed is
// chosen by (its extreme side first, the first of equal ones first), from its first frame not taken on. Only the
// frames whose sides can reach the band are looked at: the band grows to the same bound in whatever order its
// frames are met, since a frame that would move the bound still moves it once the bound has moved towards it.
std::vector<int> First_Band(const std::vector<Range>& r, const std::vector<std::size_t>& by_seed, std::size_t from,
                            const std::vector<char>& taken, bool from_low) {
  const std::size_t n = by_seed.size();
  const Range& seed = r[by_seed[from]];
  double bottom = seed.lo, top = seed.hi;
  std::vector<int> band;
  if (from_low) {
    for (bool changed = top - 1 != top; changed;) {
      changed = false;
      for (std::size_t k = from; k < n && r[by_seed[k]].lo < top; ++k) {
        const Range& f = r[by_seed[k]];
        if (!taken[by_seed[k]] && Grows_Band(f, top, true)) {
          top = f.hi;
          changed = true;
        }
      }
    }
    for (std::size_t k = from; k < n && r[by_seed[k]].lo <= top; ++k) {
      const Range& f = r[by_seed[k]];
      if (!taken[by_seed[k]] && f.lo >= bottom && f.hi <= top) band.push_back(static_cast<int>(by_seed[k]));
    }
  } else {
    for (bool changed = bottom - 1 != bottom; changed;) {
      changed = false;
      for (std::size_t k = from; k < n && r[by_seed[k]].hi > bottom; ++k) {
        const Range& f = r[by_seed[k]];
        if (!taken[by_seed[k]] && Grows_Band(f, bottom, false)) {
          bottom = f.lo;
          changed = true;
        }
      }
    }
    for (std::size_t k = from; k < n && r[by_seed[k]].hi >= bottom; ++k) {
      const Range& f = r[by_seed[k]];
      if (!taken[by_seed[k]] && f.lo >= bottom && f.hi <= top) band.push_back(static_cast<int>(by_seed[k]));
    }
  }
  std::sort(band.begin(), band.end());
  return band;
}

}  // namespace

int Pick_Next_Frame(std::vector<GcGePoint3d> mins, std::vector<GcGePoint3d> maxs, int mode) {
  if (mode < 1 || mode > 8 || mins.empty()) return 0;
  std::vector<int> positions(mins.size());
  for (std::size_t i = 0; i < positions.size(); ++i) positions[i] = static_cast<int>(i);
  if (positions.size() == 1) return 0;
  return Finish_Pick(std::move(mins), std::move(maxs), std::move(positions), kDirections[mode - 1][0],
                     kDirections[mode - 1][1], 1);
}

std::vector<std::size_t> Pick_Order(const std::vector<GcGePoint3d>& mins, const std::vector<GcGePoint3d>& maxs,
                                    int mode) {
  const std::size_t n = std::min(mins.size(), maxs.size());
  std::vector<std::size_t> order;
  order.reserve(n);
  const int first = mode >= 1 && mode <= 8 ? kDirections[mode - 1][0] : 0;
  const bool on_x = first == 3 || first == 4, from_low = first == 2 || first == 4;
  std::vector<Range> r(n);
  bool comparable = true;
  for (std::size_t i = 0; i < n; ++i) {
    r[i] = Range_Of(mins[i], maxs[i], on_x);
    comparable = comparable && r[i].lo == r[i].lo && r[i].hi == r[i].hi;
  }
  // Outside the spatial orders every pick is the first frame left.
  if (first == 0) {
    for (std::size_t i = 0; i < n; ++i) order.push_back(i);
    return order;
  }
  // A side that is not a number has no place in a sort: such frames are picked over all that are left.
  if (!comparable) {
    std::vector<char> taken(n, 0);
    for (std::size_t round = 0; round < n; ++round) {
      std::vector<GcGePoint3d> left_mins, left_maxs;
      std::vector<std::size_t> left;
      for (std::size_t i = 0; i < n; ++i) {
        if (taken[i]) continue;
        left.push_back(i);
        left_mins.push_back(mins[i]);
        left_maxs.push_back(maxs[i]);
      }
      const std::size_t pick = left[static_cast<std::size_t>(Pick_Next_Frame(left_mins, left_maxs, mode))];
      order.push_back(pick);
      taken[pick] = 1;
    }
    return order;
  }
  std::vector<std::size_t> by_seed(n);
  for (std::size_t i = 0; i < n; ++i) by_seed[i] = i;
  std::stable_sort(by_seed.begin(), by_seed.end(),
                   [&](std::size_t a, std::size_t b) { return from_low ? r[a].lo < r[b].lo : r[a].hi > r[b].hi; });
  std::vector<char> taken(n, 0);
  std::size_t from = 0;
  for (std::size_t left = n; left > 0; --left) {
    while (taken[by_seed[from]]) ++from;
    std::size_t pick = by_seed[from];
    if (left > 1) {
      const std::vector<int> band = First_Band(r, by_seed, from, taken, from_low);
      if (band.size() > 1) {
        std::vector<GcGePoint3d> band_mins, band_maxs;
        for (const int i : band) {
          band_mins.push_back(mins[static_cast<std::size_t>(i)]);
          band_maxs.push_back(maxs[static_cast<std::size_t>(i)]);
        }
        pick = static_cast<std::size_t>(
            Finish_Pick(std::move(band_mins), std::move(band_maxs), band, first, kDirections[mode - 1][1], 2));
      } else {
        pick = static_cast<std::size_t>(band.front());
      }
    }
    order.push_back(pick);
    taken[pick] = 1;
  }
  return order;
}

void Order_And_Number_Frames(Plot_Job& job, int mode) {
  Frame_Refs& selected = Job_Selected(job);
  if (mode == 9) {
    // Equal indices keep their order.
    std::stable_sort(selected.begin(), selected.end(), [](const Plot_Drawing1* a, const Plot_Drawing1* b) {
      return a->Selection_Index < b->Selection_Index;
    });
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
    for (const std::size_t i : Pick_Order(mins, maxs, mode)) {
      selected.push_back(group[i]);
      group[i]->Set_Marker(static_cast<int>(selected.size()), -1);
    }
  }
}
