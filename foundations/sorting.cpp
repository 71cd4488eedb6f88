/*
 * Sorts a range of points together with the lists that run parallel to them, and sorts reals by
 * swapping neighbours. Both work in place; the point sort leaves every list untouched when the
 * range or the list sizes do not fit.
 */
#include "foundations/sorting.h"

#include <numeric>
#include <utility>

void Sort_Points_With_Tags(std::vector<GcGePoint2d>& points, std::ptrdiff_t first, std::ptrdiff_t last, int key,
                           std::vector<GcGePoint2d>& second, GcDbObjectIdArray& third) {
  const auto n = static_cast<std::ptrdiff_t>(points.size());
  if (first < 0 || last >= n || first >= last || static_cast<std::ptrdiff_t>(second.size()) != n) return;
  const bool with_third = !third.empty();
  if (with_third && static_cast<std::ptrdiff_t>(third.size()) != n) return;
  // The order is found on positions, then every list is laid out in it.
  std::vector<std::ptrdiff_t> order(static_cast<std::size_t>(last - first + 1));
  std::iota(order.begin(), order.end(), first);
  // The comparison reads points, so no list may be rearranged until this sort ends. With first 0,
  // x values 5, 2, 9 give the order 1, 0, 2.
  std::sort(order.begin(), order.end(), [&](std::ptrdiff_t a, std::ptrdiff_t b) {
    return key == 0 ? points[a].x < points[b].x : points[a].y < points[b].y;
  });
  const auto lay_out = [&](auto& list) {
    using Item = typename std::decay_t<decltype(list)>::value_type;
    std::vector<Item> sorted;
    sorted.reserve(order.size());
    for (std::ptrdiff_t i : order) sorted.push_back(list[static_cast<std::size_t>(i)]);
    std::move(sorted.begin(), sorted.end(), list.begin() + first);
  };
  lay_out(points);
  lay_out(second);
  if (with_third) lay_out(third);
}

void Bubble_Sort_Reals(int ascending, std::vector<double>& reals) {
  const std::size_t n = reals.size();
  // A pass carries the largest remaining value, or the smallest when ascending is not 1, to the
  // end, so the next pass can stop one place earlier.
  for (std::size_t pass = 0; pass < n; ++pass)
    for (std::size_t i = 0; i + 1 < n - pass; ++i) {
      const bool out_of_order = ascending == 1 ? reals[i] > reals[i + 1] : reals[i] < reals[i + 1];
      if (out_of_order) std::swap(reals[i], reals[i + 1]);
    }
}
