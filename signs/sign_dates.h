// Calendar dates of signature authorisations: YYYYMMDD numbers counted in whole days, never in seconds, so a
// daylight-saving change cannot shift them.
#pragma once

// Today's local date as YYYYMMDD.
int Today_Date();
// Days since 1970-01-01 of a YYYYMMDD date; false for a number that is no calendar date (year 1970..9999).
[[nodiscard]] bool Day_Number(int date, long& days);
// The date days after date (before it when negative); date when it is no calendar date.
int Date_After(int date, int days);
// Days left of a period start..end seen on today, counting today: 0 before the start, after the end, or when a
// date is no calendar date.
int Days_Left(int start, int end, int today);
