#include "support/settled_files.h"

#include <chrono>
#include <filesystem>

#include "win/clock.h"

namespace test_support {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Longer than a stamp takes to be trusted on any file system (2 s where times are whole seconds), so whole
// seconds stay whole.
constexpr auto kStill = 3s;
// Longer than a tick of the clock the kernel stamps changes with.
constexpr auto kKernel_Tick = 20ms;

void Put_Back(const fs::path& path) {
  std::error_code error;
  const fs::file_time_type was = fs::last_write_time(path, error);
  if (!error) fs::last_write_time(path, was - kStill, error);
}

}  // namespace

void Let_Settle(const std::string& root) {
  // The times are put back rather than the real clock waited on; a change's own time (ctime) cannot be, so the
  // stand-in's clock goes on past it instead.
  Put_Back(root);
  std::error_code error;
  for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error))
    if (!it->is_symlink()) Put_Back(it->path());
  win::Move_Clock(kStill);
}

void Stamp_A_Tick_Later(const std::string& linux_path) {
  std::error_code error;
  const fs::file_time_type was = fs::last_write_time(linux_path, error);
  if (!error) fs::last_write_time(linux_path, was + kKernel_Tick, error);
}

}  // namespace test_support
