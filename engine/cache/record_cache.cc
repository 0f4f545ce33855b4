#include "engine/cache/record_cache.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/zone/cache_handle_scope.h"
#include "engine/zone/cache_zone.h"
#include "engine/datafile/data_file.h"
#include "engine/context/engine_services.h"
#include "engine/context/lock_areas.h"
#include "engine/datafile/table_list.h"
#include "platform/tbx_time.h"

int16_t gRecordCachePutMarker = 0;
TbxHandle gRecordCacheEntryInUse;
uint32_t gRecordCacheGeneration = 0;

namespace {

constexpr int32_t kSlots = 256;
constexpr int32_t kLevelBytes = kSlots * 4;
constexpr int32_t kMaxCachedRecord = 0xffffff;

bool LevelEmpty(TbxHandle level) { return CacheSlotsEmpty(level, kSlots); }

// Prefix bytes of a cached record (a few bytes read with no other cache call
// in between: a peek, not a lock); 0 for a handle shorter than the prefix.
uint8_t PrefixByte(TbxHandle h, int32_t at) {
  const CachePeek p(h);
  return p.data() && p.size() >= kCachedPrefixBytes ? p.data()[at] : 0;
}

void SetPrefixByte(TbxHandle h, int32_t at, uint8_t v) {
  const CachePeek p(h);
  if (p.data() && p.size() >= kCachedPrefixBytes) p.data()[at] = v;
}

bool InRange(int32_t record) { return record >= 0 && record <= kMaxCachedRecord; }

struct Path {
  int32_t i1, i2, i3;
};
Path PathOf(int32_t record) { return {(record >> 16) & 0xff, (record >> 8) & 0xff, record & 0xff}; }

// The third level holding the record, or null when a level is missing.
TbxHandle ThirdLevel(const TableListEntry& e, const Path& p) {
  const TbxHandle l2 = CacheSlotAt(e.recordCacheLevel1, p.i1);
  return l2 ? CacheSlotAt(l2, p.i2) : TbxHandle{};
}

// The level in slot i of parent (or *root when parent is null), made when
// missing.  Null when it cannot be made.
TbxHandle EnsureLevel(TbxHandle* root, TbxHandle parent, int32_t i) {
  TbxHandle level = parent ? CacheSlotAt(parent, i) : *root;
  if (level) return level;
  level = CacheHandleNew(kLevelBytes, kCacheTagRecordCacheLevel);
  if (!level) return TbxHandle{};
  if (parent) CacheSetSlotAt(parent, i, level);
  else *root = level;
  return level;
}

// The third level of the record's slots, making missing levels; null when
// one cannot be made.
TbxHandle EnsurePath(TableListEntry& e, const Path& p) {
  AddTableReleaseProc(&RecordCacheReleaseTable);
  const TbxHandle l1 = EnsureLevel(&e.recordCacheLevel1, TbxHandle{}, 0);
  const TbxHandle l2 = l1 ? EnsureLevel(nullptr, l1, p.i1) : TbxHandle{};
  return l2 ? EnsureLevel(nullptr, l2, p.i2) : TbxHandle{};
}

void WaitForOtherPut() {
  const uint32_t start = TbxTickCount();
  while (gRecordCachePutMarker != 0 && TbxTickCount() - start < kRecordCachePutWaitTicks)
    EngineYield();
}

// Frees the levels above slot (i1, i2) that are empty, innermost first, each
// unless its lock bit is set.
void FreeEmptyLevels(TableListEntry& e, int16_t table, const Path& p) {
  const TbxHandle l2 = CacheSlotAt(e.recordCacheLevel1, p.i1);
  if (!l2) return;
  const TbxHandle l3 = CacheSlotAt(l2, p.i2);
  if (l3) {
    if (!LevelEmpty(l3) || BitLockIsSet(&gLockRecordCache[2], p.i2)) return;
    CacheHandleDispose(l3);
    CacheSetSlotAt(l2, p.i2, TbxHandle{});
  }
  if (!LevelEmpty(l2) || BitLockIsSet(&gLockRecordCache[1], p.i1)) return;
  CacheHandleDispose(l2);
  CacheSetSlotAt(e.recordCacheLevel1, p.i1, TbxHandle{});
  if (!LevelEmpty(e.recordCacheLevel1) || BitLockIsSet(&gLockRecordCache[0], table)) return;
  DisposeHandleAndClear(&e.recordCacheLevel1);
}

// Calls f(table, record, l3, i3, handle) for every entry of every table but
// skipTable (0: none), until f answers false.
template <typename F>
void ForEachEntry(F f, int16_t skipTable = 0) {
  for (int16_t t = 1; t <= EngineTableCount(); ++t) {
    TableListEntry* e = EngineTable(t);
    if (!e || !e->recordCacheLevel1 || t == skipTable) continue;
    for (int32_t i1 = 0; i1 < kSlots; ++i1) {
      const TbxHandle l2 = CacheSlotAt(e->recordCacheLevel1, i1);
      if (!l2) continue;
      for (int32_t i2 = 0; i2 < kSlots; ++i2) {
        const TbxHandle l3 = CacheSlotAt(l2, i2);
        if (!l3) continue;
        for (int32_t i3 = 0; i3 < kSlots; ++i3) {
          const TbxHandle h = CacheSlotAt(l3, i3);
          if (h && !f(t, (i1 << 16) | (i2 << 8) | i3, l3, i3, h)) return;
        }
      }
    }
  }
}

}  // namespace

