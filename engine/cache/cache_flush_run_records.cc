// Phases 1 and 2 of a flush: zeroing the tags of freed record blocks, and
// writing the changed records of the record cache in address order.
//
// The flush writes each record block as EncodeRecordBlockHeader makes it
// (data_format.h: little-endian, tag 0x5555 whatever the data file's order)
// followed by the packed record, in one buffer write.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "engine/datafile/allocation.h"
#include "engine/cache/cache_flush_int.h"
#include "engine/zone/cache_zone.h"
#include "engine/context/engine_services.h"
#include "engine/context/lock_areas.h"
#include "engine/cache/record_cache.h"
#include "engine/datafile/table_list.h"
#include "kernel/containers/byte_routines.h"
#include "resources/runtime/dates_calendar.h"

namespace cache_flush_internal {

namespace {

int32_t gSortEntries = 0;

constexpr int32_t kRecordLevelSlots = 256;

// The handle in slot of a level handle (0 when the level is missing or
// shorter than its 256 slots).
TbxHandle LevelSlot(TbxHandle level, int32_t slot) {
  if (!level || CacheHandleSize(level) < kRecordLevelSlots * 4) return TbxHandle{};
  const void* p = CacheHandleLock(level);
  uint32_t id = 0;
  if (p != nullptr) std::memcpy(&id, static_cast<const uint8_t*>(p) + slot * 4, 4);
  CacheHandleUnlock(level);
  return TbxHandle{id};
}

// Visits every cached record handle of a table.
template <typename Visit>
void ForEachCached(int16_t table, Visit visit) {
  const TableListEntry* entry = EngineTable(table);
  if (entry == nullptr) return;
  for (int32_t a = 0; a < kRecordLevelSlots; ++a) {
    const TbxHandle second = LevelSlot(entry->recordCacheLevel1, a);
    if (!second) continue;
    for (int32_t b = 0; b < kRecordLevelSlots; ++b) {
      const TbxHandle third = LevelSlot(second, b);
      if (!third) continue;
      for (int32_t c = 0; c < kRecordLevelSlots; ++c) {
        const TbxHandle h = LevelSlot(third, c);
        if (h) visit((a << 16) | (b << 8) | c, h);
      }
    }
  }
}

uint8_t CachedFlags(TbxHandle h) {
  if (CacheHandleSize(h) < kCachedPrefixBytes) return 0;
  const void* p = CacheHandleLock(h);
  const uint8_t flags = p != nullptr ? *static_cast<const uint8_t*>(p) : 0;
  CacheHandleUnlock(h);
  return flags;
}

// One collected record: sorted by the address it is to be written at.
struct DirtyRecord {
  DataAddress address;
  int32_t record;
  int16_t table;
};

// Phase 1 for one table's detached list; 0 or the write error.
int16_t EraseList(VCacheManager* manager, const std::vector<int32_t>& addresses) {
  static const uint8_t kZeros[4] = {};
  for (const int32_t address : addresses) {
    if (address <= 0 || address == kTransactionPlaceholder) continue;
    const int32_t segment = AddressSegmentIndex(address);
    BitLockAcquire(&gLockSegmentAllocation, segment);
    const bool stillFree = BlocksAreFree(address, 4);
    BitLockRelease(&gLockSegmentAllocation, segment);
    if (stillFree) {
      const int16_t err = manager->buffer->Write(address, true, kZeros, 4);
      if (err != 0) return err;
    }
    const int16_t err = manager->Pulse();
    if (err != 0) return err;
  }
  return 0;
}

// Gives a detached list back after a failure: the addresses are kept for the
// next flush (zeroing one twice is harmless; each is tested again).
void GiveListBack(int16_t table, TbxHandle list, int32_t count) {
  TableListEntry* entry = EngineTable(table);
  if (entry == nullptr) {
    CacheHandleDispose(list);
    return;
  }
  if (!entry->freedAddresses) {
    entry->freedAddresses = list;
    entry->freedCount = count;
    return;
  }
  // New frees arrived meanwhile: append the old ones after them.
  const int32_t total = entry->freedCount + count;
  if (CacheHandleSetSize(entry->freedAddresses, total * 4) == 0) {
    uint8_t* to = static_cast<uint8_t*>(CacheHandleLock(entry->freedAddresses));
    const void* from = CacheHandleLock(list);
    if (to != nullptr && from != nullptr) {
      std::memcpy(to + entry->freedCount * 4, from, size_t(count) * 4);
      entry->freedCount = total;
    }
    CacheHandleUnlock(list);
    CacheHandleUnlock(entry->freedAddresses);
  }
  CacheHandleDispose(list);
}

// Writes one collected record when it is still cached, to be written and not
// being saved.  0 or the write error.
int16_t WriteOneRecord(VCacheManager* manager, int16_t table, int32_t record) {
  const TbxHandle h = PeekCachedRecord(table, record);
  if (!h) return 0;
  if (h == gRecordCacheEntryInUse) {
    manager->NoteSkipped();
    return 0;
  }
  const int32_t size = CacheHandleSize(h);
  if (size < kCachedPrefixBytes) return 0;
  const uint8_t* p = static_cast<const uint8_t*>(CacheHandleLock(h));
  if (p == nullptr) return 0;
  int16_t err = 0;
  if ((p[0] & kCachedBeingSaved) != 0) {
    manager->NoteSkipped();
  } else if ((p[0] & kCachedToWrite) != 0) {
    DataAddress address = 0;
    std::memcpy(&address, p + 2, 4);
    const int32_t length = size - kCachedPrefixBytes;
    const uint8_t* packed = p + kCachedPrefixBytes;
    // An entry with no placed block (0 would be the data file's header, the
    // placeholder is a transaction's) stays marked; nothing is written.
    if (address > 0 && address != kTransactionPlaceholder) {
      uint8_t header[kBlockHeaderBytes];
      uint16_t date = 0;
      GetTodayPacked(&date);
      EncodeRecordBlockHeader(packed, length, date, record, table, header);
      err = manager->buffer->Write(address, true, header, kBlockHeaderBytes, packed, length,
                                   nullptr, 0, [h, table, record] {
                                     // Still the same entry: no yield lies between
                                     // the copy into the buffer and its write.
                                     if (PeekCachedRecord(table, record) != h) return;
                                     uint8_t* q = static_cast<uint8_t*>(CacheHandleLock(h));
                                     if (q != nullptr) q[0] &= uint8_t(~kCachedToWrite);
                                     CacheHandleUnlock(h);
                                     gCacheFlush.releasedByFlush += CacheHandleBlockBytes(h);
                                   });
    }
  }
  CacheHandleUnlock(h);
  return err;
}

// The sort array's entry count: the full one, else the fallback, else 0.
std::unique_ptr<DirtyRecord[]> NewSortArray(int32_t* entries) {
  if (gSortEntries < 0) {
    *entries = 0;
    return nullptr;
  }
  const int32_t sizes[2] = {gSortEntries > 0 ? gSortEntries : kSortMaxEntries,
                            kSortFallbackEntries};
  for (int32_t n : sizes) {
    std::unique_ptr<DirtyRecord[]> array(new (std::nothrow) DirtyRecord[size_t(n)]);
    if (array) {
      *entries = n;
      return array;
    }
  }
  *entries = 0;
  return nullptr;
}

}  // namespace

void SetSortEntriesForTests(int32_t entries) { gSortEntries = entries; }
int32_t SortEntriesForTests() { return gSortEntries; }

TbxHandle PeekCachedRecord(int16_t table, int32_t record) {
  const TableListEntry* entry = EngineTable(table);
  if (entry == nullptr || record < 0 || record > 0xffffff) return TbxHandle{};
  const TbxHandle second = LevelSlot(entry->recordCacheLevel1, (record >> 16) & 0xff);
  const TbxHandle third = LevelSlot(second, (record >> 8) & 0xff);
  return LevelSlot(third, record & 0xff);
}

int32_t CountRecordsBeingSaved() {
  int32_t count = 0;
  for (int16_t t = 1; t <= EngineTableCount(); ++t) {
    ForEachCached(t, [&](int32_t, TbxHandle h) {
      const uint8_t flags = CachedFlags(h);
      if ((flags & kCachedToWrite) != 0 && (flags & kCachedBeingSaved) != 0) ++count;
    });
  }
  return count;
}

int16_t EraseFreedRecordBlocks(VCacheManager* manager) {
  manager->buffer->SetCountUncoalesced(true);
  int16_t err = 0;
  for (int16_t t = 1; t <= EngineTableCount() && err == 0; ++t) {
    TableListEntry* entry = EngineTable(t);
    if (entry == nullptr || !entry->freedAddresses || entry->freedCount <= 0) continue;
    if (BitLockIsSet(&gLockFreedAddresses, t)) {
      manager->NoteSkipped();
      continue;
    }
    // The list is taken off the table, so frees made while the flush yields
    // start a new one.
    const TbxHandle list = entry->freedAddresses;
    const int32_t count =
        std::min<int32_t>(entry->freedCount, std::max<int32_t>(CacheHandleSize(list), 0) / 4);
    entry->freedAddresses = TbxHandle{};
    entry->freedCount = 0;
    std::vector<int32_t> addresses(size_t(std::max<int32_t>(count, 0)));
    if (count > 0) {
      const void* p = CacheHandleLock(list);
      if (p != nullptr) std::memcpy(addresses.data(), p, size_t(count) * 4);
      CacheHandleUnlock(list);
    }
    std::sort(addresses.begin(), addresses.end());
    err = EraseList(manager, addresses);
    if (err != 0) {
      GiveListBack(t, list, count);
    } else {
      CacheHandleDispose(list);
    }
  }
  manager->buffer->SetCountUncoalesced(false);
  return err;
}

int16_t WriteDirtyRecords(VCacheManager* manager) {
  int32_t capacity = 0;
  std::unique_ptr<DirtyRecord[]> array = NewSortArray(&capacity);
  // Records being saved are left for a later pass.
  for (int32_t n = CountRecordsBeingSaved(); n > 0; --n) manager->NoteSkipped();

  if (!array) {
    // No array: the records in cache order.
    int16_t err = 0;
    ForEachDirtyRecord([&](int16_t table, int32_t record, TbxHandle) {
      if (err == 0) err = WriteOneRecord(manager, table, record);
    });
    return err;
  }

  bool full = false;
  do {
    const int64_t writtenBefore = gCacheFlush.bytesWritten;
    int32_t count = 0;
    full = false;
    ForEachDirtyRecord([&](int16_t table, int32_t record, TbxHandle h) {
      if (count >= capacity) {
        full = true;
        return;
      }
      DataAddress address = 0;
      const void* p = CacheHandleLock(h);
      if (p != nullptr) std::memcpy(&address, static_cast<const uint8_t*>(p) + 2, 4);
      CacheHandleUnlock(h);
      array[size_t(count++)] = DirtyRecord{address, record, table};
    });
    std::sort(array.get(), array.get() + count,
              [](const DirtyRecord& a, const DirtyRecord& b) { return a.address < b.address; });
    for (int32_t i = 0; i < count; ++i) {
      int16_t err = WriteOneRecord(manager, array[size_t(i)].table, array[size_t(i)].record);
      if (err == 0) err = manager->Pulse();
      if (err != 0) return err;
    }
    // What was written loses its mark only once it is in the file, so the
    // next collection sees the rest.
    const int16_t err = manager->buffer->FlushPending();
    if (err != 0) return err;
    // A full array of entries that cannot be written now would be collected
    // again and again: the rest waits for the next pass.
    if (full && gCacheFlush.bytesWritten == writtenBefore) break;
  } while (full);
  return 0;
}

}  // namespace cache_flush_internal
