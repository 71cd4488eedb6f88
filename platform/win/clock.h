// Time and chance in the virtual Windows: real by default, fixed by scripts and tests.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>

#include "win/win_types.h"

void GetLocalTime(SYSTEMTIME* time);
void GetSystemTime(SYSTEMTIME* time);
DWORD GetTickCount();

namespace win {

// The stand-in's one clock, in nanoseconds since 1970: the real time, moved by what tests moved it by. The tick
// count and the folder stamps read it, and so do the dates unless a script or test fixed them.
std::int64_t Clock_Ns();

std::time_t Now();
void Fix_Clock(std::time_t when);
// A local time of this machine's zone (month 1 to 12) as seconds since 1970.
std::time_t Local_Time(int year, int month, int day, int hour, int minute, int second);
// The clock real again: the dates no longer fixed, the clock no longer moved.
void Free_Clock();

// Tests: the clock moved on by `by` (back when negative) at once, so a test need not wait on the real one.
void Move_Clock(std::chrono::nanoseconds by);

// The random source of the stand-in: a seeded generator, seeded from the clock unless fixed.
unsigned Random();
void Fix_Random(unsigned seed);

}  // namespace win