bool RecordCachePut(int32_t record, int16_t table, TbxHandle handle) {
  TableListEntry* e = EngineTable(table);
  if (!e || !InRange(record) || !handle || CacheHandleSize(handle) < kCachedPrefixBytes)
    return false;
  WaitForOtherPut();
  gRecordCachePutMarker = table;
  const Path p = PathOf(record);
  TbxHandle l3 = EnsurePath(*e, p);
  TbxHandle old = l3 ? CacheSlotAt(l3, p.i3) : TbxHandle{};
  if (old) {
    EngineWaitForObjectRelease(old);
    // The wait may have yielded to a process that removed the entry and
    // freed its levels: walk (and make) them again.
    l3 = EnsurePath(*e, p);
    old = l3 ? CacheSlotAt(l3, p.i3) : TbxHandle{};
  }
  if (!l3) {
    gRecordCachePutMarker = 0;
    return false;
  }
  uint8_t useCount = 1;
  if (old) {
    const uint8_t oldCount = PrefixByte(old, 1);
    useCount = oldCount >= kCacheMaxUseCount ? kCacheMaxUseCount : uint8_t(oldCount + 1);
    if (old != handle) CacheHandleMoveInto(old, handle);
  }
  SetPrefixByte(handle, 1, useCount);
  CacheSetSlotAt(l3, p.i3, handle);
  ++gRecordCacheGeneration;
  if (PrefixByte(handle, 0) & kCachedToWrite) gDataFile.dataModified = 1;
  gRecordCachePutMarker = 0;
  return true;
}

TbxHandle RecordCacheFind(int32_t record, int16_t table) {
  TableListEntry* e = EngineTable(table);
  if (!e || !InRange(record)) return TbxHandle{};
  const Path p = PathOf(record);
  const TbxHandle l3 = ThirdLevel(*e, p);
  const TbxHandle h = l3 ? CacheSlotAt(l3, p.i3) : TbxHandle{};
  if (!h) return h;
  const uint8_t count = PrefixByte(h, 1);
  if (count < kCacheMaxUseCount) SetPrefixByte(h, 1, uint8_t(count + 1));
  return h;
}

