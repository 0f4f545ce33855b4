// The defaults of the value interface: what a class gets for every slot it does
// not override.  Gets yield false, 0, 0.0 or the empty date, Froms do nothing,
// comparisons answer "not comparable".
#include "kernel/values/vvalue.h"

bool VValue::IsComparable() const { return false; }
bool VValue::IsArray() const { return false; }
bool VValue::IsNumeric() const { return false; }
void VValue::SetDirty(bool) {}
bool VValue::IsReadOnly() const { return false; }

void VValue::SetNull(bool flag, int32_t) {
  null_ = flag;
  SetDirty(true);
}

bool VValue::IsNull(int32_t) const { return null_; }
void VValue::Clear(int32_t) {}

bool VValue::GetBoolean(int32_t) const { return false; }
int16_t VValue::GetWord(int32_t) const { return 0; }
int32_t VValue::GetLong(int32_t) const { return 0; }
int64_t VValue::GetLong8(int32_t) const { return 0; }
int32_t VValue::GetHour(int32_t) const { return 0; }
double VValue::GetReal(int32_t) const { return 0.0; }

void VValue::GetNumber(VValue* target, int32_t) const {
  if (target) target->FromValue(this);
}

void VValue::GetDate(DateRec* date, int32_t) const {
  if (date) *date = DateRec{};
}

void VValue::GetValue(VValue* target, int32_t) const {
  if (target) target->Clear();
}

void VValue::FromBoolean(bool, int32_t) {}
void VValue::FromWord(int16_t, int32_t) {}
void VValue::FromLong(int32_t, int32_t) {}
void VValue::FromLong8(int64_t, int32_t) {}
void VValue::FromHour(int32_t, int32_t) {}
void VValue::FromReal(double, int32_t) {}
void VValue::FromNumber(const VValue*, int32_t) {}
void VValue::FromDate(const DateRec&, int32_t) {}
void VValue::FromString(const VString*, int32_t) {}
void VValue::FromValue(const VValue*, int32_t) {}

int32_t VValue::CompareTo(const VValue*, bool, int32_t) const { return kValueNotComparable; }

const void* VValue::LoadFromPtr(const void* address, int32_t) { return address; }
void* VValue::WriteToPtr(void* address, int32_t) const { return address; }
int32_t VValue::GetSpace(int32_t) const { return 0; }

double VValue::GetRealNone(const VValue*) { return 0.0; }
