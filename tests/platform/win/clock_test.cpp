// The stand-in's one clock: tests move it instead of waiting, and the tick count, the dates and the folder
// stamps all move with it.
#include "win/clock.h"

#include <gtest/gtest.h>

#include <chrono>

#include "win/folder_cache.h"

namespace {

constexpr std::int64_t kDay_S = 24 * 3600;

TEST(Clock, TheTickCountDatesAndStampsAllFollowAMove) {
  const DWORD ticks = GetTickCount();
  const std::time_t now = win::Now();
  const std::int64_t taken = win::Stamp_Of("/").taken_ns;
  win::Move_Clock(std::chrono::hours(24));
  EXPECT_GE(GetTickCount() - ticks, kDay_S * 1000u);
  EXPECT_GE(win::Now() - now, kDay_S);
  EXPECT_GE(win::Stamp_Of("/").taken_ns - taken, kDay_S * 1'000'000'000);
  // A date a script fixed stays where it was put.
  win::Fix_Clock(1700000000);
  win::Move_Clock(std::chrono::hours(24));
  EXPECT_EQ(win::Now(), 1700000000);
  // Freed, the clock is the real one again: less than the day it was moved by past where it started.
  win::Free_Clock();
  EXPECT_LT(win::Now() - now, kDay_S);
  EXPECT_LT(GetTickCount() - ticks, kDay_S * 1000u);
}

}  // namespace
