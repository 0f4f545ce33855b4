// The number arrays: 16-bit and 32-bit integers and reals.
//
// Narrowing keeps the low bits; a real becomes an integer by truncation
// toward zero.  A kept-sorted array sorts itself again after every From
// operation that stores a value (FromLong8 and FromDate store nothing).
#include "kernel/values/varray_value.h"
#include "kernel/values/varray_value_int.h"
#include "kernel/values/vstring.h"
#include "kernel/values/vvalue_int.h"

using varray_internal::FindInElements;
using varray_internal::LoadAt;
using vvalue_internal::Low16;
using vvalue_internal::Low32;
using vvalue_internal::Order;
using vvalue_internal::TruncateReal;

// ===== Words =================================================================

VArrayWord::VArrayWord(int32_t count) : VArrayValue(2, false, count) {}

VArrayWord::VArrayWord(const VArrayWord& other) : VArrayValue(other) {}

VValue* VArrayWord::Clone() const { return new VArrayWord(*this); }

VValueKind VArrayWord::GetValueKind(int32_t) const { return kValueKindArrayWord; }

VValueKind VArrayWord::GetElementKind() const { return kValueKindWord; }

int16_t VArrayWord::GetWord(int32_t index) const {
  const int32_t position = Resolve(index);
  return position != 0 ? Load<int16_t>(position) : 0;
}

bool VArrayWord::GetBoolean(int32_t index) const { return GetWord(index) != 0; }

int32_t VArrayWord::GetLong(int32_t index) const { return GetWord(index); }

int32_t VArrayWord::GetHour(int32_t index) const { return GetWord(index); }

double VArrayWord::GetReal(int32_t index) const { return GetWord(index); }

void VArrayWord::GetNumber(VValue* target, int32_t index) const {
  if (target && Resolve(index) != 0) target->FromLong(GetWord(index));
}

void VArrayWord::GetString(VString* target, const VValue* format, int32_t index) const {
  if (!target) return;
  if (Resolve(index) == 0) {
    target->Clear();
    return;
  }
  target->FromWord(GetWord(index));
  if (format) target->ApplyNumberFormat(format);
}

void VArrayWord::GetValue(VValue* target, int32_t index) const {
  if (!target) return;
  if (Resolve(index) == 0) {
    target->Clear();
    return;
  }
  target->FromWord(GetWord(index));
}

void VArrayWord::FromWord(int16_t value, int32_t index) {
  if (StoreAt(index, value)) ResortIfSorted();
}

void VArrayWord::FromBoolean(bool flag, int32_t index) { FromWord(flag ? 1 : 0, index); }

void VArrayWord::FromLong(int32_t value, int32_t index) { FromWord(Low16(value), index); }

void VArrayWord::FromHour(int32_t seconds, int32_t index) { FromWord(Low16(seconds), index); }

void VArrayWord::FromReal(double value, int32_t index) {
  FromWord(Low16(TruncateReal(value)), index);
}

void VArrayWord::FromNumber(const VValue* source, int32_t index) {
  if (source) FromWord(Low16(source->GetLong()), index);
}

void VArrayWord::FromString(const VString* source, int32_t index) {
  if (source) FromWord(source->GetWord(), index);
}

void VArrayWord::FromValue(const VValue* source, int32_t index) {
  if (source) FromWord(source->GetWord(), index);
}

int32_t VArrayWord::CompareTo(const VValue* other, bool, int32_t index) const {
  if (!other || Resolve(index) == 0) return kValueNotComparable;
  return Order(GetWord(index), other->GetWord());
}

int32_t VArrayWord::CompareAt(const uint8_t* data, int32_t a, int32_t b) const {
  return Order(LoadAt<int16_t>(data, a), LoadAt<int16_t>(data, b));
}

int32_t VArrayWord::Find(int16_t value, int32_t start, bool forward, int32_t test) const {
  const uint8_t* data = Lock();
  // Words scan forwards whatever forward says; it only allows the bisection.
  const int32_t found =
      FindInElements<int16_t>(data, GetCount(), start, true, test, IsSorted() && forward,
                              [value](int16_t element) { return Order(element, value); });
  Unlock();
  return found;
}

int32_t VArrayWord::FindValue(const VValue* value, int32_t start, bool forward,
                              int32_t test) const {
  return value ? Find(value->GetWord(), start, forward, test) : -1;
}

// ===== Longs =================================================================

VArrayLong::VArrayLong(int32_t count) : VArrayValue(4, false, count) {}

VArrayLong::VArrayLong(const VArrayLong& other) : VArrayValue(other) {}

VValue* VArrayLong::Clone() const { return new VArrayLong(*this); }

VValueKind VArrayLong::GetValueKind(int32_t) const { return kValueKindArrayLong; }

VValueKind VArrayLong::GetElementKind() const { return kValueKindLong; }

int32_t VArrayLong::GetLong(int32_t index) const {
  const int32_t position = Resolve(index);
  return position != 0 ? Load<int32_t>(position) : 0;
}

bool VArrayLong::GetBoolean(int32_t index) const { return GetLong(index) != 0; }

int16_t VArrayLong::GetWord(int32_t index) const { return Low16(GetLong(index)); }

int32_t VArrayLong::GetHour(int32_t index) const { return GetLong(index); }

double VArrayLong::GetReal(int32_t index) const { return GetLong(index); }

void VArrayLong::GetNumber(VValue* target, int32_t index) const {
  if (target && Resolve(index) != 0) target->FromLong(GetLong(index));
}

void VArrayLong::GetString(VString* target, const VValue* format, int32_t index) const {
  if (!target) return;
  if (Resolve(index) == 0) {
    target->Clear();
    return;
  }
  target->FromLong(GetLong(index));
  if (format) target->ApplyNumberFormat(format);
}

