/*
 * Converts between local calendar fields and a count of seconds: win::Local_Time builds the count,
 * and Local, which the field readers share, splits it again through localtime_r.
 */
#include "mfc/afx_time.h"

#include "win/clock.h"

CTime::CTime(int year, int month, int day, int hour, int minute, int second)
    : time_(win::Local_Time(year, month, day, hour, minute, second)) {}

CTime::CTime(const SYSTEMTIME& time)
    : CTime(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond) {}

CTime CTime::GetCurrentTime() { return CTime(win::Now()); }

std::tm CTime::Local() const {
  std::tm tm{};
  localtime_r(&time_, &tm);
  return tm;
}

bool CTime::GetAsSystemTime(SYSTEMTIME& time) const {
  const std::tm tm = Local();
  time = SYSTEMTIME{};
  // tm counts years from 1900 and months from 0: tm_year 124 with tm_mon 0 becomes 2024 and 1.
  time.wYear = static_cast<WORD>(tm.tm_year + 1900);
  time.wMonth = static_cast<WORD>(tm.tm_mon + 1);
  time.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  time.wDay = static_cast<WORD>(tm.tm_mday);
  time.wHour = static_cast<WORD>(tm.tm_hour);
  time.wMinute = static_cast<WORD>(tm.tm_min);
  time.wSecond = static_cast<WORD>(tm.tm_sec);
  return true;
}
