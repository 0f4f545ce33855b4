#include "engine/cache/index_page_cache.h"

#include <cstring>
#include <vector>

#include "engine/zone/cache_handle_scope.h"
#include "engine/zone/cache_zone.h"
#include "engine/context/engine_services.h"
#include "engine/context/lock_areas.h"

namespace {

constexpr int32_t kSlots = 512;
constexpr int32_t kLevelBytes = kSlots * 4;
constexpr int16_t kUseCountCeiling = 32000;
constexpr int16_t kUseCountRestart = 100;

// First levels by index number (index 0 unused).
std::vector<TbxHandle> gIndexPageTable;

bool LevelEmpty(TbxHandle level) { return CacheSlotsEmpty(level, kSlots); }

int16_t Get16(TbxHandle page, int32_t at) {
  int16_t v = 0;
  const CachePeek p(page);
  if (p.data() && p.size() >= kIndexPageCacheHeaderBytes) std::memcpy(&v, p.data() + at, 2);
  return v;
}

void Set16(TbxHandle page, int32_t at, int16_t v) {
  const CachePeek p(page);
  if (p.data() && p.size() >= kIndexPageCacheHeaderBytes) std::memcpy(p.data() + at, &v, 2);
}

uint8_t Get8(TbxHandle page, int32_t at) {
  const CachePeek p(page);
  return p.data() && p.size() >= kIndexPageCacheHeaderBytes ? p.data()[at] : 0;
}

bool Valid(int32_t page, int16_t index) {
  return index >= 1 && page >= 0 && page <= kIndexPageMaxNumber;
}

TbxHandle FirstLevel(int16_t index) {
  return size_t(index) < gIndexPageTable.size() ? gIndexPageTable[size_t(index)] : TbxHandle{};
}

TbxHandle SecondLevel(int32_t page, int16_t index) {
  const TbxHandle l1 = FirstLevel(index);
  return l1 ? CacheSlotAt(l1, page >> 9) : TbxHandle{};
}

void FreeEmptyLevels(int32_t page, int16_t index) {
  const TbxHandle l1 = FirstLevel(index);
  if (!l1) return;
  const int32_t i1 = page >> 9;
  if (const TbxHandle l2 = CacheSlotAt(l1, i1)) {
    if (!LevelEmpty(l2) || BitLockIsSet(&gLockIndexCache[1], i1)) return;
    CacheHandleDispose(l2);
    CacheSetSlotAt(l1, i1, TbxHandle{});
  }
  if (!LevelEmpty(l1) || BitLockIsSet(&gLockIndexCache[0], index)) return;
  CacheHandleDispose(l1);
  gIndexPageTable[size_t(index)] = TbxHandle{};
}

template <typename F>
void ForEachPage(F f) {
  for (size_t x = 1; x < gIndexPageTable.size(); ++x) {
    const TbxHandle l1 = gIndexPageTable[x];
    if (!l1) continue;
    for (int32_t i1 = 0; i1 < kSlots; ++i1) {
      const TbxHandle l2 = CacheSlotAt(l1, i1);
      if (!l2) continue;
      for (int32_t i2 = 0; i2 < kSlots; ++i2)
        if (const TbxHandle h = CacheSlotAt(l2, i2)) f(int16_t(x), (i1 << 9) | i2, l2, i2, h);
    }
  }
}

}  // namespace

TbxHandle IndexPageCacheLookup(int32_t page, int16_t index, bool count) {
  if (!Valid(page, index)) return TbxHandle{};
  const TbxHandle l2 = SecondLevel(page, index);
  const TbxHandle h = l2 ? CacheSlotAt(l2, page & 0x1ff) : TbxHandle{};
  if (h && count) {
    const int16_t uses = Get16(h, kIndexPageUseCountAt);
    Set16(h, kIndexPageUseCountAt, uses >= kUseCountCeiling ? kUseCountRestart : int16_t(uses + 1));
  }
  return h;
}

