// The value operations of strings: null flag, reading as other types,
// writing from them, comparison and the flat form.
#include <cstring>

#include "kernel/intl/intl_mgr.h"
#include "kernel/values/vstring.h"
#include "kernel/values/vstring_text_forms.h"

void VString::SetNull(bool flag, int32_t index) {
  VValueSingle::SetNull(flag, index);
  if (flag) MakeEmpty(true);
}

void VString::Clear(int32_t) {
  MakeEmpty(true);
  SetNull(false);
}

VValueKind VString::GetValueKind(int32_t) const { return kValueKindString; }

bool VString::GetBoolean(int32_t) const {
  VStr<63> trueText;
  trueText.FromMacCString(GetStringConventions().trueText);
  return CompareText(*this, trueText, false) == 0 ||
         CompareToCString("1", kEncodingAnsi, false) == 0 ||
         CompareToCString("true", kEncodingAnsi, false) == 0;
}

int16_t VString::GetWord(int32_t index) const { return int16_t(GetLong(index)); }

void VString::GetNumber(VValue* target, int32_t) const {
  if (target) target->FromString(this);
}

void VString::GetString(VString* target, const VValue* format, int32_t) const {
  if (!target) return;
  target->AssignString(*this);
  if (format) target->ApplyTextMask(format);
}

void VString::GetValue(VValue* target, int32_t) const {
  if (target) target->FromString(this);
}

void VString::FromBoolean(bool flag, int32_t) {
  const VStringConventions& c = GetStringConventions();
  MakeEmpty(false);
  AppendCString(flag ? c.trueText : c.falseText, kEncodingMacRoman);
  SetNull(false);
}

void VString::FromWord(int16_t value, int32_t) { FromLongFormatted(value, 0); }

void VString::FromLong(int32_t value, int32_t) { FromLongFormatted(value, 0); }

void VString::FromLong8(int64_t value, int32_t) { FromLong8Formatted(value, 0); }

void VString::FromHour(int32_t seconds, int32_t) { FromHourValue(seconds, 0); }

void VString::FromReal(double value, int32_t) { FromRealFormatted(value, 3); }

void VString::FromNumber(const VValue* source, int32_t) {
  if (!source) return;
  SetNull(source->IsNull());
  if (!source->IsNull()) source->GetString(this);
}

void VString::FromDate(const DateRec& date, int32_t) { FromDateFormatted(date, 0); }

void VString::FromString(const VString* source, int32_t) {
  if (source) AssignString(*source);
}

void VString::FromValue(const VValue* source, int32_t) {
  if (!source) return;
  if (source->IsNull()) {
    SetNull(true);
    return;
  }
  source->GetString(this);
}

int32_t VString::CompareTo(const VValue* other, bool exact, int32_t) const {
  if (!other) return kValueNotComparable;
  if (other->GetValueKind() == kValueKindString && !other->IsArray()) {
    return CompareText(*this, *static_cast<const VString*>(other), exact);
  }
  VStr<255> text;
  other->GetString(&text);
  return CompareText(*this, text, exact);
}

// The flat form: UTF-16 strings a 16-bit count and the units, byte strings a
// length-prefixed ANSI string; at most 255 characters either way.  Each takes
// (characters + 2) units.  LoadFromPtr steps over what was stored, whatever
// part of it the string could keep.
const void* VString::LoadFromPtr(const void* address, int32_t) {
  if (!address) return address;
  const auto* bytes = static_cast<const uint8_t*>(address);
  if (IsUnicode()) {
    // The address may be unaligned: the units are read through a copy.
    uint16_t count = 0;
    std::memcpy(&count, bytes, 2);
    if (count > 255) count = 255;
    UniChar units[256];
    units[0] = count;
    std::memcpy(units + 1, bytes + 2, size_t(count) * 2);
    FromUniPString(units);
    return bytes + (count + 2) * 2;
  }
  FromPString(bytes, kEncodingAnsi);
  return bytes + bytes[0] + 2;
}

void* VString::WriteToPtr(void* address, int32_t) const {
  if (!address) return address;
  if (IsUnicode()) {
    UniChar units[256];
    ToUniPString(units, 255);
    std::memcpy(address, units, size_t(units[0] + 1) * 2);
  } else {
    ToPString(static_cast<uint8_t*>(address), 255, kEncodingAnsi);
  }
  return static_cast<uint8_t*>(address) + GetSpace();
}

int32_t VString::GetSpace(int32_t) const {
  const int32_t length = GetLength();
  return ((length < 255 ? length : 255) + 2) * GetCharSize();
}
