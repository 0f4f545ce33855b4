#include "commands/builtin/handle_params.h"

#include "engine/datafile/table_list.h"
#include "engine/records/field_descriptors.h"
#include "language/interpreter/execution_context.h"
#include "language/interpreter/field_values.h"
#include "language/tokens/tokenizer.h"
#include "language/runtime/command_call.h"
#include "language/values/value_arrays.h"
#include "language/variables/language_task.h"
#include "language/variables/variable_access.h"
#include "language/variables/variable_refs.h"
#include "platform/tbx_memory.h"

namespace {

constexpr int16_t kErrNotStored = -1;
constexpr int16_t kErrFieldType = 18;  // what a field answers for a value it does not take
constexpr int16_t kErrElementRange = 53;
constexpr int16_t kErrWrongType = 64;

uint8_t ArrayKindOf(uint8_t kind) { return kind == kValPicture ? kValPictureArray : kValBlobArray; }

PointerTarget FieldTargetOf(const CommandRefParam* p) { return FieldTargetOfToken(p->bytes); }

void DisposeHandle(TbxHandle h) {
  if (h) TbxHandleDispose(h);
}

// The whole variable a reference names, shared (never cleared here).
void ReadWholeVariable(const CommandRefParam* p, ValueCell* out) {
  CmdMakeCurrentRef(p);
  CurrentLanguageTask()->currentRef.element = -1;
  unsigned char name[32];
  VariableParamName(p, name);
  *out = ValueCell{};
  VarRefFetch(name, out, VariableParamOwner(p));
}

bool ElementInRange(const ValueCell& array, int32_t index) {
  return index >= 0 && index <= CellCount(array);
}

TbxHandle GetFieldHandle(const CommandRefParam* p, uint8_t kind, ValueCell* work) {
  FieldRefToValue(FieldTargetOf(p), work);  // a copy of the field's value
  if (work->type == kind) return CellDataHandle(*work);
  ValueClear(work);
  return TbxHandle{};
}

TbxHandle GetVariableHandle(const CommandFrame* f, const CommandRefParam* p, uint8_t kind,
                            ValueCell* work) {
  ValueCell whole;
  ReadWholeVariable(p, &whole);
  const int32_t element = VariableParamElement(p);
  if (element == -1) return whole.type == kind ? CellDataHandle(whole) : TbxHandle{};
  if (whole.type == ArrayKindOf(kind)) {
    if (!ElementInRange(whole, element)) {
      CmdReportError(kErrElementRange, f);
      return TbxHandle{};
    }
    ValueCell shared;
    ArrayGetElement(&whole, element, -1, false, &shared);
    return CellDataHandle(shared);
  }
  // An element of another array comes out as the caller's copy (a BLOB
  // array's element read by byte is no handle).
  if (IsIndexedArrayType(whole.type)) {
    CmdMakeCurrentRef(p);
    ArrayGetCurrentElement(&whole, work);
  }
  return TbxHandle{};
}

int16_t SetFieldHandle(const CommandFrame* f, const CommandRefParam* p, TbxHandle handle,
                       uint8_t kind) {
  // Without a current record there is nothing to hold the value: an error,
  // not a store that silently goes nowhere.
  if (!FieldRefHasRecord(FieldTargetOf(p))) {
    DisposeHandle(handle);
    CmdReportError(kErrWrongType, f);
    return kErrWrongType;
  }
  ValueCell value;
  value.type = kind;
  SetCellData(value, handle ? TbxHandleGetSize(handle) : 0, handle);
  const int16_t answer = ValueToFieldRef(FieldTargetOf(p), &value, -1);  // stores a copy
  DisposeHandle(handle);
  if (answer == kErrFieldType) {
    CmdReportError(kErrWrongType, f);
    return kErrWrongType;
  }
  return 0;
}

int16_t SetElementHandle(const CommandFrame* f, const CommandRefParam* p, ValueCell* whole,
                         TbxHandle handle, uint8_t kind) {
  const int32_t element = VariableParamElement(p);
  if (!ElementInRange(*whole, element)) {
    DisposeHandle(handle);
    CmdReportError(kErrElementRange, f);
    return kErrElementRange;
  }
  ValueCell value;
  value.type = kind;
  SetCellData(value, handle ? TbxHandleGetSize(handle) : 0, handle);
  ArraySetElementAt(whole, element, -1, &value);  // the element takes a copy
  DisposeHandle(handle);
  // The same storage, set back so that the variable's change count moves.
  unsigned char name[32];
  VariableParamName(p, name);
  SetVariableValue(VariableParamOwner(p), VariableParamKind(p), name, whole, nullptr, nullptr);
  return 0;
}

int16_t SetVariableHandle(const CommandFrame* f, const CommandRefParam* p, TbxHandle handle,
                          uint8_t kind) {
  ValueCell whole;
  ReadWholeVariable(p, &whole);
  if (VariableParamElement(p) != -1 && whole.type == ArrayKindOf(kind))
    return SetElementHandle(f, p, &whole, handle, kind);
  if (whole.type != kind && whole.type != kValUndefined) {
    DisposeHandle(handle);
    CmdReportError(kErrWrongType, f);
    return kErrWrongType;
  }
  ValueCell* store = CmdStoreCell();
  ValueClear(store);
  store->type = kind;
  SetCellData(*store, handle ? TbxHandleGetSize(handle) : 0, handle);
  // The fetched cell shares the old value, which goes with the assignment.
  *CmdFetchedCell() = whole;
  CmdStoreVarParam(p);
  return 0;
}

// The method parameter cell a $n reference names; null when the running
// method has no such parameter.
ValueCell* MethodCellOf(const CommandFrame* f, const CommandRefParam* p) {
  const MethodExecContext* c = f->caller;
  const int32_t index = AbsShort(MethodParamNumber(p));
  if (c == nullptr || c->parameters == nullptr || index < 1 || index > c->parameterCount)
    return nullptr;
  return &c->parameters[index];
}

int16_t SetMethodCellHandle(const CommandFrame* f, const CommandRefParam* p, TbxHandle handle,
                            uint8_t kind) {
  ValueCell* cell = MethodCellOf(f, p);
  if (cell == nullptr) {
    DisposeHandle(handle);
    return kErrNotStored;
  }
  if (cell->type != kind && cell->type != kValUndefined) {
    DisposeHandle(handle);
    CmdReportError(kErrWrongType, f);
    return kErrWrongType;
  }
  ValueClear(cell);
  *cell = ValueCell{};
  cell->type = kind;
  SetCellData(*cell, handle ? TbxHandleGetSize(handle) : 0, handle);
  return 0;
}

}  // namespace

