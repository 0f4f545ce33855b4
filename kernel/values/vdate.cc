// Day arithmetic and the date values (without their text and stream forms,
// which are in vvalue_text.cc and vvalue_stream.cc).
#include "kernel/values/vdate.h"

#include <cstring>

#include "kernel/values/vvalue_int.h"
#include "platform/tbx_time.h"

using vvalue_internal::Low16;
using vvalue_internal::Order;

namespace {

// Floor of a / b for b > 0.
int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && (a < 0)) --q;
  return q;
}

// Days before each month in a year that begins on 1 March (January and
// February count as months 11 and 12 of the year before).
constexpr int32_t kDaysBeforeMonth[12] = {306, 337, 0, 31, 61, 92, 122, 153, 184, 214, 245, 275};

constexpr int64_t kSecondsPerDay = 86400;

// The date's fields widened, its month brought into 1..12 by whole years.
struct WideDate {
  int64_t day, month, year;
};

WideDate MonthInRange(const DateRec& date) {
  WideDate w{date.day, date.month, date.year};
  int64_t shift = FloorDiv(w.month - 1, 12);
  w.year += shift;
  w.month -= shift * 12;
  return w;
}

bool IsLeapYear(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int64_t WideDayNumber(const WideDate& w) {
  int64_t a = (w.month == 1 || w.month == 2) ? w.year - 1 : w.year;
  int32_t before = (w.month >= 1 && w.month <= 12) ? kDaysBeforeMonth[w.month - 1] : 0;
  return w.day + 365 * a + before + FloorDiv(a, 4) - FloorDiv(a, 100) + FloorDiv(a, 400) + 1721118;
}

}  // namespace

int32_t DaysInMonth(int32_t month, int32_t year) {
  static constexpr int32_t kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  if (month == 2 && IsLeapYear(year)) return 29;
  return kLengths[month - 1];
}

int32_t DateDayNumber(const DateRec& date) {
  return static_cast<int32_t>(WideDayNumber(WideDate{date.day, date.month, date.year}));
}

int64_t CivilDayNumber(int64_t year, int64_t month, int64_t day) {
  return WideDayNumber(WideDate{day, month, year});
}

void CivilFromDayNumber(int64_t dayNumber, int64_t* year, int64_t* month, int64_t* day) {
  int64_t b = dayNumber - 1721118;
  int64_t t = 100 * b - 25;
  int64_t k = FloorDiv(t, 3652425);
  int64_t k2 = k - FloorDiv(k, 4);
  int64_t y = FloorDiv(t + 100 * k2, 36525);
  int64_t d = k2 + b - 365 * y - FloorDiv(y, 4);
  int64_t m = (5 * d + 456) / 153;
  *day = d - (153 * m - 457) / 5;
  if (m > 12) {
    m -= 12;
    y += 1;
  }
  *year = y;
  *month = m;
}

DateRec DateFromDayNumber(int64_t dayNumber) {
  int64_t year, month, day;
  CivilFromDayNumber(dayNumber, &year, &month, &day);
  return DateRec{Low16(day), Low16(month), Low16(year)};
}

int64_t DateToSeconds(const DateRec& date) {
  WideDate w = MonthInRange(date);
  if (w.day == 0) {
    // The last day of the month before.
    if (--w.month < 1) {
      w.month = 12;
      --w.year;
    }
    w.day = DaysInMonth(static_cast<int32_t>(w.month), static_cast<int32_t>(w.year));
  }
  bool negate = w.year < 0;
  if (negate) w.year = -w.year - 1;
  int64_t seconds = (WideDayNumber(w) - kDayNumberYear0) * kSecondsPerDay;
  return negate ? -seconds : seconds;
}

DateRec DateFromSeconds(int64_t seconds) {
  return DateFromDayNumber(kDayNumberYear0 + seconds / kSecondsPerDay);
}

DateRec NormalizeDate(const DateRec& date) {
  if (IsEmptyDate(date)) return date;
  return DateFromSeconds(DateToSeconds(date));
}

DateRec TodayDate() {
  // The platform's date-time counts local seconds from 1 January 1904.
  static const int32_t kDayNumber1904 = DateDayNumber(DateRec{1, 1, 1904});
  return DateFromDayNumber(kDayNumber1904 + TbxDateTime() / kSecondsPerDay);
}

// ----- VDateInMem ------------------------------------------------------------

VValue* VDateInMem::Clone() const { return new VDate(Value()); }

void VDateInMem::Clear(int32_t) {
  Store(DateRec{});
  SetNull(false);
}

VValueKind VDateInMem::GetValueKind(int32_t) const { return kValueKindDate; }

void VDateInMem::GetNumber(VValue* target, int32_t) const {
  if (target) target->FromValue(this);
}

void VDateInMem::GetDate(DateRec* date, int32_t) const {
  if (date) *date = Value();
}

void VDateInMem::GetValue(VValue* target, int32_t) const {
  if (target) target->FromDate(Value());
}

void VDateInMem::FromDate(const DateRec& date, int32_t) {
  Store(NormalizeDate(date));
  SetNull(false);
}

void VDateInMem::FromValue(const VValue* source, int32_t) {
  if (!source) return;
  DateRec date;
  source->GetDate(&date);
  Store(date);
  SetNull(source->IsNull());
  if (!source->IsNull()) Normalize();
}

int32_t VDateInMem::CompareTo(const VValue* other, bool, int32_t) const {
  if (!other) return kValueNotComparable;
  DateRec mine = Value();
  DateRec theirs;
  other->GetDate(&theirs);
  if (int32_t o = Order(mine.year, theirs.year)) return o;
  if (int32_t o = Order(mine.month, theirs.month)) return o;
  return Order(mine.day, theirs.day);
}

// The flat form is the DateRec as it stands: day, month, year.
const void* VDateInMem::LoadFromPtr(const void* address, int32_t) {
  if (address && storage_) std::memcpy(storage_, address, sizeof(DateRec));
  SetNull(false);
  return static_cast<const uint8_t*>(address) + sizeof(DateRec);
}

void* VDateInMem::WriteToPtr(void* address, int32_t) const {
  if (address) {
    DateRec date = Value();
    std::memcpy(address, &date, sizeof(DateRec));
  }
  return static_cast<uint8_t*>(address) + sizeof(DateRec);
}

int32_t VDateInMem::GetSpace(int32_t) const { return sizeof(DateRec); }

void VDateInMem::SetToday() {
  Store(TodayDate());
  SetNull(false);
}

void VDateInMem::SetDateFields(const DateRec& date) { FromDate(date); }
int32_t VDateInMem::DayNumber() const { return DateDayNumber(Value()); }
void VDateInMem::FromDayNumber(int64_t dayNumber) { Store(DateFromDayNumber(dayNumber)); }
int64_t VDateInMem::ToSeconds() const { return DateToSeconds(Value()); }
void VDateInMem::SetFromSeconds(int64_t seconds) { Store(DateFromSeconds(seconds)); }
void VDateInMem::Normalize() { Store(NormalizeDate(Value())); }

VDate::VDate(const VDate& other) : VDateInMem(&value_), value_(other.value_) {
  SetNull(other.IsNull());
}

VDate& VDate::operator=(const VDate& other) {
  value_ = other.value_;
  SetNull(other.IsNull());
  return *this;
}
