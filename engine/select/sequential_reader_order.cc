// Ordering an array of record numbers for the sequential reader: cached
// records first (they cost no I/O), the others by ascending data address so
// that neighbours on disk come out of one read.
#include <cstring>
#include <new>
#include <utility>

#include "engine/select/sequential_reader.h"
#include "engine/datafile/address_table.h"
#include "engine/zone/cache_handle_scope.h"
#include "engine/context/engine_errors.h"
#include "engine/context/engine_process.h"
#include "engine/cache/record_cache.h"
#include "platform/tbx_memory.h"

namespace {

void SwapEntries(int32_t* records, int32_t* keys, int32_t* companion, int32_t a, int32_t b) {
  std::swap(records[a], records[b]);
  std::swap(keys[a], keys[b]);
  if (companion) std::swap(companion[a], companion[b]);
}

// The key buffer: a platform pointer when one can be had, else the system's
// memory.  Freed with the scope.
class KeyBuffer {
 public:
  explicit KeyBuffer(int32_t count) {
    handle_ = TbxHandleNew(count * 4);
    if (handle_.id) {
      TbxHandleLock(handle_);
      keys_ = static_cast<int32_t*>(TbxHandleDeref(handle_));
    } else {
      owned_ = new (std::nothrow) int32_t[size_t(count)];
      keys_ = owned_;
    }
  }
  ~KeyBuffer() {
    if (handle_.id) TbxHandleDispose(handle_);
    delete[] owned_;
  }
  KeyBuffer(const KeyBuffer&) = delete;
  KeyBuffer& operator=(const KeyBuffer&) = delete;
  int32_t* keys() const { return keys_; }

 private:
  TbxHandle handle_;
  int32_t* owned_ = nullptr;
  int32_t* keys_ = nullptr;
};

}  // namespace

void SortByKeys(int32_t* records, int32_t* keys, int32_t* companion, int32_t first, int32_t last) {
  while (first < last) {
    const int32_t pivot = keys[first + (last - first) / 2];
    int32_t i = first, j = last;
    while (i <= j) {
      while (keys[i] < pivot) ++i;
      while (keys[j] > pivot) --j;
      if (i <= j) {
        SwapEntries(records, keys, companion, i, j);
        ++i;
        --j;
      }
    }
    // The smaller part recursively, the larger in the loop: the stack stays
    // logarithmic whatever the keys.
    if (j - first < last - i) {
      SortByKeys(records, keys, companion, first, j);
      first = i;
    } else {
      SortByKeys(records, keys, companion, i, last);
      last = j;
    }
  }
}

int16_t OrderSelectionByAddress(int16_t table, TbxHandle array, int32_t count, TbxHandle* order) {
  if (order) *order = TbxHandle{};
  if (CurrentEngineProcess()->transactionActive || count <= 0) return 0;
  const CacheLocked locked(array);
  if (!locked || CacheHandleSize(array) < int64_t(count) * 4) return 0;
  auto* records = reinterpret_cast<int32_t*>(locked.data());

  TbxHandle orderHandle;
  int32_t* positions = nullptr;
  if (order) {
    orderHandle = TbxHandleNew(count * 4);
    if (!orderHandle.id) return EngineSetError(kEngineErrMemory);
    TbxHandleLock(orderHandle);
    positions = static_cast<int32_t*>(TbxHandleDeref(orderHandle));
    for (int32_t i = 0; i < count; ++i) positions[i] = i;
  }
  const KeyBuffer keyBuffer(count);
  int32_t* keys = keyBuffer.keys();
  if (!keys) {
    if (orderHandle.id) TbxHandleDispose(orderHandle);
    return EngineSetError(kEngineErrMemory);
  }

  // Cached records to the front, from both ends.
  int32_t low = 0, high = count - 1;
  while (low <= high) {
    if (RecordCacheFind(records[high], table).id) {
      std::swap(records[low], records[high]);
      if (positions) std::swap(positions[low], positions[high]);
      ++low;
    } else {
      --high;
    }
  }
  for (int32_t i = low; i < count; ++i) {
    int32_t length = 0;
    keys[i] = GetRecordAddress(records[i], table, &length);
  }
  SortByKeys(records, keys, positions, low, count - 1);
  if (orderHandle.id) {
    TbxHandleUnlock(orderHandle);
    *order = orderHandle;
  }
  return 0;
}
