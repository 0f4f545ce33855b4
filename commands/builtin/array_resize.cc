#include "commands/builtin/array_resize.h"

#include <algorithm>
#include <cstring>

#include "language/runtime/command_call.h"
#include "language/runtime/language_errors.h"
#include "language/values/array_elements.h"
#include "language/values/array_storage.h"
#include "language/values/value_arrays.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

constexpr int16_t kErrOutOfRange = 53;
constexpr int16_t kErrNoMemory = 62;
constexpr int16_t kErrCannotType = 61;
constexpr int32_t kMaxFixedWidth = 255;

// The element type ValueMakeArray makes an array of the type from.
uint8_t ElementTypeFor(uint8_t arrayType) {
  switch (arrayType) {
    case kValRealArray: return kValReal;
    case kValIntegerArray: return kValInteger;
    case kValLongArray: return kValLong;
    case kValDateArray: return kValDate;
    case kValTextArray: return kValText;
    case kValPictureArray: return kValPicture;
    case kValPointerArray: return kValPointer;
    case kValFixedStringArray: return kValFixedString;
    case kValBooleanArray: return kValBoolean;
    default: return kValUndefined;
  }
}

// True when the cell is not already an array of that type (and width).
bool IsOtherArray(const ValueCell& cell, uint8_t type, int32_t width) {
  if (cell.type != type || !CellStorage(cell)) return true;
  return type == kValFixedStringArray &&
         FixedStringWidth(CellStorage(cell)) != FixedStringElementBytes(width);
}

// The host's routine keeps a variable's type: a defined value of another
// type cannot become this array (61).
bool RetypeRefused(const ValueCell& cell, bool other) {
  if (!other || HostRuntimeHook == nullptr || cell.type == kValUndefined) return false;
  ReportRuntimeError(kErrCannotType);
  return true;
}

// Makes *cell the array; a cell being replaced is left for the caller to
// release (it may still be a variable's), so the new array starts from an
// empty cell.
bool MakeArrayIn(ValueCell* cell, uint8_t type, int32_t width, int32_t count, bool other) {
  if (other) *cell = ValueCell{};
  // A width of 0 or less still makes a fixed-string array, of 2-byte elements.
  const int16_t maximum =
      int16_t(type == kValFixedStringArray ? std::clamp<int32_t>(width, 1, kMaxFixedWidth) : 0);
  return ValueMakeArray(cell, ElementTypeFor(type), count, false, maximum, other);
}

// Writes the cell to the variable, then releases what the variable held when
// it was replaced.
void StoreReplacing(VariableRef* ref, ValueCell* cell, ValueCell* old, bool other) {
  VarAssignToRef(ref, cell);
  if (other) ValueClear(old);
  *cell = ValueCell{};
}

// Rows 0..count of a value array, the dropped ones cleared, new ones
// undefined; false when memory is short (the array as it was).
bool SizeRows(ValueCell* rows, int32_t count, bool other) {
  const int32_t old = other ? -1 : ArrayUsableCount(*rows);
  const int64_t bytes = int64_t(count + 1) * kCompactCellBytes;
  if (bytes > INT32_MAX) return false;
  if (other) {
    const TbxHandle storage = HandleNew(int32_t(bytes));
    if (!storage) return false;
    *rows = ValueCell{};
    rows->type = kValValueArray;
    SetCellStorage(*rows, storage);
  } else {
    const TbxHandle storage = CellStorage(*rows);
    for (int32_t r = count + 1; r <= old; ++r) {
      ValueCell row =
          LoadCompactCell(ArrayElementAt(storage, kValValueArray, r, kCompactCellBytes));
      ValueClear(&row);
    }
    LastOSError = kNoErr;
    HandleSetSizeNoPurge(storage, int32_t(bytes));
    if (LastOSError != kNoErr) return false;
  }
  ValueCell undefined;
  for (int32_t r = old + 1; r <= count; ++r)
    StoreCompactCell(undefined,
                     ArrayElementAt(CellStorage(*rows), kValValueArray, r, kCompactCellBytes));
  SetCellCount(*rows, count);
  SetCellCurrent(*rows, 0);
  return true;
}

int32_t WidthOf(const ValueCell& cell) {
  return cell.type == kValFixedStringArray ? FixedStringWidth(CellStorage(cell))
                                           : ArrayElementWidth(cell.type);
}

// Grows the storage to hold count elements; false (the storage as it was)
// when it cannot, or when the size does not fit a handle.
bool GrowStorage(const ValueCell& cell, int32_t count, int32_t width) {
  const int64_t bytes = ArrayStorageBytes(cell.type, count, int16_t(width));
  if (bytes <= 0 || bytes > INT32_MAX) return false;
  LastOSError = kNoErr;
  HandleSetSizeNoPurge(CellStorage(cell), int32_t(bytes));
  return LastOSError == kNoErr;
}

int16_t InsertBits(ValueCell* cell, int32_t count, int32_t p, int32_t n) {
  if (!GrowStorage(*cell, count + n, 1)) return kErrNoMemory;
  StorageLock lock(CellStorage(*cell));
  for (int32_t i = count; i >= p; --i)
    SetStorageBit(lock.bytes(), i + n, StorageBit(lock.bytes(), i));
  for (int32_t i = p; i < p + n; ++i) SetStorageBit(lock.bytes(), i, false);
  return 0;
}

