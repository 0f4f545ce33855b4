#include "forms/controls/form_control.h"

#include <algorithm>
#include <cstring>

#include "engine/datafile/table_list.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/record_buffer.h"
#include "engine/select/process_services.h"
#include "forms/context/form_context.h"
#include "forms/controls/value_text.h"
#include "forms/objects/form_object_ref.h"
#include "language/interpreter/field_values.h"
#include "language/values/value_cell.h"
#include "language/variables/variable_access.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/reals.h"

bool VFormObject_Control::VariableName(unsigned char out[32]) {
  std::memset(out, 0, 32);
  if (type() != kFormObjVariable || TbxHandleGetSize(record_) < kVarName + 32) return false;
  std::memcpy(out, static_cast<const uint8_t*>(TbxHandleDeref(record_)) + kVarName, 32);
  if (out[0] > 31) out[0] = 31;
  return out[0] != 0;
}

int16_t VFormObject_Control::VariableKind() {
  return ObjGet8(record_, kVarScope) ? kVarInterprocess : kVarProcess;
}

bool VFormObject_Control::FieldRef(TbxHandle* descriptor, TbxHandle* record, int16_t* field) {
  *descriptor = TbxHandle{};
  *record = TbxHandle{};
  *field = ObjGet16(record_, kFieldNumber);
  const uint8_t table = ObjGet8(record_, kFieldTable);
  if (table == 0) {
    *descriptor = context_->table_descriptor();
    *record = context_->CurrentRecord();
  } else {
    *descriptor = EngineTableDescriptor(table);
    if (*descriptor) *record = CurrentRecordOfDescriptor(*descriptor);
  }
  if (!*descriptor || !TbxHandleIsValid(*descriptor)) return false;
  const uint8_t state = TbxHandleGetState(*descriptor);
  TbxHandleLock(*descriptor);
  const int16_t count = DescriptorView(*descriptor).FieldCount();
  TbxHandleSetState(*descriptor, state);
  return *field >= 1 && *field <= count;
}

void VFormObject_Control::GetPointerDesc(VPointerDesc* out) {
  std::memset(out, 0, sizeof *out);
  if (type() == kFormObjVariable) {
    unsigned char name[32];
    if (VariableName(name)) *out = VariablePointerDesc(name, VariableKind() == kVarInterprocess);
  } else if (type() == kFormObjField) {
    const uint8_t table = ObjGet8(record_, kFieldTable);
    out->item.first = ObjGet16(record_, kFieldNumber);
    out->item.second = table ? int16_t(table) : context_->table_number();
  }
}

bool VFormObject_Control::GetValue(ValueCell* out, bool* missing, bool useRowCache) {
  const int32_t row = DrawingRow();
  if (missing) *missing = false;
  if (useRowCache && context_->UsesValueCache()) {
    ValueCell cached;
    const bool found = rowCache_.Fetch(row, &cached, nullptr);
    if (out) ValueDuplicate(&cached, out);
    return found;
  }
  bool ok = false;
  if (type() == kFormObjField) {
    if (!out) return false;
    TbxHandle descriptor, record;
    int16_t field = 0;
    if (!FieldRef(&descriptor, &record, &field)) {
      *out = ValueCell{};
      return false;
    }
    FieldToValue(descriptor, record, field, out, false);
    ok = true;
  } else if (type() == kFormObjVariable) {
    // The table lends its storage; the caller gets a copy of its own, which
    // it clears, so that clearing never frees what the variable holds.
    ValueCell view;
    ok = PeekVariableValue(out ? &view : nullptr, missing);
    if (out) ValueDuplicate(&view, out);
  }
  if (useRowCache && out) rowCache_.Store(row, out, nullptr);
  return ok;
}

bool VFormObject_Control::PeekVariableValue(ValueCell* view, bool* missing) {
  if (missing) *missing = false;
  if (view) *view = ValueCell{};
  if (type() != kFormObjVariable) return false;
  unsigned char name[32];
  VariableName(name);
  const uint8_t state = TbxHandleGetState(record_);
  TbxHandleLock(record_);
  const bool ok = GetVariableValue(context_, VariableKind(), name, view, nullptr, nullptr, nullptr);
  TbxHandleSetState(record_, state);
  if (missing) *missing = !ok;
  return ok;
}

