#include "chart/draw/axes/ct_date_steps.h"

#include <algorithm>

#include "chart/module/data/ct_calendar.h"

namespace {

// Whole months moved from (month, year), the year carried; a year outside
// the calendar's 16-bit range gives no date (day 1).
int32_t MoveMonths(CtArea* area, int32_t dayNumber, int64_t months) {
  int16_t day, month, year;
  DayNumberToDate(area, dayNumber, &day, &month, &year);
  const int64_t index = int64_t(year) * 12 + (month - 1) + months;
  const int64_t newYear = index >= 0 ? index / 12 : -1;
  if (newYear <= 0 || newYear > 32767) return 1;
  return DateToDayNumber(area, day, int16_t(index % 12 + 1), int16_t(newYear));
}

int32_t Step(CtArea* area, int32_t dayNumber, int16_t unit, int64_t count) {
  int64_t n = dayNumber;
  switch (unit) {
    case kCtUnitNumber:
    case kCtUnitDay: n += count; break;
    case kCtUnitWeek: n += 7 * count; break;
    case kCtUnitMonth: return MoveMonths(area, dayNumber, count);
    case kCtUnitYear: return MoveMonths(area, dayNumber, 12 * count);
    default: break;
  }
  return int32_t(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

}  // namespace

int32_t CtDateAdvance(CtArea* area, int32_t dayNumber, int16_t unit, int32_t count) {
  return Step(area, dayNumber, unit, count);
}

int32_t CtDateRetreat(CtArea* area, int32_t dayNumber, int16_t unit, int32_t count) {
  return std::max<int32_t>(1, Step(area, dayNumber, unit, -int64_t(count)));
}