bool IndexPageCachePut(int32_t page, int16_t index, TbxHandle handle) {
  if (!Valid(page, index) || CacheHandleSize(handle) < kIndexPageCacheHeaderBytes) return false;
  if (gIndexPageTable.size() <= size_t(index)) {
    BitLockAcquire(&gLockIndexPageTable, 0);
    gIndexPageTable.resize(size_t(index) + 1);
    BitLockRelease(&gLockIndexPageTable, 0);
  }
  TbxHandle& l1 = gIndexPageTable[size_t(index)];
  if (!l1) l1 = CacheHandleNew(kLevelBytes, kCacheTagIndexCacheLevel);
  if (!l1) return false;
  TbxHandle l2 = CacheSlotAt(l1, page >> 9);
  if (!l2) {
    l2 = CacheHandleNew(kLevelBytes, kCacheTagIndexCacheLevel);
    if (!l2) return false;
    CacheSetSlotAt(l1, page >> 9, l2);
  }
  const TbxHandle old = CacheSlotAt(l2, page & 0x1ff);
  if (old && old != handle) Set16(old, kIndexPageUseCountAt, -1);
  if (Get16(handle, kIndexPageUseCountAt) < 0) Set16(handle, kIndexPageUseCountAt, 0);
  CacheSetSlotAt(l2, page & 0x1ff, handle);
  return true;
}

void IndexPageCacheRemove(int32_t page, int16_t index) {
  if (!Valid(page, index)) return;
  const TbxHandle l2 = SecondLevel(page, index);
  const TbxHandle h = l2 ? CacheSlotAt(l2, page & 0x1ff) : TbxHandle{};
  if (!h) return;
  Set16(h, kIndexPageUseCountAt, -1);
  CacheSetSlotAt(l2, page & 0x1ff, TbxHandle{});
  FreeEmptyLevels(page, index);
}

int32_t ReleaseIndexPageMemory(int32_t wanted, int useLimit) {
  struct Freed {
    int16_t index;
    int32_t page;
  };
  std::vector<Freed> freed;
  int32_t released = 0;
  ForEachPage([&](int16_t index, int32_t page, TbxHandle l2, int32_t i2, TbxHandle h) {
    if (released >= wanted) return;
    if (Get16(h, kIndexPageHoldCountAt) != 0 || Get8(h, kIndexPageToWriteAt) ||
        Get8(h, kIndexPageModifiedAt))
      return;
    if (useLimit >= 0 && Get16(h, kIndexPageUseCountAt) > useLimit) return;
    released += CacheHandleBlockBytes(h);
    CacheHandleDispose(h);
    CacheSetSlotAt(l2, i2, TbxHandle{});
    freed.push_back({index, page});
  });
  for (const Freed& f : freed) FreeEmptyLevels(f.page, f.index);
  bool empty = true;
  for (const TbxHandle& l1 : gIndexPageTable) empty = empty && !l1;
  if (empty && !BitLockIsSet(&gLockIndexPageTable, 0)) {
    gIndexPageTable.clear();
    gIndexPageTable.shrink_to_fit();
  }
  return released;
}

void AgeIndexPageCache() {
  ForEachPage([](int16_t, int32_t, TbxHandle, int32_t, TbxHandle h) {
    const int16_t uses = Get16(h, kIndexPageUseCountAt);
    if (uses > 1) Set16(h, kIndexPageUseCountAt, int16_t(uses - 1));
  });
}

void IndexPageCacheReset() {
  for (TbxHandle& l1 : gIndexPageTable) {
    if (!l1) continue;
    for (int32_t i1 = 0; i1 < kSlots; ++i1)
      if (const TbxHandle l2 = CacheSlotAt(l1, i1)) CacheHandleDispose(l2);
    DisposeHandleAndClear(&l1);
  }
  gIndexPageTable.clear();
  gIndexPageTable.shrink_to_fit();
}

void IndexPageCacheDiscard() {
  ForEachPage([](int16_t, int32_t, TbxHandle l2, int32_t i2, TbxHandle h) {
    CacheSetSlotAt(l2, i2, TbxHandle{});
    if (Get16(h, kIndexPageHoldCountAt) != 0) Set16(h, kIndexPageUseCountAt, -1);
    else CacheHandleDispose(h);
  });
  IndexPageCacheReset();
}