uint8_t VFormObject_Control::GetValueType() {
  ValueCell c;
  if (type() == kFormObjVariable) {
    PeekVariableValue(&c, nullptr);
    return c.type;
  }
  GetValue(&c, nullptr, false);
  const uint8_t t = c.type;
  ValueClear(&c);
  return t;
}

namespace {

// The handle a value owns (its text, picture, array storage, ...), none for
// the types held in the cell itself.
TbxHandle OwnedHandle(const ValueCell& c) {
  switch (c.type) {
    case kValText: return CellTextHandle(c);
    case kValPicture:
    case kValBlob: return CellDataHandle(c);
    case kValComposite:
    case kValPointer: return CellHandle(c);
    default: return IsArrayType(c.type) ? CellStorage(c) : TbxHandle{};
  }
}

}  // namespace

bool VFormObject_Control::StoreVariableValue(const unsigned char name[32], const ValueCell* cell) {
  // The table takes the new value over and keeps nothing of the old one:
  // what the old one owned is freed here, unless the new one is the same
  // storage (a changed current element, a picture changed in place).
  ValueCell old;
  const bool had =
      GetVariableValue(context_, VariableKind(), name, &old, nullptr, nullptr, nullptr);
  const TbxHandle kept = OwnedHandle(old);
  if (!SetVariableValue(context_, VariableKind(), name, cell, nullptr, nullptr)) return false;
  if (had && kept && kept != OwnedHandle(*cell)) ValueClear(&old);
  return true;
}

int32_t VFormObject_Control::GetValueAsLong() {
  ValueCell c;
  GetValue(&c, nullptr, true);
  int32_t v = 0;
  switch (c.type) {
    case kValReal: {
      const double r = CellReal(c);
      v = RealToLong(&r);
      break;
    }
    case kValBoolean: v = CellBoolean(c) ? 1 : 0; break;
    case kValInteger: v = CellInteger(c); break;
    case kValLong: v = CellLong(c); break;
    default: break;
  }
  ValueClear(&c);
  return v;
}

double VFormObject_Control::GetValueAsReal() {
  ValueCell c;
  GetValue(&c, nullptr, true);
  double v = 0.0;
  switch (c.type) {
    case kValReal: v = CellReal(c); break;
    case kValBoolean: v = CellBoolean(c) ? 1.0 : 0.0; break;
    case kValInteger: v = CellInteger(c); break;
    case kValLong: v = CellLong(c); break;
    default: break;
  }
  ValueClear(&c);
  return v;
}

bool VFormObject_Control::GetValueAsBoolean() {
  ValueCell c;
  GetValue(&c, nullptr, true);
  bool v = false;
  switch (c.type) {
    case kValReal: {
      const double r = CellReal(c);
      v = RealToLong(&r) != 0;
      break;
    }
    case kValBoolean: v = CellBoolean(c) != 0; break;
    case kValInteger: v = CellInteger(c) != 0; break;
    case kValLong: v = CellLong(c) != 0; break;
    default: break;
  }
  ValueClear(&c);
  return v;
}

void VFormObject_Control::SetLongValue(int32_t value, bool bumpStamp) {
  ValueCell c;
  c.type = kValLong;
  SetCellLong(c, value);
  SetValueFromCell(&c, bumpStamp);
}

void VFormObject_Control::SetBooleanValue(bool value, bool bumpStamp) {
  ValueCell c;
  c.type = kValBoolean;
  SetCellBoolean(c, value);
  SetValueFromCell(&c, bumpStamp);
}

void VFormObject_Control::SetValueFromCell(const ValueCell* cell, bool bumpStamp) {
  if (!cell) return;
  if (type() == kFormObjField) {
    TbxHandle descriptor, record;
    int16_t field = 0;
    if (!FieldRef(&descriptor, &record, &field) || !record) return;
    // The record layer converts or refuses a value of another type.
    StoreValueInField(descriptor, record, field, cell, -1);
    return;
  }
  if (type() != kFormObjVariable) return;
  unsigned char name[32];
  if (!VariableName(name)) return;
  const uint8_t state = TbxHandleGetState(record_);
  TbxHandleLock(record_);
  // The variable's present value is only looked at (the table lends it):
  // the new value is converted into its type in a cell of its own.
  ValueCell current;
  GetVariableValue(context_, VariableKind(), name, &current, nullptr, nullptr, nullptr);
  ValueCell next;
  bool converted = false;
  if (current.type != cell->type) {
    next.type = current.type;
    next.reserved = current.reserved;
    if (current.type == kValUndefined) ValueMakeTyped(&next);
    converted =
        next.type != cell->type && !IsArrayType(next.type) && ValueConvertTo(cell, &next, true);
  }
  if (!converted) ValueDuplicate(cell, &next);
  StoreVariableValue(name, &next);
  TbxHandleSetState(record_, state);
  if (bumpStamp) {
    bool missing = false;
    if (CurrentStamp(&missing) == valueStamp_) ++valueStamp_;
  }
}

