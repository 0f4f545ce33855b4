// Dates as seconds since 1 January 1904, 00:00 (the platform's time origin),
// day counts and packed dates.
//
// The calendar is the proleptic Gregorian one.  Two seconds counts exist, as on
// the platform: the 32-bit count (unsigned, 1904 to early 2040, wrapping
// outside) and the 64-bit one.  The classic-date setting
// (CurrentNumberSettings().classicDates) picks the 32-bit count for the day
// counts; otherwise the 64-bit one is used.
//
// Packed date (16 bits, the date stamp of record blocks):
//   bits 0-6   year & 127
//   bits 7-10  month
//   bits 11-15 day
#pragma once

#include <cstdint>

#include "kernel/values/vvalue.h"

// Seconds of the start of date.  A month or day out of range is carried into
// the next (or previous) units, so an impossible date gives the seconds of a
// real one (31 April is 1 May).
int64_t DateToSeconds64(const DateRec& date);
// The 64-bit count taken modulo 2^32.
uint32_t DateToSeconds32(const DateRec& date);
// The date holding the second seconds.  Returns false, with the empty date,
// when its year does not fit 16 bits.
bool SecondsToDate64(int64_t seconds, DateRec* out);
void SecondsToDate32(uint32_t seconds, DateRec* out);
// 1 Sunday to 7 Saturday, for the date holding the second seconds.
int16_t DayOfWeekOfSeconds(int64_t seconds);

// The date's seconds (32- or 64-bit count, by the classic-date setting)
// divided by 86400 and rounded to the nearest whole number: days since
// 1 January 1904.
void DateToDays(const DateRec& date, double* days);
// The date of *days * 86400 seconds (the same count as DateToDays).  A NaN or
// a day count whose year does not fit 16 bits gives the empty date.
void DaysToDate(const double* days, DateRec* out);

// The packed form of date (see above).
uint16_t PackDate(const DateRec& date);
// Today's packed date (from the platform clock) into *out, also returned.
uint16_t GetTodayPacked(uint16_t* out);
