// Steps on the day numbers of date axes: a count of days, weeks, months or
// years added to or taken from a day number.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"

// Date units of scale steps.
enum : int16_t {
  kCtUnitNumber = 1,
  kCtUnitDay = 2,
  kCtUnitWeek = 3,
  kCtUnitMonth = 4,
  kCtUnitYear = 5,
};

// A plain number or day step adds the count, a week 7 x the count; a month
// or year step moves the month (the year carried) or the year and keeps the
// day of the month, a day past the month's end running into the next
// month.  An unknown unit leaves the day number as it is.
int32_t CtDateAdvance(CtArea* area, int32_t dayNumber, int16_t unit, int32_t count);
// The step taken back; never below day 1.
int32_t CtDateRetreat(CtArea* area, int32_t dayNumber, int16_t unit, int32_t count);
