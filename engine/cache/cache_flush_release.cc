// CacheFlushAll: releasing cached memory when the cache zone runs short.
//
// Clean memory goes first, the most used last: records by use count, index
// pages, address pages and directories, bitmap pages and directories.  When
// that is not enough and data is modified, the flush process writes the
// changed data so that it becomes clean, and the releases run again; then the
// processes' selections spill to their files.  At the end every use count
// above 1 is lowered, so records used often stay longest.
#include <algorithm>
#include <cstring>

#include "engine/context/engine_inner.h"
#include "engine/zone/cache_handle_scope.h"
#include "engine/cache/cache_flush.h"
#include "engine/cache/cache_manager.h"
#include "engine/zone/cache_zone.h"
#include "engine/datafile/data_file.h"
#include "engine/datafile/data_file_flush.h"
#include "engine/context/engine_services.h"
#include "engine/cache/flush_index_hooks.h"
#include "engine/cache/index_page_cache.h"
#include "engine/context/lock_areas.h"
#include "engine/cache/record_cache.h"
#include "engine/datafile/table_list.h"
#include "platform/tbx_time.h"

namespace {

constexpr int kAnyUseCount = -1;
constexpr int32_t kIndexAnyUseCount = 0x7fff;
constexpr int16_t kPausedState = 5;
constexpr uint32_t kIdleFlushTicks = 300;
constexpr int32_t kBitmapPageHandleBytes = 514;

bool gReleasing = false;

uint32_t Word(TbxHandle h, int32_t i) { return uint32_t(CacheWordAt(h, i)); }
void SetWord(TbxHandle h, int32_t i, uint32_t v) { CacheSetWordAt(h, i, int32_t(v)); }
int32_t WordCount(TbxHandle h) { return CacheWordCount(h); }

// Frees h, clearing its slot; the bytes it took.
int32_t FreeSlot(TbxHandle array, int32_t slot, TbxHandle h) {
  const int32_t bytes = CacheHandleBlockBytes(h);
  CacheHandleDispose(h);
  SetWord(array, slot, 0);
  return bytes;
}

bool AllSlotsEmpty(TbxHandle array) {
  for (int32_t k = 0; k < WordCount(array); ++k) {
    if (Word(array, k) != 0) return false;
  }
  return true;
}

int16_t TableInUse() { return gRecordCachePutMarker; }

bool TableLocked(int16_t t) {
  return BitLockIsSet(&gLockAddressTable[0], t) || BitLockIsSet(&gLockAddressTable[1], t);
}

// Step 3: clean address pages of every table but the one in use, then the
// page-handle arrays left empty.
int32_t ReleaseAddressPages(int32_t wanted) {
  int32_t released = 0;
  const int16_t inUse = TableInUse();
  for (int16_t t = 1; t <= EngineTableCount() && released < wanted; ++t) {
    TableListEntry* e = EngineTable(t);
    if (e == nullptr || t == inUse || TableLocked(t) || !e->pageHandles) continue;
    for (int32_t k = 0; k < WordCount(e->pageHandles) && released < wanted; ++k) {
      const TbxHandle page{Word(e->pageHandles, k)};
      if (!page || CacheHandleIsLocked(page) || BitLockIsSet(&gLockAddressPage, k)) continue;
      if (CacheHandleSize(page) >= 4 && Word(page, 0) != 0) continue;  // to be written
      released += FreeSlot(e->pageHandles, k, page);
    }
    if (AllSlotsEmpty(e->pageHandles) && !CacheHandleIsLocked(e->pageHandles)) {
      released += CacheHandleBlockBytes(e->pageHandles);
      DisposeHandleAndClear(&e->pageHandles);
    }
  }
  return released;
}

// Step 5: unchanged directory copies of tables whose pages are all released.
int32_t ReleaseDirectoryCopies(int32_t wanted) {
  int32_t released = 0;
  const int16_t inUse = TableInUse();
  for (int16_t t = 1; t <= EngineTableCount() && released < wanted; ++t) {
    TableListEntry* e = EngineTable(t);
    if (e == nullptr || t == inUse || TableLocked(t) || !e->directoryCopy) continue;
    if (e->directoryChanged || CacheHandleIsLocked(e->directoryCopy)) continue;
    released += CacheHandleBlockBytes(e->directoryCopy);
    DisposeHandleAndClear(&e->directoryCopy);
  }
  return released;
}

// Step 6: clean bitmap pages, then empty page arrays, then unchanged
// directories whose page array is gone.
int32_t ReleaseBitmaps(int32_t wanted) {
  int32_t released = 0;
  for (size_t i = 0; i < gDataFile.segments.size() && released < wanted; ++i) {
    SegmentRecord& s = gDataFile.segments[i];
    if (BitLockIsSet(&gLockSegmentAllocation, int32_t(i))) continue;
    for (int32_t k = 0; k < WordCount(s.bitmapPages) && released < wanted; ++k) {
      const TbxHandle page{Word(s.bitmapPages, k)};
      if (!page || CacheHandleIsLocked(page) || BitLockIsSet(&gLockBitmapPage, k)) continue;
      if (CacheHandleSize(page) >= kBitmapPageHandleBytes) {
        const uint8_t* p = static_cast<const uint8_t*>(CacheHandleLock(page));
        const bool changed = p != nullptr && (p[512] & 1) != 0;
        CacheHandleUnlock(page);
        if (changed) continue;
      }
      released += FreeSlot(s.bitmapPages, k, page);
    }
    if (s.bitmapPages && AllSlotsEmpty(s.bitmapPages) && !CacheHandleIsLocked(s.bitmapPages)) {
      released += CacheHandleBlockBytes(s.bitmapPages);
      DisposeHandleAndClear(&s.bitmapPages);
    }
    if (!s.bitmapPages && s.bitmapDirectory && !s.directoryChanged &&
        !CacheHandleIsLocked(s.bitmapDirectory)) {
      released += CacheHandleBlockBytes(s.bitmapDirectory);
      DisposeHandleAndClear(&s.bitmapDirectory);
    }
  }
  return released;
}

// Steps 1-6; the bytes released (stops once wanted is reached).
int32_t ReleaseCleanMemory(int32_t wanted) {
  int32_t released = 0;
  for (int limit : {1, 2, 3, 4, kAnyUseCount}) {
    if (released >= wanted) return released;
    released += ReleaseRecordCacheMemory(wanted - released, limit);
  }
  const FlushIndexHooks& index = GetFlushIndexHooks();
  for (int limit : {1, 2, 3, 4, kAnyUseCount}) {
    if (released >= wanted) return released;
    released +=
        index.release_page_memory != nullptr
            ? index.release_page_memory(limit < 0 ? kIndexAnyUseCount : limit, wanted - released)
            : ReleaseIndexPageMemory(wanted - released, limit);
  }
  if (released < wanted) released += ReleaseAddressPages(wanted - released);
  if (released < wanted && index.release_address_memory != nullptr) {
    released += index.release_address_memory(wanted - released);
  }
  if (released < wanted) released += ReleaseDirectoryCopies(wanted - released);
  if (released < wanted) released += ReleaseBitmaps(wanted - released);
  return released;
}

// Step 7: has the flush process write changed data; true when that made
// anything releasable.
bool FlushForMemory(int32_t shortfall) {
  const int16_t process = gCacheFlush.flushProcess;
  if (!gDataFile.dataModified || process == 0 || EngineInFlushProcess()) return false;
  if (EngineProcessStateCode(process) == kPausedState) return false;
  // A flush running further up this process's own stack cannot finish while
  // we wait for it.
  const VCacheManager* manager = CurrentCacheManager();
  if (manager != nullptr && manager->process == EngineCurrentProcess()) return false;
  gCacheFlush.releasedByFlush = 0;
  gCacheFlush.allWritten = false;
  CacheFlushMakeDue();
  if (!CacheFlushRunning()) EngineSetWaitTime(process, 0);
  uint32_t idleSince = TbxTickCount();
  while (gCacheFlush.releasedByFlush < shortfall && !gCacheFlush.allWritten) {
    if (CacheFlushRunning()) {
      idleSince = TbxTickCount();
    } else if (TbxTickCount() - idleSince > kIdleFlushTicks) {
      break;
    }
    EngineYield();
  }
  return gCacheFlush.releasedByFlush > 0;
}

}  // namespace

