// CTime: a moment in seconds since 1970, read and built in local time.
#pragma once

#include <ctime>

#include "win/win_types.h"

class CTime {
 public:
  CTime() = default;
  explicit CTime(std::time_t time) : time_(time) {}
  // A local time; daylight saving is left to the system.
  CTime(int year, int month, int day, int hour, int minute, int second);
  explicit CTime(const SYSTEMTIME& time);
  // The clock of the virtual Windows.
  static CTime GetCurrentTime();

  std::time_t GetTime() const { return time_; }
  int GetYear() const { return Local().tm_year + 1900; }
  int GetMonth() const { return Local().tm_mon + 1; }
  int GetDay() const { return Local().tm_mday; }
  int GetHour() const { return Local().tm_hour; }
  int GetMinute() const { return Local().tm_min; }
  int GetSecond() const { return Local().tm_sec; }
  bool GetAsSystemTime(SYSTEMTIME& time) const;

  friend bool operator==(const CTime& a, const CTime& b) { return a.time_ == b.time_; }
  friend bool operator<(const CTime& a, const CTime& b) { return a.time_ < b.time_; }

 private:
  std::tm Local() const;
  std::time_t time_ = 0;
};