// A new row like row 0: its type and count, a zeroed storage of its size (a
// fixed-string row keeps the width word); an undefined cell when row 0 holds
// no array or memory is short.
ValueCell RowLike(const ValueCell& row0) {
  ValueCell row;
  row.type = kValUndefined;
  if (!IsIndexedArrayType(row0.type) || !CellStorage(row0)) return row;
  const int32_t size = TbxHandleGetSize(CellStorage(row0));
  const TbxHandle storage = HandleNew(size);
  if (!storage) return row;
  uint8_t* bytes = static_cast<uint8_t*>(TbxHandleDeref(storage));
  std::memset(bytes, 0, size_t(size));
  if (row0.type == kValFixedStringArray && size >= 2)
    std::memcpy(bytes, TbxHandleDeref(CellStorage(row0)), 2);
  row = row0;
  SetCellStorage(row, storage);
  SetCellCurrent(row, 0);
  return row;
}

int16_t InsertElements(ValueCell* cell, int32_t count, int32_t p, int32_t n) {
  const int32_t width = WidthOf(*cell);
  if (width <= 0) return 0;
  if (!GrowStorage(*cell, count + n, width)) return kErrNoMemory;
  const TbxHandle storage = CellStorage(*cell);
  {
    StorageLock lock(storage);
    uint8_t* at = ArrayElementAt(storage, cell->type, p, width);
    std::memmove(at + size_t(n) * size_t(width), at, size_t(count + 1 - p) * size_t(width));
    std::memset(at, 0, size_t(n) * size_t(width));
  }
  if (cell->type != kValValueArray) return 0;
  // Each new row takes a storage of its own, like the old row 0 (which has
  // moved up when the rows went in before it).  Allocating may move the
  // array: element addresses are taken afresh.
  const int32_t model = p == 0 ? n : 0;
  for (int32_t i = p; i < p + n; ++i) {
    const ValueCell row0 = LoadCompactCell(ArrayElementAt(storage, cell->type, model, width));
    const ValueCell row = RowLike(row0);
    StoreCompactCell(row, ArrayElementAt(storage, cell->type, i, width));
  }
  return 0;
}

}  // namespace

int16_t InsertDeleteElements(int32_t n, ValueCell* cell, int32_t p, bool insert, VariableRef* ref) {
  if (RuntimeErrorCode != 0 || p < 0 || ref == nullptr || n <= 0) return 0;
  if (!IsIndexedArrayType(cell->type)) return 0;
  const int32_t count = ArrayUsableCount(*cell);
  if (count < 0) return 0;
  if (insert) {
    p = std::min(p, count + 1);
    // The count stays a 32-bit number.
    n = int32_t(std::min<int64_t>(n, int64_t(INT32_MAX) - count - 1));
    const int16_t err = cell->type == kValBooleanArray ? InsertBits(cell, count, p, n)
                                                       : InsertElements(cell, count, p, n);
    if (err != 0) return err;
    SetCellCount(*cell, count + n);
  } else {
    if (p < 1 || p > count) return kErrOutOfRange;
    DeleteArrayElements(cell, p, n);
  }
  VarAssignToRef(ref, cell);
  return 0;
}

int16_t FixedStringElementBytes(int32_t width) {
  if (width <= 0) return 2;
  const int32_t w = std::min(width, kMaxFixedWidth);
  return int16_t((w + 2) / 2 * 2);
}

bool ResizeArrayValue(uint8_t type, int32_t width, ValueCell* cell, int32_t count,
                      VariableRef* ref) {
  if (ref != nullptr) VarRefGetValue(ref, cell);
  const bool other = IsOtherArray(*cell, type, width);
  if (RetypeRefused(*cell, other)) {
    if (ref != nullptr) VarRefForgetValue(ref, cell);
    return false;
  }
  ValueCell old = *cell;
  if (!MakeArrayIn(cell, type, width, count, other)) {
    if (!other) {
      if (ref != nullptr) VarRefForgetValue(ref, cell);
      return false;
    }
    // Being retyped, the variable is left undefined.
    *cell = ValueCell{};
    if (ref != nullptr) StoreReplacing(ref, cell, &old, true);
    else ValueClear(&old);
    return false;
  }
  if (ref != nullptr) StoreReplacing(ref, cell, &old, other);
  else if (other) ValueClear(&old);
  return true;
}

bool ResizeArrayOfRows(uint8_t type, int32_t width, int32_t count, int32_t columns,
                       VariableRef* ref) {
  ValueCell rows;
  VarRefGetValue(ref, &rows);
  const bool other = rows.type != kValValueArray || !CellStorage(rows);
  if (RetypeRefused(rows, other)) {
    VarRefForgetValue(ref, &rows);
    return false;
  }
  ValueCell old = rows;
  const bool sized = SizeRows(&rows, count, other);
  bool made = sized;
  for (int32_t r = 0; made && r <= count; ++r) {
    ValueCell row =
        LoadCompactCell(ArrayElementAt(CellStorage(rows), kValValueArray, r, kCompactCellBytes));
    made = ResizeArrayValue(type, width, &row, columns, nullptr);
    // The allocation may have moved the rows.
    StoreCompactCell(row, ArrayElementAt(CellStorage(rows), kValValueArray, r, kCompactCellBytes));
  }
  if (made) {
    StoreReplacing(ref, &rows, &old, other);
    return true;
  }
  if (RuntimeErrorCode == 0)
    ReportRuntimeError(kErrNoMemory, LastOSError ? LastOSError : OSErr(kMemFullErr));
  // The variable becomes undefined.  Once sized, the rows (new storage, or
  // the old value's own sized in place) carry the count of rows made so far
  // and go first; the old value goes too unless it is that same storage.
  if (sized) ValueClear(&rows);
  rows = ValueCell{};
  StoreReplacing(ref, &rows, &old, other || !sized);
  return false;
}
