/*
 * Checks that the time tag joins day, hour, minute and second with a counter: the 7th at 09:05:03
 * gives 07090503 plus 1.
 */
#include "plot/time_tag.h"

#include <gtest/gtest.h>

#include "win/clock.h"

namespace {

TEST(Time_Tag, CounterRunsFrom1To1001) {
  win::Fix_Clock(win::Local_Time(2026, 12, 7, 9, 5, 3));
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
