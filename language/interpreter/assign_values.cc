// Conversions of assigned values into the type of their target, and the
// assignment to a variable that keeps a declared variable's type.
#include <algorithm>
#include <cstring>

#include "language/interpreter/evaluator.h"
#include "language/interpreter/operate.h"
#include "language/runtime/language_errors.h"
#include "language/variables/variable_access.h"
#include "language/variables/variables_table.h"
#include "resources/runtime/reals.h"

namespace {

bool IsNumeric(uint8_t t) {
  return t == kValReal || t == kValLong || t == kValTime || t == kValWide;
}

double AsDouble(const ValueCell* v) {
  if (v->type == kValReal) return CellReal(*v);
  if (v->type == kValLong || v->type == kValTime) return double(CellLong(*v));
  return 0.0;
}

int32_t AsLong(const ValueCell* v) {
  if (v->type == kValReal) {
    const double d = CellReal(*v);
    return RealToLong(&d);
  }
  if (v->type == kValLong || v->type == kValTime) return CellLong(*v);
  return 0;
}

// The characters of a text or fixed string, at most 255 (fixed strings) or
// all of them (texts) into a text cell.
void TextInto(ValueCell* value, ValueCell* target) {
  ValueClear(target);
  if (value->type == kValText) {
    *target = *value;
    *value = ValueCell{};
    return;
  }
  const unsigned char* s = CellFixedString(*value);
  MakeTextCell(s + 1, s[0], target);
}

void FixedStringInto(ValueCell* value, ValueCell* target) {
  unsigned char s[256];
  ValueGetStr255(value, s);
  const int16_t capacity = CellCapacity(*target);
  s[0] = uint8_t(std::min<int32_t>(s[0], capacity));
  *target = MakeFixedStringCell(capacity, s);
}

}  // namespace

bool ConvertValueToType(ValueCell* value, ValueCell* target, LineState* state) {
  const uint8_t vt = value->type;
  const uint8_t reserved = target->reserved;
  bool ok = true;
  switch (target->type) {
    case kValReal:
      ok = IsNumeric(vt);
      if (ok) SetCellReal(*target, AsDouble(value));
      break;
    case kValText:
      ok = vt == kValText || vt == kValFixedString;
      if (ok) TextInto(value, target);
      break;
    case kValLong:
    case kValTime:
      ok = IsNumeric(vt);
      if (ok) SetCellLong(*target, AsLong(value));
      break;
    case kValFixedString:
      ok = vt == kValText || vt == kValFixedString;
      if (ok) FixedStringInto(value, target);
      break;
    case kValWide:
      ok = IsNumeric(vt);
      if (ok && vt == kValWide) SetCellWide(*target, CellWideHigh(*value), CellWideLow(*value));
      if (ok && vt != kValWide) SetCellWide(*target, 0, 0);
      break;
    default:
      ok = vt == target->type;
      if (ok) {
        ValueClear(target);
        *target = *value;
        *value = ValueCell{};
      }
      break;
  }
  target->reserved = reserved;
  ValueClear(value);
  if (!ok) RuntimeError(state, kErrWrongType);
  return ok;
}

void AssignTypedVariable(int16_t kind, TbxConstPString name, ValueCell* value, LineState* state,
                         VariableSlot* slot) {
  IVariableOwner* owner = state->context ? state->context->variables : nullptr;
  // The common case read from the record's header alone: a variable that
  // was never declared and whose value owns nothing takes the new value as
  // it is, without a copy of the old one.
  if (VQzVariables* table = SelectVariableTable(owner, kind)) {
    bool stored = false;
    if (table->SetIfPlain(name, value, slot, &stored)) {
      if (!stored) ValueClear(value);
      value->type = kValUndefined;  // taken over by the variable
      return;
    }
  }
  ValueCell shared;
  bool declared = false;
  const bool exists = GetVariableValue(owner, kind, name, &shared, &declared, nullptr, nullptr);
  if (exists && IsArrayType(shared.type)) {
    // An array takes a number as its current element.
    if (IsNumeric(value->type) && value->type != kValTime) {
      SetCellCurrent(shared, int16_t(AsLong(value)));
      SetVariableValue(owner, kind, name, &shared, nullptr, nullptr);
    }
    ValueClear(value);
    return;
  }
  if (!exists || shared.type == kValUndefined || !declared) {
    // The variable takes the value as it is; its old storage is released.
    if (exists) ValueClear(&shared);
    if (!SetVariableValue(owner, kind, name, value, nullptr, nullptr)) ValueClear(value);
    *value = ValueCell{};
    return;
  }
  if (ConvertValueToType(value, &shared, state))
    SetVariableValue(owner, kind, name, &shared, nullptr, nullptr);
}
