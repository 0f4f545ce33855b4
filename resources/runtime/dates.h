// Dates (DateRec: day, month, year; all 0 is the empty date): comparison,
// validity and the century window that widens two-digit years.
#pragma once

#include <cstdint>

#include "kernel/values/vvalue.h"

// year * 10000 + month * 100 + day: the order of dates.
int32_t DateOrderingKey(const DateRec& date);
bool DateEqual(const DateRec& a, const DateRec& b);
bool DateLess(const DateRec& a, const DateRec& b);
bool DateGreater(const DateRec& a, const DateRec& b);
bool DateLessOrEqual(const DateRec& a, const DateRec& b);
bool DateGreaterOrEqual(const DateRec& a, const DateRec& b);

// True for the empty date, and for month 1-12, day 1 to the month's length
// (February has 29 days in years divisible by 4 and not by 100 unless by 400)
// and year 0-22000.
bool DateIsValid(const DateRec& date);

// ---- Century window ----
// A two-digit year y becomes base + y, or base + 100 + y when y is below the
// pivot.  Set (the command for the default century): base = century * 100 and
// the pivot as set.  Automatic (century 0, the start-up state): the year of the
// platform's time origin decides, 1904 here, giving base 1900 and pivot 30.

// The command's first argument: century 0 or less means automatic; centuries
// above 1000 count as 1000 (no 16-bit year lies beyond).
void SetDefaultCentury(int32_t century);
// The command's optional second argument: pivot modulo 100, a negative
// remainder counting as 0.
void SetCenturyPivot(int32_t pivot);
// The century and pivot as set (century 0: automatic).
int32_t DefaultCentury();
int32_t CenturyPivot();

struct CenturyWindow {
  int32_t base;   // a multiple of 100
  int32_t pivot;  // 0-99
};
// The window in effect.
CenturyWindow CurrentCenturyWindow();
// year widened when it is a two-digit year (0-99); others as they are.
int32_t WidenTwoDigitYear(int32_t year);
// True when year lies in the window's hundred years (base + pivot to
// base + pivot + 99): it shows as two digits in the short numeric formats.
bool YearInCenturyWindow(int32_t year);
