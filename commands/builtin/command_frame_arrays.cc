#include "commands/builtin/command_frame_arrays.h"

#include <cstring>

#include "engine/select/process_services.h"
#include "language/runtime/command_call.h"
#include "language/runtime/language_errors.h"
#include "language/values/array_elements.h"
#include "language/values/array_storage.h"
#include "language/variables/language_task.h"
#include "language/variables/variable_refs.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

constexpr int16_t kErrNotVariable = 30;
constexpr int16_t kErrCannotType = 61;
constexpr int16_t kErrArrayMemory = 62;
constexpr int32_t kTextElementBytes = 6;

// What the variable held before the store cell was turned into something
// else: it stays the variable's until the new array is assigned, and is
// released only then.  (Commands do not yield between preparing and
// storing, so one slot serves.)
ValueCell gReplaced;
bool gHasReplaced = false;

void SetReplaced(const ValueCell& old) {
  gReplaced = old;
  gHasReplaced = true;
}
void ForgetReplaced(bool release) {
  if (gHasReplaced && release) ValueClear(&gReplaced);
  gReplaced = ValueCell{};
  gHasReplaced = false;
}

// Makes variable parameter N current and reads it into *cell.  The
// parameter, or null (error 30).
const CommandRefParam* ReadVarInto(const CommandFrame* f, int16_t n, ValueCell* cell) {
  const CommandRefParam* p = CmdRefParam(f, n);
  if (p == nullptr || p->kind() != kRefVariable) {
    CmdReportError(kErrNotVariable, f);
    return nullptr;
  }
  CmdMakeCurrentRef(p);
  unsigned char name[32];
  VariableParamName(p, name);
  *cell = ValueCell{};
  VarRefFetch(name, cell, VariableParamOwner(p));
  return p;
}

bool Stopped() { return LastOSError != kNoErr || RuntimeErrorCode != 0; }

// With the host's routine, a value that is not yet an array must take an
// array type (error 61 when it cannot).
bool TypedForHost(const CommandFrame* f, ValueCell* cell) {
  if (HostRuntimeHook == nullptr) return true;
  if (ValueMakeTyped(cell)) return true;
  CmdReportError(kErrCannotType, f);
  return false;
}

// Element i's address in the store cell's storage, null out of range.
uint8_t* ElementAt(const ValueCell& cell, int32_t i) {
  if (i < 0 || i > ArrayUsableCount(cell)) return nullptr;
  const int32_t width =
      cell.type == kValFixedStringArray ? FixedStringWidth(CellStorage(cell)) : kTextElementBytes;
  return ArrayElementAt(CellStorage(cell), cell.type, i, width);
}

void WriteElement(ValueCell* cell, int32_t i, TbxConstPString s) {
  uint8_t* at = ElementAt(*cell, i);
  if (at == nullptr) return;
  if (cell->type == kValFixedStringArray) {
    const int16_t width = FixedStringWidth(CellStorage(*cell));
    const uint8_t length = uint8_t(s[0] < width - 1 ? s[0] : width - 1);
    at[0] = length;
    std::memcpy(at + 1, s + 1, length);
    return;
  }
  TbxHandle h = HandleNew(s[0]);
  if (!h) return;
  std::memcpy(TbxHandleDeref(h), s + 1, s[0]);
  at = ElementAt(*cell, i);  // the allocation may have moved the storage
  TbxHandle old;
  std::memcpy(&old, at + 2, sizeof old);
  if (old) TbxHandleDispose(old);
  const int16_t length = s[0];
  std::memcpy(at, &length, 2);
  std::memcpy(at + 2, &h, sizeof h);
}

}  // namespace

int32_t CmdGetTextArrayParam(const CommandFrame* f, int16_t n) {
  ValueCell* store = CmdStoreCell();
  const CommandRefParam* p = ReadVarInto(f, n, store);
  if (p == nullptr) return -1;
  if (store->type == kValTextArray || store->type == kValFixedStringArray) return CellCount(*store);
  if (VariableParamElement(p) != -1) ValueClear(store);
  *store = ValueCell{};
  return -1;
}

void CmdGetTextArrayElement(int32_t i, unsigned char out[256]) {
  out[0] = 0;
  const ValueCell* store = CmdStoreCell();
  if (store->type == kValFixedStringArray) {
    GetFixedStringElement(store, i, out, 256);
  } else if (store->type == kValTextArray) {
    GetTextArrayElement(store, i, out, 256);
  }
}

