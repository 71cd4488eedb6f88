// The order both libraries file their records in: by name.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "mfc/afx_arrays.h"

// The exchange sort of the lists, the last slot settled first; names compare ordinally and equal names never
// swap. The records stay in the array, in their new order.
template <typename Record>
void Sort_Records_By_Name(std::vector<Record*>& order) {
  for (std::size_t j = order.size(); j-- > 0;)
    for (std::size_t k = 0; k < j; ++k)
      if (order[k]->Name.Str() > order[j]->Name.Str()) std::swap(order[k], order[j]);
}

template <typename Record>
void Sort_Records_By_Name(CTypedOwningArray<Record>& records) {
  const int n = records.GetSize();
  std::vector<Record*> order;
  order.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) order.push_back(records.Detach_At(0));
  Sort_Records_By_Name(order);
  for (Record* record : order) records.Add(record);
}
