#include "commands/builtin/array_resize.h"

#include <algorithm>
#include <cstring>

#include "language/runtime/language_errors.h"
#include "language/values/array_elements.h"
#include "language/values/array_storage.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

constexpr int16_t kErrOutOfRange = 53;
constexpr int16_t kErrNoMemory = 62;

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
  for (int32_t i = count; i >= p; --i) SetStorageBit(lock.bytes(), i + n, StorageBit(lock.bytes(), i));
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
