// The boolean, word, long, time and real values: conversions, comparison and
// flat form.  The text conversions are in vvalue_text.cc, the stream forms in
// vvalue_stream.cc.
//
// Rules shared by the five: every From operation that takes a plain number
// stores it and ends with SetNull(false); FromNumber and FromValue take the
// source's null flag; a real becomes an integer truncated toward zero and
// narrowing keeps the low bits.
#include <cstring>

#include "kernel/values/vvalue.h"
#include "kernel/values/vvalue_int.h"
#include "platform/tbx_time.h"

using vvalue_internal::Low16;
using vvalue_internal::Low32;
using vvalue_internal::Order;
using vvalue_internal::TruncateReal;

namespace {

// Copies size bytes of a flat form in or out; storage may be null (then a read
// stores nothing and a write writes zeros).
const void* LoadBytes(void* storage, const void* address, size_t size) {
  if (storage && address) std::memcpy(storage, address, size);
  return static_cast<const uint8_t*>(address) + size;
}

void* WriteBytes(const void* storage, void* address, size_t size) {
  if (address) {
    if (storage) {
      std::memcpy(address, storage, size);
    } else {
      std::memset(address, 0, size);
    }
  }
  return static_cast<uint8_t*>(address) + size;
}

}  // namespace

// ----- VBoolInMem ------------------------------------------------------------

VValue* VBoolInMem::Clone() const { return new VBoolean(Value()); }

void VBoolInMem::Clear(int32_t) {
  Store(false);
  SetNull(false);
}

VValueKind VBoolInMem::GetValueKind(int32_t) const { return kValueKindBoolean; }
bool VBoolInMem::GetBoolean(int32_t) const { return Value(); }
int16_t VBoolInMem::GetWord(int32_t) const { return Value() ? 1 : 0; }
int32_t VBoolInMem::GetLong(int32_t) const { return Value() ? 1 : 0; }
int64_t VBoolInMem::GetLong8(int32_t) const { return Value() ? 1 : 0; }
int32_t VBoolInMem::GetHour(int32_t) const { return Value() ? 1 : 0; }
double VBoolInMem::GetReal(int32_t) const { return Value() ? 1.0 : 0.0; }

void VBoolInMem::GetNumber(VValue* target, int32_t) const {
  if (target) target->FromLong(Value() ? 1 : 0);
}

void VBoolInMem::GetValue(VValue* target, int32_t) const {
  if (target) target->FromBoolean(Value());
}

void VBoolInMem::FromBoolean(bool flag, int32_t) {
  Store(flag);
  SetNull(false);
}

void VBoolInMem::FromWord(int16_t value, int32_t) { FromBoolean(value != 0); }
void VBoolInMem::FromLong(int32_t value, int32_t) { FromBoolean(value != 0); }
void VBoolInMem::FromLong8(int64_t value, int32_t) { FromBoolean(value != 0); }
void VBoolInMem::FromHour(int32_t seconds, int32_t) { FromBoolean(seconds != 0); }
void VBoolInMem::FromReal(double value, int32_t) { FromBoolean(value != 0.0); }

void VBoolInMem::FromNumber(const VValue* source, int32_t) {
  if (!source) return;
  SetNull(source->IsNull());
  if (!source->IsNull()) Store(source->GetLong() != 0);
}

void VBoolInMem::FromValue(const VValue* source, int32_t) {
  if (!source) return;
  Store(source->GetBoolean());
  SetNull(source->IsNull());
}

int32_t VBoolInMem::CompareTo(const VValue* other, bool, int32_t) const {
  if (!other) return kValueNotComparable;
  return Order<int32_t>(Value() ? 1 : 0, other->GetBoolean() ? 1 : 0);
}

const void* VBoolInMem::LoadFromPtr(const void* address, int32_t) {
  SetNull(false);
  return LoadBytes(storage_, address, 1);
}

void* VBoolInMem::WriteToPtr(void* address, int32_t) const {
  return WriteBytes(storage_, address, 1);
}

int32_t VBoolInMem::GetSpace(int32_t) const { return 1; }

VBoolean::VBoolean(const VBoolean& other) : VBoolInMem(&value_), value_(other.value_) {
  SetNull(other.IsNull());
}

