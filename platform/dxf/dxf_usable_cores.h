// The processors this process may run on, which size the reader's thread pools.
#pragma once

#include <sched.h>

#include <algorithm>
#include <thread>

namespace gcdxf {

// Processors this process may run on.
inline unsigned Usable_Cores() {
  cpu_set_t set;
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace gcdxf