void RecordCacheRemove(int32_t record, int16_t table) {
  TableListEntry* e = EngineTable(table);
  if (!e || !InRange(record)) return;
  const Path p = PathOf(record);
  TbxHandle h = TbxHandle{};
  if (const TbxHandle l3 = ThirdLevel(*e, p)) h = CacheSlotAt(l3, p.i3);
  if (!h) return;
  EngineWaitForObjectRelease(h);
  // Look again: the wait may have yielded to a process that changed the slot.
  const TbxHandle l3 = ThirdLevel(*e, p);
  h = l3 ? CacheSlotAt(l3, p.i3) : TbxHandle{};
  if (!h) return;
  CacheHandleDispose(h);
  CacheSetSlotAt(l3, p.i3, TbxHandle{});
  ++gRecordCacheGeneration;
  gDataFile.dataModified = 1;
  FreeEmptyLevels(*e, table, p);
}

int32_t ReleaseRecordCacheMemory(int32_t wanted, int useLimit) {
  struct Victim {
    int16_t table;
    int32_t record;
  };
  std::vector<Victim> emptied;
  int32_t released = 0;
  if (released >= wanted) return released;
  // The walk leaves out the table a put is under way for (none of its
  // entries may go) and stops at the entry that brings the bytes released to
  // wanted.
  ForEachEntry(
      [&](int16_t t, int32_t record, TbxHandle l3, int32_t i3, TbxHandle h) {
        if (h == gRecordCacheEntryInUse) return true;
        if (PrefixByte(h, 0) & (kCachedToWrite | kCachedBeingSaved)) return true;
        if (useLimit >= 0 && PrefixByte(h, 1) > useLimit) return true;
        released += CacheHandleBlockBytes(h);
        CacheHandleDispose(h);
        CacheSetSlotAt(l3, i3, TbxHandle{});
        emptied.push_back({t, record});
        return released < wanted;
      },
      gRecordCachePutMarker);
  for (const Victim& v : emptied)
    if (TableListEntry* e = EngineTable(v.table)) FreeEmptyLevels(*e, v.table, PathOf(v.record));
  return released;
}

void AgeRecordCache() {
  ForEachEntry(
      [](int16_t, int32_t, TbxHandle, int32_t, TbxHandle h) {
        const uint8_t count = PrefixByte(h, 1);
        if (count > 1) SetPrefixByte(h, 1, uint8_t(count - 1));
        return true;
      },
      gRecordCachePutMarker);
}

void ForEachDirtyRecord(const std::function<void(int16_t, int32_t, TbxHandle)>& visit) {
  struct Dirty {
    int16_t table;
    int32_t record;
    TbxHandle handle;
  };
  std::vector<Dirty> dirty;
  ForEachEntry([&](int16_t t, int32_t record, TbxHandle, int32_t, TbxHandle h) {
    if ((PrefixByte(h, 0) & (kCachedToWrite | kCachedBeingSaved)) == kCachedToWrite)
      dirty.push_back({t, record, h});
    return true;
  });
  for (const Dirty& d : dirty) visit(d.table, d.record, d.handle);
}

void RecordCacheReleaseTable(int16_t table) {
  TableListEntry* e = EngineTable(table);
  if (!e || !e->recordCacheLevel1) return;
  ++gRecordCacheGeneration;
  for (int32_t i1 = 0; i1 < kSlots; ++i1) {
    const TbxHandle l2 = CacheSlotAt(e->recordCacheLevel1, i1);
    if (!l2) continue;
    for (int32_t i2 = 0; i2 < kSlots; ++i2) {
      const TbxHandle l3 = CacheSlotAt(l2, i2);
      if (!l3) continue;
      for (int32_t i3 = 0; i3 < kSlots; ++i3)
        if (const TbxHandle h = CacheSlotAt(l3, i3)) CacheHandleDispose(h);
      CacheHandleDispose(l3);
    }
    CacheHandleDispose(l2);
  }
  DisposeHandleAndClear(&e->recordCacheLevel1);
}
