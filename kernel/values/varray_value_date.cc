// The date array: DateRec elements (day, month, year), stored exactly as
// given (never normalised) and ordered by year, month, day.  No From
// operation re-sorts it.
#include "kernel/values/varray_value.h"
#include "kernel/values/varray_value_int.h"
#include "kernel/values/vstring.h"

using varray_internal::CompareDates;
using varray_internal::FindInElements;
using varray_internal::LoadAt;

VArrayDate::VArrayDate(int32_t count) : VArrayValue(int32_t(sizeof(DateRec)), false, count) {}

VArrayDate::VArrayDate(const VArrayDate& other) : VArrayValue(other) {}

VValue* VArrayDate::Clone() const { return new VArrayDate(*this); }

VValueKind VArrayDate::GetValueKind(int32_t) const { return kValueKindArrayDate; }

VValueKind VArrayDate::GetElementKind() const { return kValueKindDate; }

void VArrayDate::GetDate(DateRec* date, int32_t index) const {
  if (!date) return;
  const int32_t position = Resolve(index);
  *date = position != 0 ? Load<DateRec>(position) : DateRec{};
}

void VArrayDate::GetNumber(VValue* target, int32_t index) const {
  const int32_t position = Resolve(index);
  if (!target || position == 0) return;
  // The element itself, not the array: a target reading the array would get
  // the current element whatever the index.
  const VDate element(Load<DateRec>(position));
  target->FromValue(&element);
}

void VArrayDate::GetString(VString* target, const VValue* format, int32_t index) const {
  if (!target) return;
  const int32_t position = Resolve(index);
  if (position == 0) {
    target->Clear();
    return;
  }
  const VDate element(Load<DateRec>(position));
  element.GetString(target, format);
}

void VArrayDate::GetValue(VValue* target, int32_t index) const {
  if (!target) return;
  const int32_t position = Resolve(index);
  if (position == 0) {
    target->Clear();
    return;
  }
  target->FromDate(Load<DateRec>(position));
}

void VArrayDate::FromDate(const DateRec& date, int32_t index) { StoreAt(index, date); }

void VArrayDate::FromString(const VString* source, int32_t index) {
  if (!source) return;
  DateRec date;
  source->GetDate(&date);
  StoreAt(index, date);
}

void VArrayDate::FromValue(const VValue* source, int32_t index) {
  if (!source) return;
  DateRec date;
  source->GetDate(&date);
  StoreAt(index, date);
}

int32_t VArrayDate::CompareTo(const VValue* other, bool, int32_t index) const {
  const int32_t position = Resolve(index);
  if (!other || position == 0) return kValueNotComparable;
  DateRec date;
  other->GetDate(&date);
  return CompareDates(Load<DateRec>(position), date);
}

int32_t VArrayDate::CompareAt(const uint8_t* data, int32_t a, int32_t b) const {
  return CompareDates(LoadAt<DateRec>(data, a), LoadAt<DateRec>(data, b));
}

int32_t VArrayDate::Find(const DateRec& value, int32_t start, bool forward, int32_t test) const {
  const uint8_t* data = Lock();
  const int32_t found = FindInElements<DateRec>(
      data, GetCount(), start, forward, test, IsSorted() && forward,
      [&value](const DateRec& element) { return CompareDates(element, value); });
  Unlock();
  return found;
}

int32_t VArrayDate::FindValue(const VValue* value, int32_t start, bool forward,
                              int32_t test) const {
  if (!value) return -1;
  DateRec date;
  value->GetDate(&date);
  return Find(date, start, forward, test);
}
