// Waits on file times without waiting: the stand-in's clock moved on, and files given the times a wait leaves.
#pragma once

#include <string>

namespace test_support {

// Everything under `root` (a Linux path) as if it had been still for a while: its modification times put back,
// and the stand-in's clock moved on past the moment after which a stamp is trusted. A change made afterwards,
// however soon, carries a time of its own, as it would after a real wait.
void Let_Settle(const std::string& root);

// A change just made outside to `linux_path` stamped a tick of the kernel's clock after the one before it, as
// if a tick had passed in between: its modification time moved on by one.
void Stamp_A_Tick_Later(const std::string& linux_path);

}  // namespace test_support
