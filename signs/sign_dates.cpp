/*
 * Converts between YYYYMMDD numbers and a running day count, so that periods can be added to and
 * compared across month and year ends. Day_Number checks a date before converting it, and
 * Date_After and Days_Left both go through it.
 */
#include "signs/sign_dates.h"

#include "win/clock.h"

namespace {

// By this rule 2000 is a leap year and 1900 is not.
bool Leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int Month_Days(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && Leap(year) ? 29 : kDays[month - 1];
}

// Days from the civil calendar (proleptic Gregorian), 1970-01-01 being 0.
long Days_From_Civil(int y, int m, int d) {
  // January and February count to the year before, so a year starts in March and the leap day
  // falls at its end.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  // March 1 gives 0 and the last day of February 364 or 365.
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse of Days_From_Civil: 0 gives 19700101.
int Civil_From_Days(long z) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const long d = doy - (153 * mp + 2) / 5 + 1;
  const long m = mp < 10 ? mp + 3 : mp - 9;
  const long y = yoe + era * 400 + (m <= 2);
  return static_cast<int>(y * 10000 + m * 100 + d);
}

}  // namespace

int Today_Date() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return now.wYear * 10000 + now.wMonth * 100 + now.wDay;
}

bool Day_Number(int date, long& days) {
  // 20240229 splits into 2024, 2 and 29. The month is tested before Month_Days uses it as an
  // index.
  const int y = date / 10000, m = date / 100 % 100, d = date % 100;
  if (y < 1970 || y > 9999 || m < 1 || m > 12 || d < 1 || d > Month_Days(y, m)) return false;
  days = Days_From_Civil(y, m, d);
  return true;
}

int Date_After(int date, int days) {
  long number = 0;
  if (!Day_Number(date, number)) return date;
  return Civil_From_Days(number + days);
}

int Days_Left(int start, int end, int today) {
  long first = 0, last = 0, now = 0;
  if (!Day_Number(start, first) || !Day_Number(end, last) || !Day_Number(today, now)) return 0;
  if (now < first || now > last) return 0;
  // Both ends count, so a period that ends today has 1 day left.
  return static_cast<int>(last - now + 1);
}
