// Time and chance in the virtual Windows: real by default, fixed by scripts and tests.
#pragma once

#include <cstdint>
#include <ctime>

#include "win/win_types.h"

void GetLocalTime(SYSTEMTIME* time);
void GetSystemTime(SYSTEMTIME* time);
DWORD GetTickCount();

namespace win {

std::time_t Now();
void Fix_Clock(std::time_t when);
void Free_Clock();

// The random source of the stand-in: a seeded generator, seeded from the clock unless fixed.
unsigned Random();
void Fix_Random(unsigned seed);

}  // namespace win