TbxHandle GetParamHandle(const CommandFrame* f, int16_t n, uint8_t kind, ValueCell* work) {
  const CommandRefParam* ref = CmdRefParam(f, n);
  if (!ref) {
    const ValueCell* v = CmdValueParam(f, n);
    return v->type == kind ? CellDataHandle(*v) : TbxHandle{};
  }
  switch (ref->kind()) {
    case kRefField: return GetFieldHandle(ref, kind, work);
    case kRefVariable: return GetVariableHandle(f, ref, kind, work);
    case kRefMethodParam: {
      const ValueCell* cell = MethodCellOf(f, ref);
      return cell != nullptr && cell->type == kind ? CellDataHandle(*cell) : TbxHandle{};
    }
    default: return TbxHandle{};
  }
}

int16_t SetParamHandle(const CommandFrame* f, int16_t n, TbxHandle handle, uint8_t kind) {
  const CommandRefParam* ref = CmdRefParam(f, n);
  if (ref && ref->kind() == kRefField) return SetFieldHandle(f, ref, handle, kind);
  if (ref && ref->kind() == kRefVariable) return SetVariableHandle(f, ref, handle, kind);
  if (ref && ref->kind() == kRefMethodParam) return SetMethodCellHandle(f, ref, handle, kind);
  DisposeHandle(handle);
  return kErrNotStored;
}

