#include "language/variables/variable_refs.h"

#include <algorithm>
#include <string>

#include "language/runtime/language_errors.h"
#include "language/values/value_arrays.h"
#include "language/variables/language_task.h"
#include "language/variables/variable_access.h"
#include "language/variables/variables_table.h"

namespace {

CurrentVariableRef& Current() { return CurrentLanguageTask()->currentRef; }

// The mismatch rule on the caller's name buffer.
void ApplyMismatchRule(unsigned char name[32]) {
  CurrentVariableRef& ref = Current();
  if (!CurrentLanguageTask()->errorsSuppressed) ReportRuntimeError(kRuntimeErrNotArrayElement);
  const std::string index = std::to_string(ref.element);
  const int32_t n = std::min<int32_t>(kVariableNameMax, name[0] + int32_t(index.size()));
  for (int32_t i = name[0]; i < n; ++i) name[1 + i] = uint8_t(index[size_t(i - name[0])]);
  name[0] = uint8_t(n);
  ref.element = -1;
}

// Reads the whole variable for the current reference (the declared flag kept
// in the task record).
void ReadWhole(const unsigned char* name, ValueCell* out, IVariableOwner* owner) {
  bool declared = false;
  GetVariableValue(owner, Current().kind, name, out, &declared, nullptr, nullptr);
  CurrentLanguageTask()->declared = declared ? 1 : 0;
}

void UseRef(const VariableRef& ref) {
  CurrentVariableRef& c = Current();
  c.kind = ref.kind;
  c.element = ref.element;
  c.second = ref.second;
}

// Fetches the reference's value into *scratch; true when it is an element copy.
bool FetchForSet(VariableRef* ref, ValueCell* scratch) {
  VarRefGetValue(ref, scratch);
  return ref->element != -1;
}

void AssignAndForget(VariableRef* ref, ValueCell* scratch, bool elementCopy) {
  VarAssignToRef(ref, scratch);
  if (elementCopy) ValueClear(scratch);
}

}  // namespace

void VarRefInit(TbxConstPString name, int32_t element, uint8_t kind, IVariableOwner* owner,
                VariableRef* out) {
  *out = VariableRef{};
  CutVariableName(name, out->name);
  out->element = element;
  out->second = -1;
  out->kind = kind;
  out->owner = owner;
}

void VarRefFetch(unsigned char name[32], ValueCell* out, IVariableOwner* owner) {
  CurrentVariableRef& ref = Current();
  if (ref.element == -1) {
    ReadWhole(name, out, owner);
    return;
  }
  ValueCell scratch;
  ReadWhole(name, &scratch, owner);
  if (!IsIndexedArrayType(scratch.type)) {
    ApplyMismatchRule(name);
    ReadWhole(name, out, owner);
    return;
  }
  ArrayGetElement(&scratch, ref.element, ref.second, true, out);
}

bool VarRefAssign(unsigned char name[32], const ValueCell* value, IVariableOwner* owner) {
  CurrentVariableRef& ref = Current();
  if (ref.element != -1) {
    ValueCell scratch;
    ReadWhole(name, &scratch, owner);
    if (IsIndexedArrayType(scratch.type)) {
      ArraySetElement(&scratch, value);
      // The same storage, set back so that its change count moves.
      return SetVariableValue(owner, ref.kind, name, &scratch, nullptr, nullptr);
    }
    ApplyMismatchRule(name);
  }
  return SetVariableValue(owner, ref.kind, name, value, nullptr, nullptr);
}

void VarRefGetValue(VariableRef* ref, ValueCell* out) {
  UseRef(*ref);
  VarRefFetch(ref->name, out, ref->owner);
  ref->element = Current().element;
}

void VarAssignToRef(VariableRef* ref, const ValueCell* value) {
  UseRef(*ref);
  VarRefAssign(ref->name, value, ref->owner);
  ref->element = Current().element;
}

void ArrayGetCurrentElement(const ValueCell* array, ValueCell* out) {
  const CurrentVariableRef& ref = Current();
  ArrayGetElement(array, ref.element, ref.second, true, out);
}

bool VarRefConvertAssign(VariableRef* ref, const ValueCell* value, bool allowBooleans) {
  if (ref->element == -1)
    return AssignVariableValue(ref->owner, ref->kind, ref->name, value, allowBooleans, true,
                               nullptr, nullptr);
  ValueCell element;
  VarRefGetValue(ref, &element);
  if (ref->element == -1) {
    // The mismatch rule turned it into a whole variable.
    return AssignVariableValue(ref->owner, ref->kind, ref->name, value, allowBooleans, true,
                               nullptr, nullptr);
  }
  const bool ok = ValueConvertTo(value, &element, allowBooleans);
  if (ok) VarAssignToRef(ref, &element);
  ValueClear(&element);
  return ok;
}

void VarRefSetString(VariableRef* ref, TbxConstPString string) {
  ValueCell scratch;
  const bool copy = FetchForSet(ref, &scratch);
  const uint8_t was = scratch.type;
  const int16_t capacity = CellCapacity(scratch);
  ValueClear(&scratch);
  if (was == kValFixedString) {
    scratch = MakeFixedStringCell(capacity, string);
  } else {
    scratch.type = kValText;
    ValueSetStr255(string, &scratch);
  }
  AssignAndForget(ref, &scratch, copy);
}

void VarRefSetLong(VariableRef* ref, int32_t value) {
  ValueCell scratch;
  const bool copy = FetchForSet(ref, &scratch);
  const uint8_t was = scratch.type;
  ValueClear(&scratch);
  scratch = was == kValLong ? MakeLongCell(value) : MakeRealCell(value);
  AssignAndForget(ref, &scratch, copy);
}

void VarRefSetBoolean(VariableRef* ref, bool value) {
  ValueCell scratch;
  const bool copy = FetchForSet(ref, &scratch);
  ValueClear(&scratch);
  scratch = MakeBooleanCell(value);
  AssignAndForget(ref, &scratch, copy);
}

void VarRefSetDate(VariableRef* ref, const DateRec& date) {
  ValueCell scratch;
  const bool copy = FetchForSet(ref, &scratch);
  ValueClear(&scratch);
  scratch = MakeDateCell(date);
  AssignAndForget(ref, &scratch, copy);
}

void VarRefForgetValue(const VariableRef* ref, ValueCell* cell) {
  if (ref->element != -1 && !IsArrayType(cell->type)) ValueClear(cell);
  cell->type = kValUndefined;
}