void VArrayLong::GetValue(VValue* target, int32_t index) const {
  if (!target) return;
  if (Resolve(index) == 0) {
    target->Clear();
    return;
  }
  target->FromLong(GetLong(index));
}

void VArrayLong::FromLong(int32_t value, int32_t index) {
  if (StoreAt(index, value)) ResortIfSorted();
}

void VArrayLong::FromBoolean(bool flag, int32_t index) { FromLong(flag ? 1 : 0, index); }

void VArrayLong::FromWord(int16_t value, int32_t index) { FromLong(value, index); }

void VArrayLong::FromHour(int32_t seconds, int32_t index) { FromLong(seconds, index); }

void VArrayLong::FromReal(double value, int32_t index) {
  FromLong(Low32(TruncateReal(value)), index);
}

void VArrayLong::FromNumber(const VValue* source, int32_t index) {
  if (source) FromLong(source->GetLong(), index);
}

void VArrayLong::FromString(const VString* source, int32_t index) {
  if (source) FromLong(source->GetLong(), index);
}

void VArrayLong::FromValue(const VValue* source, int32_t index) {
  if (source) FromLong(source->GetLong(), index);
}

int32_t VArrayLong::CompareTo(const VValue* other, bool, int32_t index) const {
  if (!other || Resolve(index) == 0) return kValueNotComparable;
  return Order(GetLong(index), other->GetLong());
}

int32_t VArrayLong::CompareAt(const uint8_t* data, int32_t a, int32_t b) const {
  return Order(LoadAt<int32_t>(data, a), LoadAt<int32_t>(data, b));
}

int32_t VArrayLong::Find(int32_t value, int32_t start, bool forward, int32_t test) const {
  const uint8_t* data = Lock();
  const int32_t found =
      FindInElements<int32_t>(data, GetCount(), start, forward, test, IsSorted() && forward,
                              [value](int32_t element) { return Order(element, value); });
  Unlock();
  return found;
}

int32_t VArrayLong::FindValue(const VValue* value, int32_t start, bool forward,
                              int32_t test) const {
  return value ? Find(value->GetLong(), start, forward, test) : -1;
}

// ===== Reals =================================================================

VArrayReal::VArrayReal(int32_t count) : VArrayValue(8, false, count) {}

VArrayReal::VArrayReal(const VArrayReal& other) : VArrayValue(other) {}

VValue* VArrayReal::Clone() const { return new VArrayReal(*this); }

VValueKind VArrayReal::GetValueKind(int32_t) const { return kValueKindArrayReal; }

VValueKind VArrayReal::GetElementKind() const { return kValueKindReal; }

double VArrayReal::GetReal(int32_t index) const {
  const int32_t position = Resolve(index);
  return position != 0 ? Load<double>(position) : 0.0;
}

bool VArrayReal::GetBoolean(int32_t index) const { return GetReal(index) != 0.0; }

int16_t VArrayReal::GetWord(int32_t index) const { return Low16(TruncateReal(GetReal(index))); }

int32_t VArrayReal::GetLong(int32_t index) const { return Low32(TruncateReal(GetReal(index))); }

int32_t VArrayReal::GetHour(int32_t index) const { return GetLong(index); }

void VArrayReal::GetNumber(VValue* target, int32_t index) const {
  if (target && Resolve(index) != 0) target->FromReal(GetReal(index));
}

void VArrayReal::GetString(VString* target, const VValue* format, int32_t index) const {
  if (!target) return;
  if (Resolve(index) == 0) {
    target->Clear();
    return;
  }
  target->FromReal(GetReal(index));
  if (format) target->ApplyNumberFormat(format);
}

void VArrayReal::GetValue(VValue* target, int32_t index) const {
  if (!target) return;
  if (Resolve(index) == 0) {
    target->Clear();
    return;
  }
  target->FromReal(GetReal(index));
}

void VArrayReal::FromReal(double value, int32_t index) {
  if (StoreAt(index, value)) ResortIfSorted();
}

void VArrayReal::FromBoolean(bool flag, int32_t index) { FromReal(flag ? 1.0 : 0.0, index); }

void VArrayReal::FromWord(int16_t value, int32_t index) { FromReal(value, index); }

void VArrayReal::FromLong(int32_t value, int32_t index) { FromReal(value, index); }

void VArrayReal::FromHour(int32_t seconds, int32_t index) { FromReal(seconds, index); }

void VArrayReal::FromNumber(const VValue* source, int32_t index) {
  if (source) FromReal(source->GetReal(), index);
}

void VArrayReal::FromString(const VString* source, int32_t index) {
  if (source) FromReal(source->GetReal(), index);
}

void VArrayReal::FromValue(const VValue* source, int32_t index) {
  if (source) FromReal(source->GetReal(), index);
}

int32_t VArrayReal::CompareTo(const VValue* other, bool, int32_t index) const {
  if (!other || Resolve(index) == 0) return kValueNotComparable;
  return Order(GetReal(index), other->GetReal());
}

int32_t VArrayReal::CompareAt(const uint8_t* data, int32_t a, int32_t b) const {
  return Order(LoadAt<double>(data, a), LoadAt<double>(data, b));
}

int32_t VArrayReal::Find(double value, int32_t start, bool forward, int32_t test) const {
  const uint8_t* data = Lock();
  const int32_t found =
      FindInElements<double>(data, GetCount(), start, forward, test, IsSorted() && forward,
                             [value](double element) { return Order(element, value); });
  Unlock();
  return found;
}

int32_t VArrayReal::FindValue(const VValue* value, int32_t start, bool forward,
                              int32_t test) const {
  return value ? Find(value->GetReal(), start, forward, test) : -1;
}
