#include "commands/builtin/date_commands.h"

#include <cstdlib>

#include "commands/builtin/command_frame.h"
#include "language/runtime/runtime_support.h"
#include "platform/tbx_time.h"
#include "resources/runtime/dates.h"
#include "resources/runtime/dates_calendar.h"
#include "resources/runtime/dates_text.h"
#include "resources/runtime/dates_time.h"
#include "resources/runtime/handle_wrappers.h"
#include "resources/runtime/pstring.h"

namespace {

constexpr int32_t kSecondsPerDay = 86400;
constexpr int16_t kEmptyDateDayOfWeek = 2;

DateRec DateParam(const CommandFrame* f, int16_t n) {
  const ValueCell* c = CmdValueParam(f, n);
  return c->type == kValDate ? CellDate(*c) : DateRec{};
}

bool IsEmpty(const DateRec& d) { return d.day == 0 && d.month == 0 && d.year == 0; }

void SetResultDate(CommandFrame* f, const DateRec& d) {
  if (f->result != nullptr) *f->result = MakeDateCell(d);
}

void SetResultTime(CommandFrame* f, int32_t seconds) {
  if (f->result == nullptr) return;
  f->result->type = kValTime;
  SetCellLong(*f->result, seconds);
}

// A text parameter as the parsers read it: a fixed string whole, a text as
// its first 80 characters.
void TextParam(const CommandFrame* f, int16_t n, unsigned char out[256]) {
  const ValueCell* c = CmdValueParam(f, n);
  if (c->type == kValFixedString) PStrCopyMax(CellFixedString(*c), out, 256);
  else ValueGetStr80(c, out);
}

DateRec AddDays(const DateRec& d, int32_t days) {
  double count = 0;
  DateToDays(d, &count);
  count += days;
  DateRec out;
  DaysToDate(&count, &out);
  return out;
}

bool SameAfterRoundTrip(const DateRec& d) { return AddDays(d, 0) == d; }

}  // namespace

void CmdToday(CommandFrame* f, int16_t) {
  LastOSError = kNoErr;
  DateRec today;
  SecondsToDate32(TbxDateTime(), &today);
  SetResultDate(f, today);
}

void CmdNow(CommandFrame* f, int16_t) { SetResultTime(f, int32_t(TbxDateTime() % kSecondsPerDay)); }

void CmdDatePart(CommandFrame* f, int16_t) {
  const DateRec d = DateParam(f, 1);
  const int16_t part = f->command == 23 ? d.day : f->command == 24 ? d.month : d.year;
  CmdSetResultLong(f, part);
}

void CmdDayOfWeek(CommandFrame* f, int16_t) {
  const DateRec d = DateParam(f, 1);
  CmdSetResultLong(f, IsEmpty(d) ? kEmptyDateDayOfWeek : DayOfWeekOfSeconds(DateToSeconds32(d)));
}

void CmdTextToDate(CommandFrame* f, int16_t) {
  unsigned char text[256];
  TextParam(f, 1, text);
  DateRec d;
  PStrToDate(text, &d);
  SetResultDate(f, d);
}

void CmdTextToTime(CommandFrame* f, int16_t) {
  unsigned char text[256];
  TextParam(f, 1, text);
  int32_t seconds = 0;
  PStrToTime(text, &seconds);
  SetResultTime(f, seconds);
}

void CmdTimeToText(CommandFrame* f, int16_t) {
  unsigned char text[256];
  TimeToString(CmdGetParamLong(f, 1), text, 1);
  CmdSetResultPString(f, text);
}

void CmdAddToDate(CommandFrame* f, int16_t) {
  DateRec d = DateParam(f, 1);
  const int32_t years = ValueToLong(CmdValueParam(f, 2));
  const int32_t months = ValueToLong(CmdValueParam(f, 3));
  const int32_t days = ValueToLong(CmdValueParam(f, 4));
  int64_t y = d.year, m = d.month;
  if (months < 0) {
    const int64_t back = -int64_t(months);
    y = y + years - back / 12;
    m = m - back % 12;
    if (m <= 0) {
      y -= 1;
      m += 12;
    }
  } else {
    const int64_t k = int64_t(months) + m - 1;
    m = k % 12 + 1;
    y = y + years + k / 12;
  }
  // A year outside 16 bits cannot be a date.
  if (y == 0 || y < INT16_MIN || y > INT16_MAX) {
    SetResultDate(f, DateRec{});
    return;
  }
  d.year = int16_t(y);
  d.month = int16_t(m);
  // The day is clamped to the last day of a shorter month.
  if (d.day != 0)
    while (d.day > 1 && !SameAfterRoundTrip(d)) --d.day;
  if (days != 0 && d.month > 0) d = AddDays(d, days);
  SetResultDate(f, d);
}

void CmdCenturyWindow(CommandFrame* f, int16_t) {
  SetDefaultCentury(ValueToLong(CmdValueParam(f, 1)));
  int32_t pivot;
  if (CmdGetOptionalParamLong(f, 2, &pivot)) SetCenturyPivot(pivot);
}
