// Sorting and searching for the frame search: candidates by area, segments and points by a coordinate,
// coarse position searches, and an exchange sort of reals.
//
// The candidate and segment records belong to the frame search; these operations read only a candidate's
// `Area` and a segment's `Start`, so they take any record type with those public fields. Every sort works
// in place on pointers, is not stable, and runs in O(n log n) with a recursion depth of O(log n) whatever
// the order of its input, equal keys included.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gcad/db/gcdb_types.h"
#include "gcad/ge/gcge.h"

// Lists of at most this many candidates are sorted directly; larger ones are first split into bands of area.
inline constexpr std::size_t kDirect_Sort_Limit = 20000;
// The direct sort quicksorts this many records and merges the rest in.
inline constexpr std::size_t kQuicksort_Part = 10000;
inline constexpr int kBand_Depth_Limit = 3;

template <class Record>
void Quicksort_Temp_Ids(std::vector<Record*>& list, std::ptrdiff_t first, std::ptrdiff_t last) {
  if (first < 0 || last >= static_cast<std::ptrdiff_t>(list.size()) || first >= last) return;
  // Introsort: a pivot from the first record alone goes n deep on sorted and equal input.
  std::sort(list.begin() + first, list.begin() + last + 1,
            [](const Record* a, const Record* b) { return a->Area > b->Area; });
}

// Where a record of that area goes in a list sorted largest first, searching lo..hi; past hi when it is
// no larger than the area at hi.
template <class Record>
std::ptrdiff_t Insert_Position_By_Area(const std::vector<Record*>& list, double area, std::ptrdiff_t lo,
                                       std::ptrdiff_t hi) {
  if (lo > hi) return lo;
  if (area >= list[lo]->Area) return lo;
  if (area <= list[hi]->Area) return hi + 1;
  while (true) {
    if (hi == lo + 1) return hi;
    const std::ptrdiff_t mid = (lo + hi) / 2;
    if (list[mid - 1]->Area >= area && area >= list[mid]->Area) return mid;
    if (area < list[mid]->Area)
      lo = mid;
    else
      hi = mid;
  }
}

template <class Record>
void Sort_Temp_Ids_Direct(std::vector<Record*>& list) {
  const auto larger = [](const Record* a, const Record* b) { return a->Area > b->Area; };
  if (list.size() <= kQuicksort_Part) {
    Quicksort_Temp_Ids(list, 0, static_cast<std::ptrdiff_t>(list.size()) - 1);
    return;
  }
  // The records past the first part are sorted on their own and merged in: inserting them one by one
  // moves the list's tail for each, which is quadratic when a band of equal areas reaches this sort.
  const auto middle = list.begin() + static_cast<std::ptrdiff_t>(kQuicksort_Part);
  std::sort(list.begin(), middle, larger);
  std::sort(middle, list.end(), larger);
  std::inplace_merge(list.begin(), middle, list.end(), larger);
}

namespace sorting_detail {

template <class Record>
void Sort_Bands(std::vector<Record*>& list, int depth) {
  if (list.size() <= kDirect_Sort_Limit) {
    Sort_Temp_Ids_Direct(list);
    return;
  }
  double lo = list.front()->Area, hi = lo;
  for (const Record* r : list) {
    lo = std::min(lo, r->Area);
    hi = std::max(hi, r->Area);
  }
  // All areas equal: any order is the order.
  if (!(lo < hi)) return;
  const std::size_t d = std::min<std::size_t>(list.size() / 10000 + 2, 80);
  std::vector<double> limits(d - 1);
  for (std::size_t k = 0; k + 1 < d; ++k)
    limits[k] = lo + static_cast<double>(k + 1) * (hi - lo) / static_cast<double>(d);
  std::vector<std::vector<Record*>> buckets(d);
  for (Record* r : list) {
    // The first band whose limit lies above the area; the limits rise, so a binary search finds it.
    const std::size_t k =
        static_cast<std::size_t>(std::upper_bound(limits.begin(), limits.end(), r->Area) - limits.begin());
    buckets[k].push_back(r);
  }
  list.clear();
  for (std::size_t k = d; k-- > 0;) {
    auto& bucket = buckets[k];
    if (bucket.size() > kDirect_Sort_Limit && depth <= kBand_Depth_Limit)
      Sort_Bands(bucket, depth + 1);
    else if (bucket.size() > 1)
      Sort_Temp_Ids_Direct(bucket);
    list.insert(list.end(), bucket.begin(), bucket.end());
  }
}

}  // namespace sorting_detail

// Largest area first; large lists are split into at most 80 bands of area, at most four levels deep.
template <class Record>
void Sort_Temp_Ids(std::vector<Record*>& list) {
  sorting_detail::Sort_Bands(list, 0);
}

// Segments by start x (key 0) or start y (key 1), smallest first, over first..last.
template <class Segment>
void Sort_Lines_By_Start(std::vector<Segment*>& list, std::ptrdiff_t first, std::ptrdiff_t last, int key) {
  if (first < 0 || last >= static_cast<std::ptrdiff_t>(list.size()) || first >= last) return;
  std::sort(list.begin() + first, list.begin() + last + 1, [key](const Segment* a, const Segment* b) {
    return key == 0 ? a->Start.x < b->Start.x : a->Start.y < b->Start.y;
  });
}

namespace sorting_detail {

// The coarse search of Find_Line_By_X and Find_Line_By_Y over a list sorted smallest first.
template <class Segment, class Key>
std::ptrdiff_t Find_Line(const std::vector<Segment*>& list, double value, Key key) {
  if (list.size() < 3) return 0;
  std::ptrdiff_t left = 0, right = static_cast<std::ptrdiff_t>(list.size()) - 1;
  while (left + 1 < right) {
    if (value <= key(list[left])) return left;
    if (value >= key(list[right])) return right;
    const std::ptrdiff_t mid = (left + right) / 2;
    if (key(list[mid - 1]) < value && value <= key(list[mid])) return mid;
    if (value > key(list[mid]))
      left = mid;
    else
      right = mid;
  }
  return left;
}

}  // namespace sorting_detail

// Where a scan for start x (or y) near the value begins: the first segment whose key reaches it when the
// search meets it, else the one before that place; 0 for fewer than 3 segments.
template <class Segment>
std::ptrdiff_t Find_Line_By_X(const std::vector<Segment*>& list, double value) {
  return sorting_detail::Find_Line(list, value, [](const Segment* s) { return s->Start.x; });
}

template <class Segment>
std::ptrdiff_t Find_Line_By_Y(const std::vector<Segment*>& list, double value) {
  return sorting_detail::Find_Line(list, value, [](const Segment* s) { return s->Start.y; });
}

// Points by x (key 0) or y (key 1), smallest first, over first..last; the second list, and the third when
// it is not empty, are reordered with them.
void Sort_Points_With_Tags(std::vector<GcGePoint2d>& points, std::ptrdiff_t first, std::ptrdiff_t last, int key,
                           std::vector<GcGePoint2d>& second, GcDbObjectIdArray& third);

// Exchange sort: smallest first when ascending is 1, largest first when 0.
void Bubble_Sort_Reals(int ascending, std::vector<double>& reals);
