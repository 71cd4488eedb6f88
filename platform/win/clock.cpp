/*
 * Supplies time and random numbers to the virtual Windows, with two separate ways to override the
 * time. An offset shifts both the real-time clock and the tick count, while a fixed time replaces
 * only what Now returns, and with it GetLocalTime and GetSystemTime. Free_Clock undoes both but
 * leaves the random generator as it is.
 */
#include "win/clock.h"

#include <atomic>
#include <random>

namespace win {
namespace {

bool g_fixed = false;
std::time_t g_fixed_time = 0;
// Read from any thread (folder stamps are taken by the reader's threads too); moved by tests only.
std::atomic<std::int64_t> g_moved_ns{0};
std::mt19937 g_random{static_cast<unsigned>(std::time(nullptr))};

std::chrono::nanoseconds Moved() { return std::chrono::nanoseconds(g_moved_ns.load(std::memory_order_relaxed)); }

SYSTEMTIME From_Tm(const std::tm& tm) {
  SYSTEMTIME t;
  // tm counts years from 1900 and months from 0, SYSTEMTIME from 0 and 1: 124 becomes 2024, and
  // month 0 becomes 1.
  t.wYear = static_cast<WORD>(tm.tm_year + 1900);
  t.wMonth = static_cast<WORD>(tm.tm_mon + 1);
  t.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  t.wDay = static_cast<WORD>(tm.tm_mday);
  t.wHour = static_cast<WORD>(tm.tm_hour);
  t.wMinute = static_cast<WORD>(tm.tm_min);
  t.wSecond = static_cast<WORD>(tm.tm_sec);
  return t;
}

}  // namespace

std::int64_t Clock_Ns() {
  timespec t{};
  ::clock_gettime(CLOCK_REALTIME, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec + Moved().count();
}

// Moving the clock has no effect here while a time is fixed.
std::time_t Now() { return g_fixed ? g_fixed_time : static_cast<std::time_t>(Clock_Ns() / 1'000'000'000); }

void Fix_Clock(std::time_t when) {
  g_fixed = true;
  g_fixed_time = when;
}

std::time_t Local_Time(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // Lets mktime find out whether daylight saving applies; the 0 left by the initialiser would
  // claim standard time and shift summer dates by an hour in zones that have it.
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

void Free_Clock() {
  g_fixed = false;
  g_moved_ns.store(0, std::memory_order_relaxed);
}

// Moves add up: 5 s and then -2 s leave the clock 3 s ahead.
void Move_Clock(std::chrono::nanoseconds by) { g_moved_ns.fetch_add(by.count(), std::memory_order_relaxed); }

unsigned Random() { return static_cast<unsigned>(g_random()); }
// Restarts the sequence, so the same seed gives the same numbers again.
void Fix_Random(unsigned seed) { g_random.seed(seed); }

}  // namespace win

void GetLocalTime(SYSTEMTIME* time) {
  const std::time_t now = win::Now();
  std::tm tm{};
  localtime_r(&now, &tm);
  *time = win::From_Tm(tm);
}

void GetSystemTime(SYSTEMTIME* time) {
  const std::time_t now = win::Now();
  std::tm tm{};
  gmtime_r(&now, &tm);
  *time = win::From_Tm(tm);
}

// Ignores a fixed time. A 32-bit count wraps to 0 after about 49.7 days, so compare ticks by
// unsigned difference.
DWORD GetTickCount() {
  using namespace std::chrono;
  // Milliseconds since the machine started, on the same moved clock.
  return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch() + win::Moved()).count());
}
