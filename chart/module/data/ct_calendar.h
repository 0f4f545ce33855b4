// The chart's calendar: a date's day number, counted in 4-year cycles of
// 1461 days from year 0 (every year divisible by 4 a leap year).
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"

// 1 when the day, month or year is not above 0, or the month is past 12.
int32_t DateToDayNumber(CtArea* area, int16_t day, int16_t month, int16_t year);
// Day numbers not above 0 give 1 January of year 0.
void DayNumberToDate(CtArea* area, int32_t dayNumber, int16_t* day, int16_t* month, int16_t* year);
