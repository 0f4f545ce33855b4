#include "language/values/array_sort.h"

#include <algorithm>

#include "engine/context/engine_services.h"
#include "language/values/array_storage.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/dates.h"
#include "resources/runtime/handle_wrappers.h"
#include "resources/runtime/text_compare.h"

namespace {

// Merges over more positions than this offer the other processes a turn.
constexpr int32_t kYieldSpan = 1000;

ValueCell RequestArray(const ArraySortRequest& r, int32_t i) {
  const TbxHandle h = r.arrays;
  if (!h || i < 0 || int64_t(i + 1) * kCompactCellBytes > TbxHandleGetSize(h)) return ValueCell{};
  return LoadCompactCell(static_cast<const uint8_t*>(TbxHandleDeref(h)) + i * kCompactCellBytes);
}

// -1, 0 or 1 as a sorts before, with or after b.
template <typename T>
int Order(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

int FromCollated(int16_t r) { return r == 1 ? 1 : (r == 2 ? -1 : 0); }

}  // namespace

QSortMultiArray::~QSortMultiArray() {
  for (int16_t k = 0; k < keyCount_; ++k)
    if (keys_[k].storage) TbxHandleSetState(keys_[k].storage, keys_[k].savedState);
  if (request_->permutation) HandleDispose(request_->permutation);
  request_->permutation = TbxHandle{};
  if (scratch_) HandleDispose(scratch_);
}

bool QSortMultiArray::After(int32_t x, int32_t y) const {
  if (x == y) return false;
  for (int16_t k = 0; k < keyCount_; ++k) {
    const Key& key = keys_[k];
    if (x > key.last || y > key.last) continue;
    const uint8_t* ex = key.bytes + int64_t(x) * key.width;
    const uint8_t* ey = key.bytes + int64_t(y) * key.width;
    int order = 0;
    switch (key.kind) {
      case kValRealArray: {
        double a, b;
        std::memcpy(&a, ex, 8);
        std::memcpy(&b, ey, 8);
        order = Order(a, b);
        break;
      }
      case kValIntegerArray: {
        int16_t a, b;
        std::memcpy(&a, ex, 2);
        std::memcpy(&b, ey, 2);
        order = Order(a, b);
        break;
      }
      case kValLongArray: {
        int32_t a, b;
        std::memcpy(&a, ex, 4);
        std::memcpy(&b, ey, 4);
        order = Order(a, b);
        break;
      }
      case kValDateArray: {
        DateRec a, b;
        std::memcpy(&a, ex, 6);
        std::memcpy(&b, ey, 6);
        order = DateGreater(a, b) ? 1 : (DateLess(a, b) ? -1 : 0);
        break;
      }
      case kValTextArray: {
        TbxHandle ha, hb;
        int16_t la, lb;
        std::memcpy(&la, ex, 2);
        std::memcpy(&lb, ey, 2);
        std::memcpy(&ha, ex + 2, 4);
        std::memcpy(&hb, ey + 2, 4);
        if (!ha || !hb) {
          order = Order(bool(ha), bool(hb));  // a null element sorts first
          break;
        }
        const auto* a = static_cast<const unsigned char*>(TbxHandleDeref(ha));
        const auto* b = static_cast<const unsigned char*>(TbxHandleDeref(hb));
        la = int16_t(std::clamp<int32_t>(la, 0, TbxHandleGetSize(ha)));
        lb = int16_t(std::clamp<int32_t>(lb, 0, TbxHandleGetSize(hb)));
        order = FromCollated(TextCompare(a, b, la, lb, false));
        break;
      }
      case kValFixedStringArray: {
        unsigned char a[256], b[256];
        a[0] = uint8_t(std::min<int32_t>(ex[0], key.width - 1));
        b[0] = uint8_t(std::min<int32_t>(ey[0], key.width - 1));
        std::memcpy(a + 1, ex + 1, a[0]);
        std::memcpy(b + 1, ey + 1, b[0]);
        if (a[0] == 0 || b[0] == 0) order = Order(a[0] != 0, b[0] != 0);
        else order = FromCollated(PStrCompareCollated(a, b, false));
        break;
      }
      case kValBooleanArray:
        order = Order(StorageBit(key.bytes, x), StorageBit(key.bytes, y));
        break;
      default: break;
    }
    if (order != 0) return key.ascending ? order > 0 : order < 0;
  }
  return false;
}

void QSortMultiArray::Merge(int32_t first, int32_t middle, int32_t last) {
  // Halves already in order need no merge.
  if (!After(perm_[middle], perm_[middle + 1])) return;
  int32_t i = first, j = middle + 1, k = first;
  while (i <= middle && j <= last) {
    // The right head goes first only when the left must come after it, so
    // equal elements keep their order.
    buffer_[k++] = After(perm_[i], perm_[j]) ? perm_[j++] : perm_[i++];
  }
  while (i <= middle) buffer_[k++] = perm_[i++];
  while (j <= last) buffer_[k++] = perm_[j++];
  std::memcpy(perm_ + first, buffer_ + first, size_t(last - first + 1) * 4);
}

void QSortMultiArray::SortRange(int32_t first, int32_t last) {
  if (last <= first) return;
  const int32_t middle = first + (last - first) / 2;
  SortRange(first, middle);
  SortRange(middle + 1, last);
  Merge(first, middle, last);
  if (last - first > kYieldSpan) EngineYieldIfDue();
}

int16_t QSortMultiArray::Permute() {
  const int32_t e = request_->elementCount;
  for (int16_t a = 0; a < request_->arrayCount; ++a) {
    ValueCell cell = RequestArray(*request_, a);
    const uint8_t kind = cell.type;
    if (!IsIndexedArrayType(kind) || ArrayUsableCount(cell) < e) continue;
    const TbxHandle storage = CellStorage(cell);
    TbxHandle copy;
    if (HandleDuplicate(storage, &copy) != kNoErr) return LastOSError;
    const int32_t width =
        kind == kValFixedStringArray ? FixedStringWidth(storage) : ArrayElementWidth(kind);
    {
      StorageLock to(storage);
      StorageLock from(copy);
      for (int32_t j = 1; j <= e; ++j) {
        const int32_t p = perm_[j];
        if (kind == kValBooleanArray) {
          SetStorageBit(to.bytes(), j, StorageBit(from.bytes(), p));
        } else {
          std::memcpy(ArrayElementAt(storage, kind, j, width), ArrayElementAt(copy, kind, p, width),
                      size_t(width));
        }
      }
    }
    HandleDispose(copy);
  }
  return 0;
}

int16_t QSortMultiArray::Sort() {
  ArraySortRequest& r = *request_;
  r.elementCount = 0;
  if (r.keyCount < 1 || r.keyCount > kMaxArraySortKeys) return 0;
  const ValueCell first = RequestArray(r, r.keys[0].array);
  const int32_t e = IsIndexedArrayType(first.type) ? std::max(ArrayUsableCount(first), 0) : 0;
  r.elementCount = e;
  r.permutation = HandleNewNoPurge((e + 1) * 4);
  if (!r.permutation) return LastOSError ? LastOSError : int16_t(kMemFullErr);
  scratch_ = HandleNewNoPurge((e + 1) * 4);
  if (!scratch_) return LastOSError ? LastOSError : int16_t(kMemFullErr);
  TbxHandleLock(r.permutation);
  TbxHandleLock(scratch_);
  perm_ = static_cast<int32_t*>(TbxHandleDeref(r.permutation));
  buffer_ = static_cast<int32_t*>(TbxHandleDeref(scratch_));
  for (int32_t i = 0; i <= e; ++i) perm_[i] = i;
  if (e <= 1) return 0;
  for (int16_t k = 0; k < r.keyCount; ++k) {
    const ValueCell cell = RequestArray(r, r.keys[k].array);
    Key& key = keys_[keyCount_++];
    key.kind = cell.type;
    key.ascending = r.keys[k].ascending != 0;
    key.last = IsIndexedArrayType(cell.type) ? ArrayUsableCount(cell) : -1;
    if (key.last < 0) continue;
    key.storage = CellStorage(cell);
    key.savedState = TbxHandleGetState(key.storage);
    TbxHandleLock(key.storage);
    key.width = cell.type == kValFixedStringArray ? FixedStringWidth(key.storage)
                                                  : ArrayElementWidth(cell.type);
    key.bytes = ArrayElementAt(key.storage, cell.type, 0, key.width);
  }
  SortRange(1, e);
  for (int16_t k = 0; k < keyCount_; ++k)
    if (keys_[k].storage) TbxHandleSetState(keys_[k].storage, keys_[k].savedState);
  keyCount_ = 0;
  return Permute();
}

int16_t SortMultipleArrays(ArraySortRequest* request) {
  QSortMultiArray sorter(request);
  return sorter.Sort();
}

void SortOneArray(ValueCell* array, bool ascending) {
  if (!IsIndexedArrayType(array->type)) return;
  ArraySortRequest r;
  r.arrays = HandleNew(kCompactCellBytes);
  if (!r.arrays) return;
  StoreCompactCell(*array, static_cast<uint8_t*>(TbxHandleDeref(r.arrays)));
  r.arrayCount = 1;
  r.keyCount = 1;
  r.keys[0] = ArraySortKey{0, uint8_t(ascending ? 1 : 0), 0};
  SortMultipleArrays(&r);
  HandleDispose(r.arrays);
}