VBoolean& VBoolean::operator=(const VBoolean& other) {
  value_ = other.value_;
  SetNull(other.IsNull());
  return *this;
}

// ----- VWordInMem ------------------------------------------------------------

VValue* VWordInMem::Clone() const { return new VWord(Value()); }

void VWordInMem::Clear(int32_t) {
  Store(0);
  SetNull(false);
}

VValueKind VWordInMem::GetValueKind(int32_t) const { return kValueKindWord; }
bool VWordInMem::GetBoolean(int32_t) const { return Value() != 0; }
int16_t VWordInMem::GetWord(int32_t) const { return Value(); }
int32_t VWordInMem::GetLong(int32_t) const { return Value(); }
int64_t VWordInMem::GetLong8(int32_t) const { return Value(); }
int32_t VWordInMem::GetHour(int32_t) const { return Value(); }
double VWordInMem::GetReal(int32_t) const { return Value(); }

void VWordInMem::GetNumber(VValue* target, int32_t) const {
  if (target) target->FromWord(Value());
}

void VWordInMem::GetValue(VValue* target, int32_t) const {
  if (target) target->FromWord(Value());
}

void VWordInMem::FromWord(int16_t value, int32_t) {
  Store(value);
  SetNull(false);
}

void VWordInMem::FromBoolean(bool flag, int32_t) { FromWord(flag ? 1 : 0); }
void VWordInMem::FromLong(int32_t value, int32_t) { FromWord(Low16(value)); }
void VWordInMem::FromLong8(int64_t value, int32_t) { FromWord(Low16(value)); }
void VWordInMem::FromHour(int32_t seconds, int32_t) { FromWord(Low16(seconds)); }
void VWordInMem::FromReal(double value, int32_t) { FromWord(Low16(TruncateReal(value))); }

void VWordInMem::FromNumber(const VValue* source, int32_t) {
  if (!source) return;
  SetNull(source->IsNull());
  if (!source->IsNull()) Store(Low16(source->GetLong()));
}

void VWordInMem::FromValue(const VValue* source, int32_t) {
  if (!source) return;
  Store(source->GetWord());
  SetNull(source->IsNull());
}

int32_t VWordInMem::CompareTo(const VValue* other, bool, int32_t) const {
  if (!other) return kValueNotComparable;
  return Order<int32_t>(Value(), other->GetLong());
}

const void* VWordInMem::LoadFromPtr(const void* address, int32_t) {
  SetNull(false);
  return LoadBytes(storage_, address, 2);
}

void* VWordInMem::WriteToPtr(void* address, int32_t) const {
  return WriteBytes(storage_, address, 2);
}

int32_t VWordInMem::GetSpace(int32_t) const { return 2; }

VWord::VWord(const VWord& other) : VWordInMem(&value_), value_(other.value_) {
  SetNull(other.IsNull());
}

VWord& VWord::operator=(const VWord& other) {
  value_ = other.value_;
  SetNull(other.IsNull());
  return *this;
}

// ----- VLongInMem ------------------------------------------------------------

VValue* VLongInMem::Clone() const { return new VLong(Value()); }

void VLongInMem::Clear(int32_t) {
  Store(0);
  SetNull(false);
}

VValueKind VLongInMem::GetValueKind(int32_t) const { return kValueKindLong; }
bool VLongInMem::GetBoolean(int32_t) const { return Value() != 0; }
int16_t VLongInMem::GetWord(int32_t) const { return Low16(Value()); }
int32_t VLongInMem::GetLong(int32_t) const { return Value(); }
int64_t VLongInMem::GetLong8(int32_t) const { return Value(); }
int32_t VLongInMem::GetHour(int32_t) const { return Value(); }
double VLongInMem::GetReal(int32_t) const { return Value(); }

void VLongInMem::GetNumber(VValue* target, int32_t) const {
  if (target) target->FromLong(Value());
}

void VLongInMem::GetValue(VValue* target, int32_t) const {
  if (target) target->FromLong(Value());
}

void VLongInMem::FromLong(int32_t value, int32_t) {
  Store(value);
  SetNull(false);
}