bool VFormObject_Control::LacksValue() {
  const uint8_t t = type();
  if (t == kFormObjVariable) {
    unsigned char name[32];
    VariableName(name);
    bool disabled = false;
    const uint8_t state = TbxHandleGetState(record_);
    TbxHandleLock(record_);
    const bool found =
        GetVariableValue(context_, VariableKind(), name, nullptr, nullptr, &disabled, nullptr);
    TbxHandleSetState(record_, state);
    return !found || disabled;
  }
  return !(t == kFormObjField || t == kFormObjSubform || t > kFormObjLibraryPicture);
}

int32_t VFormObject_Control::CurrentStamp(bool* missing) {
  *missing = false;
  if (type() == kFormObjVariable) {
    unsigned char name[32];
    VariableName(name);
    int32_t stamp = 0;
    if (!GetVariableValue(context_, VariableKind(), name, nullptr, nullptr, nullptr, &stamp)) {
      *missing = true;
      stamp = 0;
    }
    return stamp;
  }
  if (type() == kFormObjField) {
    TbxHandle descriptor, record;
    int16_t field = 0;
    if (FieldRef(&descriptor, &record, &field) && record) return RecordFieldStamp(record, field);
  }
  return 0;
}

bool VFormObject_Control::HasValueChanged(bool remember) {
  bool missing = false;
  const int32_t stamp = CurrentStamp(&missing);
  const bool changed = stamp != valueStamp_;
  if (remember && !context_->UsesValueCache()) valueStamp_ = stamp;
  return changed;
}

void VFormObject_Control::SetFormat(TbxConstPString format) {
  if (type() != kFormObjVariable || !format) return;
  // The format ends the record: the record grows to hold a longer one.
  const int32_t need = kVarFormat + 1 + format[0];
  if (TbxHandleGetSize(record_) < need) {
    TbxHandleSetSize(record_, need);
    if (TbxHandleGetSize(record_) < need) return;  // no room: nothing stored
  }
  ObjPutBytes(record_, kVarFormat, format, 1 + format[0]);
  MarkForRedraw(true);
}

void VFormObject_Control::GetFormat(unsigned char out[256]) {
  out[0] = 0;
  const int32_t at = type() == kFormObjField      ? kFieldFormat
                     : type() == kFormObjVariable ? kVarFormat
                                                  : 0;
  if (!at || TbxHandleGetSize(record_) < at + 1) return;
  const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(record_)) + at;
  // A length past the record reads no further than the record.
  const int32_t room = TbxHandleGetSize(record_) - at - 1;
  out[0] = uint8_t(std::min<int32_t>(p[0], room));
  std::memcpy(out + 1, p + 1, out[0]);
}

int16_t VFormObject_Control::GetJustification() {
  if (type() == kFormObjField) return ObjGet8(record_, kFieldJustification);
  if (type() == kFormObjVariable) return ObjGet8(record_, kVarJustification);
  return 0;
}

bool VFormObject_Control::GetValueAsText(std::string* out) {
  ValueCell c;
  const bool ok = GetValue(&c, nullptr, false) && FormatValueRaw(c, 0, out);
  ValueClear(&c);
  if (!ok) out->clear();
  return ok;
}

bool VFormObject_Control::GetValueAsDisplayText(std::string* out, int16_t* alignment,
                                                bool useRowCache) {
  ValueCell c;
  unsigned char format[256];
  GetFormat(format);
  uint8_t kind = 0;
  const bool ok =
      GetValue(&c, nullptr, useRowCache) && FormatValueForDisplay(c, format, out, &kind);
  ValueClear(&c);
  if (!ok) out->clear();
  if (alignment) *alignment = GetJustification() != 0 ? GetJustification() : int16_t(kind);
  return ok;
}
