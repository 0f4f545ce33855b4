// Day arithmetic on DateRec values (day, month, year; all zero is the empty
// date), as the date values use it.
//
// The day number is a continuous count of days in the Gregorian calendar,
// extended backwards: 1 January 2000 is day 2451544.  Seconds are counted from
// 1 January of year 0 (day number 1721059), 86400 a day.
#pragma once

#include <cstdint>

#include "kernel/values/vvalue.h"

// Day number of 1 January of year 0, the origin of DateToSeconds.
constexpr int32_t kDayNumberYear0 = 1721059;

// True for the empty date (all three fields 0).
inline bool IsEmptyDate(const DateRec& date) {
  return date.day == 0 && date.month == 0 && date.year == 0;
}

// The day number: with a = year - 1 for January and February, else year,
// day + 365a + T[month] + floor(a/4) - floor(a/100) + floor(a/400) + 1721118,
// T being the days before the month in a year that begins on 1 March.  The
// month must lie in 1..12 (any other month counts as March); the day is used
// as it stands, so day 0 is the day before day 1.
int32_t DateDayNumber(const DateRec& date);
// The same two conversions on wide fields (the month in 1..12), for callers
// whose years may pass the 16-bit range while they carry months and days.
int64_t CivilDayNumber(int64_t year, int64_t month, int64_t day);
void CivilFromDayNumber(int64_t dayNumber, int64_t* year, int64_t* month, int64_t* day);
// The date of a day number; DateFromDayNumber(DateDayNumber(d)) == d for every
// valid Gregorian date.  Fields beyond the 16-bit range keep their low bits.
DateRec DateFromDayNumber(int64_t dayNumber);
// Seconds since 1 January of year 0: the month is brought into 1..12 by whole
// years, a day of 0 stands for the last day of the month before; a negative
// year Y is counted as -Y - 1 and the result negated.
int64_t DateToSeconds(const DateRec& date);
// The date of a count of seconds since 1 January of year 0 (division
// truncating toward zero).
DateRec DateFromSeconds(int64_t seconds);
// DateFromSeconds(DateToSeconds(date)): days beyond a month's length run into
// the next months, day 0 is the last day of the month before, months outside
// 1..12 move whole years.  The empty date stays empty.
DateRec NormalizeDate(const DateRec& date);
// Days in a month of a year (1..12): 31, 28 or 29, 31, 30, ...; February has
// 29 days in years divisible by 4 and not by 100, or by 400.
int32_t DaysInMonth(int32_t month, int32_t year);
// Today's local date from the platform clock.
DateRec TodayDate();