void VLongInMem::FromBoolean(bool flag, int32_t) { FromLong(flag ? 1 : 0); }
void VLongInMem::FromWord(int16_t value, int32_t) { FromLong(value); }
void VLongInMem::FromLong8(int64_t value, int32_t) { FromLong(Low32(value)); }
void VLongInMem::FromHour(int32_t seconds, int32_t) { FromLong(seconds); }
void VLongInMem::FromReal(double value, int32_t) { FromLong(Low32(TruncateReal(value))); }

void VLongInMem::FromNumber(const VValue* source, int32_t) {
  if (!source) return;
  SetNull(source->IsNull());
  Store(source->GetLong());
}

void VLongInMem::FromValue(const VValue* source, int32_t) {
  if (!source) return;
  Store(source->GetLong());
  SetNull(source->IsNull());
}

int32_t VLongInMem::CompareTo(const VValue* other, bool, int32_t) const {
  if (!other) return kValueNotComparable;
  return Order<int32_t>(Value(), other->GetLong());
}

const void* VLongInMem::LoadFromPtr(const void* address, int32_t) {
  SetNull(false);
  return LoadBytes(storage_, address, 4);
}

void* VLongInMem::WriteToPtr(void* address, int32_t) const {
  return WriteBytes(storage_, address, 4);
}

int32_t VLongInMem::GetSpace(int32_t) const { return 4; }

VLong::VLong(const VLong& other) : VLongInMem(&value_), value_(other.value_) {
  SetNull(other.IsNull());
}

VLong& VLong::operator=(const VLong& other) {
  value_ = other.value_;
  SetNull(other.IsNull());
  return *this;
}

// ----- VHourInMem ------------------------------------------------------------

VValue* VHourInMem::Clone() const { return new VHour(Value()); }

void VHourInMem::Clear(int32_t) {
  Store(0);
  SetNull(false);
}

VValueKind VHourInMem::GetValueKind(int32_t) const { return kValueKindTime; }
// A time is never true, whatever it holds.
bool VHourInMem::GetBoolean(int32_t) const { return false; }
int16_t VHourInMem::GetWord(int32_t) const { return Low16(Value()); }
int32_t VHourInMem::GetLong(int32_t) const { return Value(); }
int64_t VHourInMem::GetLong8(int32_t) const { return Value(); }
int32_t VHourInMem::GetHour(int32_t) const { return Value(); }
double VHourInMem::GetReal(int32_t) const { return Value(); }

void VHourInMem::GetNumber(VValue* target, int32_t) const {
  if (target) target->FromLong(Value());
}

void VHourInMem::GetValue(VValue* target, int32_t) const {
  if (target) target->FromHour(Value());
}

void VHourInMem::FromLong(int32_t value, int32_t) {
  Store(value);
  SetNull(false);
}

void VHourInMem::FromWord(int16_t value, int32_t) { FromLong(value); }
void VHourInMem::FromLong8(int64_t value, int32_t) { FromLong(Low32(value)); }
void VHourInMem::FromHour(int32_t seconds, int32_t) { FromLong(seconds); }
void VHourInMem::FromReal(double value, int32_t) { FromLong(Low32(TruncateReal(value))); }

void VHourInMem::FromNumber(const VValue* source, int32_t) {
  if (!source) return;
  SetNull(source->IsNull());
  Store(source->GetLong());
}

void VHourInMem::FromValue(const VValue* source, int32_t) {
  if (!source) return;
  Store(source->GetHour());
  SetNull(source->IsNull());
}

int32_t VHourInMem::CompareTo(const VValue* other, bool, int32_t) const {
  if (!other) return kValueNotComparable;
  return Order<int32_t>(Value(), other->GetHour());
}

const void* VHourInMem::LoadFromPtr(const void* address, int32_t) {
  SetNull(false);
  return LoadBytes(storage_, address, 4);
}

void* VHourInMem::WriteToPtr(void* address, int32_t) const {
  return WriteBytes(storage_, address, 4);
}

int32_t VHourInMem::GetSpace(int32_t) const { return 4; }

