#include "chart/module/data/ct_parse_date.h"

#include "chart/module/entry/ct_globals.h"

namespace {

constexpr int kMaxDigits = 15;

// Which group (0..2) holds the day, the month and the year, by date order.
struct Order {
  int day, month, year;
};
constexpr Order kOrders[6] = {{1, 0, 2}, {0, 1, 2}, {2, 1, 0}, {2, 0, 1}, {0, 2, 1}, {1, 2, 0}};

}  // namespace

bool CtParseDate(TbxConstPString text, int16_t* day, int16_t* month, int16_t* year) {
  if (text == nullptr || text[0] == 0) return false;
  int64_t values[3] = {0, 0, 0};
  int digits[3] = {0, 0, 0};
  int group = 0;
  for (int i = 1; i <= text[0]; ++i) {
    const uint8_t c = text[i];
    if (c == '/') {
      if (digits[group] == 0 || group == 2) return false;
      ++group;
    } else if (c >= '0' && c <= '9') {
      if (++digits[group] > kMaxDigits) return false;
      values[group] = values[group] * 10 + (c - '0');
    } else {
      return false;
    }
  }
  if (group != 2 || digits[2] == 0) return false;
  const int16_t order = gCtGlobals != nullptr ? gCtGlobals->dateOrder : 0;
  const Order o = kOrders[order >= 0 && order <= 5 ? order : 0];
  int64_t y = values[o.year];
  if (y < 100 && digits[o.year] <= 2) y += 1900;
  const int64_t m = values[o.month], d = values[o.day];
  // A month past 12 would index past the month table of the calendar.
  if (m < 1 || m > 12 || d < 1 || d > 31 || y > 32767) return false;
  *day = int16_t(d);
  *month = int16_t(m);
  *year = int16_t(y);
  return true;
}
