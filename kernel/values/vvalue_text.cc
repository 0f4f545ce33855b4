// The text conversions of the scalar values: GetString writes a value as text
// into a string, FromString reads one from a string's text.  The text forms
// themselves (numbers, dates, times) belong to the strings.
#include "kernel/system/host_services.h"
#include "kernel/values/number_text_hooks.h"
#include "kernel/values/vdate.h"
#include "kernel/values/vstring.h"
#include "kernel/values/vstring_kinds.h"
#include "kernel/values/vvalue.h"
#include "kernel/values/vvalue_int.h"

using vvalue_internal::Low32;
using vvalue_internal::TruncateReal;

namespace {
// The format value's long, 0 without one.
int32_t FormatCode(const VValue* format) { return format ? format->GetLong() : 0; }
}  // namespace

void VValue::GetString(VString* target, const VValue*, int32_t) const {
  if (target) target->Clear();
}

void VBoolInMem::GetString(VString* target, const VValue* format, int32_t) const {
  if (!target) return;
  target->FromBoolean(Value());
  if (format) target->ApplyTextMask(format);
}

void VBoolInMem::FromString(const VString* source, int32_t) {
  if (!source) return;
  SetNull(source->IsNull());
  Store(source->GetBoolean());  // taken even from a null string
}

void VWordInMem::GetString(VString* target, const VValue* format, int32_t) const {
  if (!target) return;
  target->FromWord(Value());
  if (format) target->ApplyNumberFormat(format);
}

void VWordInMem::FromString(const VString* source, int32_t) {
  if (!source) return;
  SetNull(source->IsNull());
  if (!source->IsNull()) Store(source->GetWord());
}

void VLongInMem::GetString(VString* target, const VValue* format, int32_t) const {
  if (!target) return;
  target->FromLong(Value());
  if (format) target->ApplyNumberFormat(format);
}

void VLongInMem::FromString(const VString* source, int32_t) {
  if (!source) return;
  SetNull(source->IsNull());
  Store(source->GetLong());
}

void VHourInMem::GetString(VString* target, const VValue* format, int32_t) const {
  if (target) target->FromHourValue(Value(), FormatCode(format));
}

void VHourInMem::FromString(const VString* source, int32_t) {
  if (!source) return;
  SetNull(source->IsNull());
  Store(Low32(TruncateReal(source->GetReal())));
}

void VHour::FromString(const VString* source, int32_t) {
  if (!source) return;
  TbxStr255 text;
  source->ToPString(text, 255, kEncodingMacRoman);
  FromLong(HostTextToTime(text));
}

void VRealInMem::GetString(VString* target, const VValue* format, int32_t) const {
  if (!target) return;
  // A number text buffer: 81 bytes of text, then room for the 8 bytes of the
  // double that the formatter leaves behind the text.
  TbxStr255 text = {0};
  double value = Value();
  if (const auto convert = GetNumberTextHooks().real_to_string) convert(&value, text, false);
  target->FromMacPString(text);
  if (format) target->ApplyNumberFormat(format);
}

void VRealInMem::FromString(const VString* source, int32_t) {
  if (!source) return;
  SetNull(source->IsNull());
  Store(source->GetReal());
}

void VDateInMem::GetString(VString* target, const VValue* format, int32_t) const {
  if (target) target->FromDateFormatted(Value(), FormatCode(format));
}

void VDateInMem::FromString(const VString* source, int32_t) {
  if (!source) return;
  SetNull(source->IsNull());
  if (source->IsNull()) return;
  DateRec date;
  source->GetDate(&date);
  Store(date);
  Normalize();
}

int32_t VValueSingle::ToAnsiBuffer(void* buffer, int32_t size) const {
  if (buffer == nullptr || size < 1) return 0;
  VText text;
  GetString(&text);
  return text.ToBlock(buffer, size, kEncodingMacRoman);
}

void VValueSingle::FromAnsiBuffer(const void* buffer, int32_t size, bool) {
  if (buffer == nullptr || size < 0) return;
  VText text;
  text.FromBlock(buffer, 0, size, kEncodingMacRoman);
  FromString(&text);
}