void VHourInMem::SetNow() {
  // The platform's date-time counts local seconds; the time of day is what
  // is left of the whole days.
  Store(static_cast<int32_t>(TbxDateTime() % 86400));
  SetNull(false);
}

int32_t VHourInMem::GetHours() const { return Value() / 3600; }
int32_t VHourInMem::GetMinutes() const { return (Value() / 60) % 60; }
int32_t VHourInMem::GetSeconds() const { return Value() % 60; }

namespace {
// hours x 3600 + minutes x 60 + seconds, in 64 bits, keeping the low 32.
int32_t JoinTime(int64_t hours, int64_t minutes, int64_t seconds) {
  return Low32(hours * 3600 + minutes * 60 + seconds);
}
}  // namespace

void VHourInMem::SetHours(int32_t hours) { Store(JoinTime(hours, GetMinutes(), GetSeconds())); }
void VHourInMem::SetMinutes(int32_t minutes) { Store(JoinTime(GetHours(), minutes, GetSeconds())); }
void VHourInMem::SetSeconds(int32_t seconds) { Store(JoinTime(GetHours(), GetMinutes(), seconds)); }

VHour::VHour(const VHour& other) : VHourInMem(&value_), value_(other.value_) {
  SetNull(other.IsNull());
}

VHour& VHour::operator=(const VHour& other) {
  value_ = other.value_;
  SetNull(other.IsNull());
  return *this;
}

// ----- VRealInMem ------------------------------------------------------------

VValue* VRealInMem::Clone() const { return new VReal(Value()); }

void VRealInMem::Clear(int32_t) {
  Store(0.0);
  SetNull(false);
}

VValueKind VRealInMem::GetValueKind(int32_t) const { return kValueKindReal; }
bool VRealInMem::GetBoolean(int32_t) const { return Value() != 0.0; }
int16_t VRealInMem::GetWord(int32_t) const { return Low16(TruncateReal(Value())); }
int32_t VRealInMem::GetLong(int32_t) const { return Low32(TruncateReal(Value())); }
int64_t VRealInMem::GetLong8(int32_t) const { return TruncateReal(Value()); }
int32_t VRealInMem::GetHour(int32_t) const { return Low32(TruncateReal(Value())); }
double VRealInMem::GetReal(int32_t) const { return Value(); }

void VRealInMem::GetNumber(VValue* target, int32_t) const {
  if (target) target->FromReal(Value());
}

void VRealInMem::GetValue(VValue* target, int32_t) const {
  if (target) target->FromReal(Value());
}

void VRealInMem::FromReal(double value, int32_t) {
  Store(value);
  SetNull(false);
}

void VRealInMem::FromBoolean(bool flag, int32_t) { FromReal(flag ? 1.0 : 0.0); }
void VRealInMem::FromWord(int16_t value, int32_t) { FromReal(value); }
void VRealInMem::FromLong(int32_t value, int32_t) { FromReal(value); }
void VRealInMem::FromLong8(int64_t value, int32_t) { FromReal(static_cast<double>(value)); }
void VRealInMem::FromHour(int32_t seconds, int32_t) { FromReal(seconds); }

void VRealInMem::FromNumber(const VValue* source, int32_t) {
  if (!source) return;
  SetNull(source->IsNull());
  Store(source->GetReal());
}

void VRealInMem::FromValue(const VValue* source, int32_t) {
  if (!source) return;
  Store(source->GetReal());
  SetNull(source->IsNull());
}

int32_t VRealInMem::CompareTo(const VValue* other, bool, int32_t) const {
  if (!other) return kValueNotComparable;
  return Order<double>(Value(), other->GetReal());
}

const void* VRealInMem::LoadFromPtr(const void* address, int32_t) {
  SetNull(false);
  return LoadBytes(storage_, address, 8);
}

void* VRealInMem::WriteToPtr(void* address, int32_t) const {
  return WriteBytes(storage_, address, 8);
}

int32_t VRealInMem::GetSpace(int32_t) const { return 8; }

VReal::VReal(const VReal& other) : VRealInMem(&value_), value_(other.value_) {
  SetNull(other.IsNull());
}

VReal& VReal::operator=(const VReal& other) {
  value_ = other.value_;
  SetNull(other.IsNull());
  return *this;
}