bool CmdPrepareTextArrayParam(const CommandFrame* f, int16_t n, int32_t count) {
  ForgetReplaced(false);
  ValueCell* store = CmdStoreCell();
  if (ReadVarInto(f, n, store) == nullptr) return false;
  if (store->type != kValTextArray && store->type != kValFixedStringArray &&
      !TypedForHost(f, store))
    return false;
  if (RuntimeErrorCode != 0 || count < 0) return false;
  LastOSError = kNoErr;
  if (store->type == kValFixedStringArray) {
    const int16_t width = FixedStringWidth(CellStorage(*store));
    if (width <= 0) return false;
    HandleSetSize(CellStorage(*store), (count + 1) * width + 2);
    if (LastOSError != kNoErr) return false;
    uint8_t* bytes = static_cast<uint8_t*>(TbxHandleDeref(CellStorage(*store)));
    std::memset(bytes + 2, 0, size_t(count + 1) * size_t(width));
  } else {
    TbxHandle storage = HandleNewNoPurge((count + 1) * kTextElementBytes);
    if (!storage) return false;
    std::memset(TbxHandleDeref(storage), 0, size_t(count + 1) * kTextElementBytes);
    SetReplaced(*store);
    *store = ValueCell{};
    store->type = kValTextArray;
    SetCellStorage(*store, storage);
  }
  SetCellCount(*store, count);
  SetCellCurrent(*store, 0);
  return true;
}

void CmdSetTextArrayElement(int32_t i, TbxConstPString s) {
  if (Stopped() || s[0] == 0) return;
  WriteElement(CmdStoreCell(), i, s);
}

void CmdAppendTextArrayElement(TbxConstPString s) {
  if (Stopped()) return;
  ValueCell* store = CmdStoreCell();
  if (store->type != kValTextArray && store->type != kValFixedStringArray) return;
  const int32_t count = CellCount(*store);
  const int16_t width = store->type == kValFixedStringArray ? FixedStringWidth(CellStorage(*store))
                                                            : int16_t(kTextElementBytes);
  const int32_t header = store->type == kValFixedStringArray ? 2 : 0;
  HandleSetSize(CellStorage(*store), (count + 2) * width + header);
  if (LastOSError != kNoErr) return;
  uint8_t* at = static_cast<uint8_t*>(TbxHandleDeref(CellStorage(*store))) + header +
                size_t(count + 1) * size_t(width);
  std::memset(at, 0, size_t(width));
  SetCellCount(*store, count + 1);
  if (s[0] != 0) WriteElement(store, count + 1, s);
}

void CmdStoreArrayParam(const CommandFrame* f, int16_t n) {
  CmdStoreArrayCell(f, n, CmdStoreCell());
}

void CmdStoreArrayCell(const CommandFrame* f, int16_t n, ValueCell* store) {
  const CommandRefParam* p = CmdRefParam(f, n);
  if (LastOSError != kNoErr || p == nullptr || p->kind() != kRefVariable) {
    const OSErr error = LastOSError;
    // What was built goes; the variable keeps what it held.
    if (gHasReplaced) ValueClear(store);
    *store = ValueCell{};
    ForgetReplaced(false);
    if (error != kNoErr) ReportRuntimeError(kErrArrayMemory, error);
    return;
  }
  CmdMakeCurrentRef(p);
  unsigned char name[32];
  VariableParamName(p, name);
  VarRefAssign(name, store, VariableParamOwner(p));
  *store = ValueCell{};
  ForgetReplaced(LastOSError == kNoErr);
}

bool CmdPrepareNumericArrayParam(const CommandFrame* f, int16_t n, int32_t count, ValueCell* cell) {
  if (ReadVarInto(f, n, cell) == nullptr) return true;
  const uint8_t t = cell->type;
  const bool numeric = t == kValRealArray || t == kValIntegerArray || t == kValLongArray;
  if (!numeric && !TypedForHost(f, cell)) return true;
  if (RuntimeErrorCode != 0 || count < 0) return true;
  LastOSError = kNoErr;
  const uint8_t now = cell->type;
  if (now == kValRealArray || now == kValIntegerArray || now == kValLongArray) {
    const int32_t width = ArrayElementWidth(now);
    HandleSetSize(CellStorage(*cell), (count + 1) * width);
    if (LastOSError != kNoErr) return true;
    std::memset(TbxHandleDeref(CellStorage(*cell)), 0, size_t(count + 1) * size_t(width));
  } else {
    TbxHandle storage = HandleNew((count + 1) * 8);
    if (!storage) return true;
    std::memset(TbxHandleDeref(storage), 0, size_t(count + 1) * 8);
    SetReplaced(*cell);
    *cell = ValueCell{};
    cell->type = kValRealArray;
    SetCellStorage(*cell, storage);
  }
  SetCellCount(*cell, count);
  SetCellCurrent(*cell, 0);
  return LastOSError != kNoErr || RuntimeErrorCode != 0;
}