void CacheFlushInstall() {
  SetCacheZoneFlushProc([](int32_t wanted) { return CacheFlushAll(0, wanted); });
  DataFileFlushHooks dataFile;
  dataFile.release_memory = [](int32_t wanted) { return CacheFlushAll(0, wanted); };
  dataFile.flush_now = [] { CacheFlushNow(false); };
  dataFile.make_due = &CacheFlushMakeDue;
  SetDataFileFlushHooks(dataFile);
}

int32_t CacheFlushAll(int32_t, int32_t wanted) {
  if (gReleasing) return 0;
  gReleasing = true;
  ++gCacheFlush.flushCount;
  int32_t released = 0;
  for (;;) {
    released += ReleaseCleanMemory(wanted - released);
    if (released >= wanted || !FlushForMemory(wanted - released)) break;
  }
  const CacheFlushSpillProc spill = GetCacheFlushSpillProc();
  if (released < wanted && spill != nullptr) {
    released = spill(wanted, released);
  } else if (released < wanted) {
    EngineInnerAbsent("the flush's spill of the selections");
  }
  AgeRecordCache();
  const FlushIndexHooks& index = GetFlushIndexHooks();
  if (index.age_page_cache != nullptr) {
    index.age_page_cache();
  } else {
    AgeIndexPageCache();
  }
  gReleasing = false;
  return released;
}
