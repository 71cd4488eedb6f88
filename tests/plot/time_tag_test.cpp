#include "plot/time_tag.h"

#include <gtest/gtest.h>

#include <ctime>

#include "win/clock.h"

namespace {

TEST(Time_Tag, CounterRunsFrom1To1001) {
  std::tm when{};
  when.tm_year = 126;
  when.tm_mon = 11;
  when.tm_mday = 7;
  when.tm_hour = 9;
  when.tm_min = 5;
  when.tm_sec = 3;
  when.tm_isdst = -1;
  win::Fix_Clock(std::mktime(&when));
  G_Time_Tag_Counter = 0;
  Make_Time_Tag();
  EXPECT_EQ(G_Time_Tag, L"070905031");
  for (int i = 2; i <= 1001; ++i) Make_Time_Tag();
  EXPECT_EQ(G_Time_Tag, L"070905031001");
  Make_Time_Tag();
  EXPECT_EQ(G_Time_Tag, L"070905031");
  win::Free_Clock();
}

}  // namespace
