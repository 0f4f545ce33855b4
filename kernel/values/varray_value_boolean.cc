// The boolean array: one bit per element (varray_value.h gives the bit
// order).  Every number stored is kept as "not 0"; the array never sorts.
#include "kernel/values/varray_value.h"
#include "kernel/values/vstring.h"

VArrayBoolean::VArrayBoolean(int32_t count) : VArrayValue(0, false, count) {}

VArrayBoolean::VArrayBoolean(const VArrayBoolean& other) : VArrayValue(other) {}

VValue* VArrayBoolean::Clone() const { return new VArrayBoolean(*this); }

VValueKind VArrayBoolean::GetValueKind(int32_t) const { return kValueKindArrayBoolean; }

VValueKind VArrayBoolean::GetElementKind() const { return kValueKindBoolean; }

// ----- Reading ---------------------------------------------------------------

bool VArrayBoolean::GetBoolean(int32_t index) const {
  const int32_t position = Resolve(index);
  return position != 0 && LoadBit(position);
}

int16_t VArrayBoolean::GetWord(int32_t index) const { return GetBoolean(index) ? 1 : 0; }

int32_t VArrayBoolean::GetLong(int32_t index) const { return GetBoolean(index) ? 1 : 0; }

int32_t VArrayBoolean::GetHour(int32_t index) const { return GetBoolean(index) ? 1 : 0; }

double VArrayBoolean::GetReal(int32_t index) const { return GetBoolean(index) ? 1.0 : 0.0; }

void VArrayBoolean::GetNumber(VValue* target, int32_t index) const {
  if (target && Resolve(index) != 0) target->FromLong(GetLong(index));
}

void VArrayBoolean::GetValue(VValue* target, int32_t index) const {
  if (!target) return;
  if (Resolve(index) == 0) {
    target->Clear();
    return;
  }
  target->FromBoolean(GetBoolean(index));
}

// ----- Writing ---------------------------------------------------------------

void VArrayBoolean::FromBoolean(bool flag, int32_t index) {
  if (const int32_t position = Resolve(index)) SaveBit(position, flag);
}

void VArrayBoolean::FromWord(int16_t value, int32_t index) { FromBoolean(value != 0, index); }

void VArrayBoolean::FromLong(int32_t value, int32_t index) { FromBoolean(value != 0, index); }

void VArrayBoolean::FromHour(int32_t seconds, int32_t index) { FromBoolean(seconds != 0, index); }

void VArrayBoolean::FromReal(double value, int32_t index) { FromBoolean(value != 0.0, index); }

void VArrayBoolean::FromNumber(const VValue* source, int32_t index) {
  if (source) FromBoolean(source->GetLong() != 0, index);
}

void VArrayBoolean::FromString(const VString* source, int32_t index) {
  if (source) FromBoolean(source->GetBoolean(), index);
}

void VArrayBoolean::FromValue(const VValue* source, int32_t index) {
  if (source) FromBoolean(source->GetBoolean(), index);
}

int32_t VArrayBoolean::CompareTo(const VValue* other, bool, int32_t index) const {
  if (!other || Resolve(index) == 0) return kValueNotComparable;
  const int32_t a = GetBoolean(index) ? 1 : 0;
  const int32_t b = other->GetBoolean() ? 1 : 0;
  return a == b ? 0 : (a < b ? -1 : 1);
}

// ----- Searching -------------------------------------------------------------

int32_t VArrayBoolean::Find(bool value, int32_t start, bool forward) const {
  const int32_t count = GetCount();
  if (start < 1 || start > count) return -1;
  const int32_t step = forward ? 1 : -1;
  for (int32_t position = start; position >= 1 && position <= count; position += step) {
    if (LoadBit(position) == value) return position;
  }
  return -1;
}

int32_t VArrayBoolean::FindValue(const VValue* value, int32_t start, bool forward, int32_t) const {
  return value ? Find(value->GetBoolean(), start, forward) : -1;
}