int16_t SetParamHandleInCell(const CommandFrame* f, int16_t n, TbxHandle handle, uint8_t kind,
                             ValueCell* cell) {
  const CommandRefParam* ref = CmdRefParam(f, n);
  if (ref == nullptr || ref->kind() != kRefVariable || cell == nullptr)
    return SetParamHandle(f, n, handle, kind);
  ReadWholeVariable(ref, cell);
  if (cell->type != kind && cell->type != kValUndefined) {
    DisposeHandle(handle);
    CmdReportError(kErrWrongType, f);
    return kErrWrongType;
  }
  ValueCell value;
  value.type = kind;
  SetCellData(value, handle ? TbxHandleGetSize(handle) : 0, handle);
  unsigned char name[32];
  VariableParamName(ref, name);
  CurrentLanguageTask()->currentRef.element = -1;
  if (!VarRefAssign(name, &value, VariableParamOwner(ref))) {
    ValueClear(&value);
    return 0;
  }
  ValueClear(cell);  // the old value, which the variable no longer holds
  *cell = value;
  return 0;
}

uint8_t GetParamValueType(const CommandFrame* f, int16_t n) {
  const CommandRefParam* ref = CmdRefParam(f, n);
  if (ref == nullptr) return CmdValueParam(f, n)->type;
  switch (ref->kind()) {
    case kRefMethodParam: {
      const ValueCell* cell = MethodCellOf(f, ref);
      return cell != nullptr ? cell->type : uint8_t(kValUndefined);
    }
    case kRefField: {
      const PointerTarget target = FieldTargetOf(ref);
      const int16_t table = RunningDefaultTable();
      TbxHandle descriptor, record;
      int16_t field = 0;
      ResolveFieldRefRecord(target, table > 0 ? EngineTableDescriptor(table) : TbxHandle{},
                            &descriptor, &record, &field);
      // Without a record the field still has its type.
      if (field == 0)
        field = target.pathLength > 0 ? target.path[target.pathLength - 1] : target.field;
      return DescriptorView(descriptor).FieldType(field);
    }
    case kRefVariable: {
      CmdMakeCurrentRef(ref);
      unsigned char name[32];
      VariableParamName(ref, name);
      ValueCell value;
      VarRefFetch(name, &value, VariableParamOwner(ref));
      const uint8_t type = value.type;
      if (VariableParamElement(ref) != -1) ValueClear(&value);  // an element comes as a copy
      return type;
    }
    default: return kValUndefined;
  }
}

namespace {

void SetParamNumberOrBoolean(const CommandFrame* f, int16_t n, bool boolean, int32_t value) {
  const CommandRefParam* ref = CmdRefParam(f, n);
  if (ref == nullptr) return;
  switch (ref->kind()) {
    case kRefMethodParam: {
      ValueCell* cell = MethodCellOf(f, ref);
      if (cell == nullptr) return;
      const bool wasLong = cell->type == kValLong;
      ValueClear(cell);
      *cell = boolean   ? MakeBooleanCell(value != 0)
              : wasLong ? MakeLongCell(value)
                        : MakeRealCell(double(value));
      return;
    }
    case kRefField: {
      const ValueCell cell = boolean ? MakeBooleanCell(value != 0) : MakeLongCell(value);
      if (ValueToFieldRef(FieldTargetOf(ref), &cell, -1) == kErrFieldType)
        CmdReportError(kErrFieldType, f);
      return;
    }
    case kRefVariable: {
      unsigned char name[32];
      VariableParamName(ref, name);
      VariableRef v;
      VarRefInit(name, VariableParamElement(ref), VariableParamKind(ref), VariableParamOwner(ref),
                 &v);
      if (boolean) VarRefSetBoolean(&v, value != 0);
      else VarRefSetLong(&v, value);
      return;
    }
    default: return;
  }
}

}  // namespace

void SetParamBoolean(const CommandFrame* f, int16_t n, bool value) {
  SetParamNumberOrBoolean(f, n, true, value ? 1 : 0);
}

void SetParamLong(const CommandFrame* f, int16_t n, int32_t value) {
  SetParamNumberOrBoolean(f, n, false, value);
}
