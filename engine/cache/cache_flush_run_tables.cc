// Phases 3-7 of a flush (index pages, address tables, index address tables,
// index descriptors, allocation bitmaps) and the closing writes of the segment
// records and the table header block.
//
// Cached structures as this file reads them (host order in memory):
//   address page   cache handle: int32 write-back address (0 = unchanged),
//                  then the entries (at most 0x8000 bytes)
//   bitmap page    cache handle of 514 bytes: 512 bitmap bytes, a flags byte
//                  (bit 0 changed)
//   page arrays    TableListEntry::pageHandles, SegmentRecord::bitmapPages:
//                  32-bit handle ids, 0 = not loaded
// Foreign-order files get swapped copies; the cached data stays in host order.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "engine/context/engine_inner.h"
#include "engine/zone/cache_handle_scope.h"
#include "engine/cache/cache_flush_int.h"
#include "engine/zone/cache_zone.h"
#include "engine/datafile/data_file_int.h"
#include "engine/datafile/dirty_caches.h"
#include "engine/context/engine_errors.h"
#include "engine/cache/flush_index_hooks.h"
#include "engine/datafile/allocation.h"
#include "engine/context/lock_areas.h"
#include "engine/datafile/table_list.h"
#include "platform/tbx_swap.h"
#include "resources/pseudo/swap_template.h"

namespace cache_flush_internal {

namespace {

constexpr int32_t kBitmapPageHandleBytes = 514;

// Entry i of a handle of 32-bit values (0 beyond its end).
uint32_t Word(TbxHandle h, int32_t i) { return uint32_t(CacheWordAt(h, i)); }
int32_t WordCount(TbxHandle h) { return CacheWordCount(h); }

// A copy of bytes, its 32-bit values swapped for a foreign-order file.
std::vector<uint8_t> FileOrderWords(const uint8_t* data, int32_t bytes) {
  std::vector<uint8_t> copy(data, data + bytes);
  if (!gDataFile.native && bytes >= 4) TbxSwap32Array(copy.data(), bytes & ~3);
  return copy;
}

// Writes a handle's 32-bit array at address; onWritten once it is in the file.
int16_t WriteWordArray(VCacheManager* manager, DataAddress address, TbxHandle h, int32_t skip,
                       int32_t maxBytes, bool coalesce, std::function<void()> onWritten) {
  const int32_t size = CacheHandleSize(h);
  const int32_t bytes = std::min(size - skip, maxBytes);
  if (bytes <= 0) return 0;
  const uint8_t* p = static_cast<const uint8_t*>(CacheHandleLock(h));
  if (p == nullptr) return 0;
  const std::vector<uint8_t> copy = FileOrderWords(p + skip, bytes);
  CacheHandleUnlock(h);
  return manager->buffer->Write(address, coalesce, copy.data(), bytes, nullptr, 0, nullptr, 0,
                                std::move(onWritten));
}

int16_t WriteTableAddressPages(VCacheManager* manager, int16_t table) {
  TableListEntry* entry = EngineTable(table);
  const int32_t pages = WordCount(entry->pageHandles);
  for (int32_t k = 0; k < pages; ++k) {
    const TbxHandle page{Word(entry->pageHandles, k)};
    if (!page || CacheHandleSize(page) < 4) continue;
    const DataAddress writeBack = DataAddress(Word(page, 0));
    if (writeBack == 0) continue;
    if (BitLockIsSet(&gLockAddressPage, k)) {
      manager->NoteSkipped();
      continue;
    }
    int16_t err = WriteWordArray(manager, writeBack, page, 4, kRecordAddressPageBytes, true,
                                 [table, k, page, writeBack] {
                                   TableListEntry* e = EngineTable(table);
                                   if (e == nullptr || Word(e->pageHandles, k) != page.id) return;
                                   if (DataAddress(Word(page, 0)) != writeBack) return;
                                   void* q = CacheHandleLock(page);
                                   if (q != nullptr) std::memset(q, 0, 4);
                                   CacheHandleUnlock(page);
                                 });
    if (err == 0) err = manager->Pulse();
    if (err != 0) return err;
  }
  return 0;
}

int16_t WriteTableDirectory(VCacheManager* manager, int16_t table) {
  TableListEntry* entry = EngineTable(table);
  if (!entry->directoryChanged || !entry->directoryCopy) return 0;
  DataTableEntry stored;
  if (!GetTableEntry(table, &stored) || stored.directory <= 0) return 0;
  int16_t err = WriteWordArray(manager, stored.directory, entry->directoryCopy, 0,
                               kAddressDirectoryBytes, true, [table] {
                                 TableListEntry* e = EngineTable(table);
                                 if (e != nullptr) e->directoryChanged = 0;
                               });
  if (err == 0) err = manager->Pulse();
  return err;
}

bool TableHasDirtyAddresses(int16_t table) {
  TableListEntry* entry = EngineTable(table);
  if (entry->directoryChanged) return true;
  const int32_t pages = WordCount(entry->pageHandles);
  for (int32_t k = 0; k < pages; ++k) {
    const TbxHandle page{Word(entry->pageHandles, k)};
    if (page && Word(page, 0) != 0) return true;
  }
  return false;
}

int16_t WriteSegmentBitmaps(VCacheManager* manager, int16_t segmentIndex) {
  SegmentRecord& s = gDataFile.segments[size_t(segmentIndex)];
  const int32_t pages = std::min(WordCount(s.bitmapPages), WordCount(s.bitmapDirectory));
  for (int32_t k = 0; k < pages; ++k) {
    const TbxHandle page{Word(s.bitmapPages, k)};
    if (!page || CacheHandleSize(page) < kBitmapPageHandleBytes) continue;
    const uint8_t* p = static_cast<const uint8_t*>(CacheHandleLock(page));
    const bool changed = p != nullptr && (p[kBitmapPageBytes] & 1) != 0;
    if (!changed) {
      CacheHandleUnlock(page);
      continue;
    }
    if (BitLockIsSet(&gLockBitmapPage, k)) {
      CacheHandleUnlock(page);
      manager->NoteSkipped();
      continue;
    }
    const DataAddress address = DataAddress(Word(s.bitmapDirectory, k));
    int16_t err = 0;
    if (address > 0) {
      err = manager->buffer->Write(address, true, p, kBitmapPageBytes, nullptr, 0, nullptr, 0,
                                   [segmentIndex, k, page] {
                                     SegmentRecord& seg = gDataFile.segments[size_t(segmentIndex)];
                                     if (Word(seg.bitmapPages, k) != page.id) return;
                                     uint8_t* q = static_cast<uint8_t*>(CacheHandleLock(page));
                                     if (q != nullptr) q[kBitmapPageBytes] &= uint8_t(~1);
                                     CacheHandleUnlock(page);
                                   });
    }
    CacheHandleUnlock(page);
    if (err == 0) err = manager->Pulse();
    if (err != 0) return err;
  }
  if (!s.directoryChanged || !s.bitmapDirectory) return 0;
  const int32_t offset = data_file_internal::BitmapDirectoryOffset(int16_t(segmentIndex + 1));
  const DataAddress at = DataAddress(offset) | segmentIndex;
  return WriteWordArray(
      manager, at, s.bitmapDirectory, 0, kBitmapDirectoryBytes, false,
      [segmentIndex] { gDataFile.segments[size_t(segmentIndex)].directoryChanged = 0; });
}

// True when the segment has a changed bitmap page or directory.
bool SegmentHasDirtyBitmaps(const SegmentRecord& s) {
  if (s.directoryChanged) return true;
  for (int32_t k = 0; k < WordCount(s.bitmapPages); ++k) {
    const TbxHandle page{Word(s.bitmapPages, k)};
    if (!page || CacheHandleSize(page) < kBitmapPageHandleBytes) continue;
    const uint8_t* p = static_cast<const uint8_t*>(CacheHandleLock(page));
    const bool changed = p != nullptr && (p[kBitmapPageBytes] & 1) != 0;
    CacheHandleUnlock(page);
    if (changed) return true;
  }
  return false;
}

}  // namespace

int16_t WriteDirtyIndexPages(VCacheManager* manager) {
  const FlushIndexHooks& hooks = GetFlushIndexHooks();
  if (hooks.collect_dirty_pages == nullptr || hooks.write_page == nullptr) {
    // Without indexes there are no index pages to write.
    if (gDataFile.indexCount <= 0) return 0;
    return EngineInnerAbsent("the flush's index page writer");
  }
  const int32_t wanted = SortEntriesForTests() > 0 ? SortEntriesForTests() : kSortMaxEntries;
  // The array grows with the pages found: most flushes find few or none, and
  // one of the full size (12 MB, every entry written as it is made) cost
  // each of them that memory and its page faults.
  int32_t capacity = std::min(wanted, kSortFirstIndexEntries);
  std::unique_ptr<FlushIndexPageRef[]> array(new (std::nothrow)
                                                 FlushIndexPageRef[size_t(capacity)]);
  if (!array) {
    capacity = std::min(wanted, kSortFallbackEntries);
    array.reset(new (std::nothrow) FlushIndexPageRef[size_t(capacity)]);
    if (!array) return 0;
  }
  for (;;) {
    const int64_t writtenBefore = gCacheFlush.bytesWritten;
    int32_t skipped = 0;
    const int32_t count =
        std::clamp(hooks.collect_dirty_pages(array.get(), capacity, &skipped), 0, capacity);
    for (int32_t i = 0; i < skipped; ++i) manager->NoteSkipped();
    std::sort(array.get(), array.get() + count,
              [](const FlushIndexPageRef& a, const FlushIndexPageRef& b) {
                return a.address < b.address;
              });
    for (int32_t i = 0; i < count; ++i) {
      int16_t err = hooks.write_page(manager, array[size_t(i)]);
      if (err == 0) err = manager->Pulse();
      if (err != 0) return err;
    }
    const int16_t err = manager->buffer->FlushPending();
    if (err != 0) return err;
    if (count < capacity || gCacheFlush.bytesWritten == writtenBefore) return 0;
    // A full array: more pages wait; the next rounds sort more at a time.
    if (capacity < wanted) {
      const int32_t larger = int32_t(std::min<int64_t>(int64_t(capacity) * 16, wanted));
      if (FlushIndexPageRef* more = new (std::nothrow) FlushIndexPageRef[size_t(larger)]) {
        array.reset(more);
        capacity = larger;
      }
    }
  }
}

int16_t WriteDirtyAddressTables(VCacheManager* manager) {
  for (int16_t t = 1; t <= EngineTableCount(); ++t) {
    if (EngineTable(t) == nullptr) continue;
    if (BitLockIsSet(&gLockAddressTable[0], t) || BitLockIsSet(&gLockAddressTable[1], t)) {
      if (TableHasDirtyAddresses(t)) manager->NoteSkipped();
      continue;
    }
    const int16_t err = WriteTableAddressPages(manager, t);
    if (err != 0) return err;
  }
  for (int16_t t = 1; t <= EngineTableCount(); ++t) {
    if (EngineTable(t) == nullptr) continue;
    if (BitLockIsSet(&gLockAddressTable[0], t) || BitLockIsSet(&gLockAddressTable[1], t)) continue;
    const int16_t err = WriteTableDirectory(manager, t);
    if (err != 0) return err;
  }
  return 0;
}

int16_t WriteDirtyIndexAddressTables(VCacheManager* manager) {
  const FlushIndexHooks& hooks = GetFlushIndexHooks();
  if (hooks.write_address_tables != nullptr) return hooks.write_address_tables(manager);
  // Without the index layer's own writer: each unlocked index's changed
  // address pages and directory, written by the address-table code.
  int16_t err = manager->buffer->FlushPending();
  for (int16_t index = 1; index <= gDataFile.indexCount && err == 0; ++index) {
    if (BitLockIsSet(&gLockIndexAddress[0], index) || BitLockIsSet(&gLockIndexAddress[2], index)) {
      manager->NoteSkipped();
      continue;
    }
    err = WriteIndexAddressCaches(index);
    if (err == 0) err = manager->Pulse();
  }
  return err;
}

int16_t WriteDirtyIndexDescriptors(VCacheManager* manager) {
  const FlushIndexHooks& hooks = GetFlushIndexHooks();
  if (hooks.write_descriptors != nullptr) return hooks.write_descriptors(manager);
  if (gDataFile.indexCount <= 0) return 0;
  return EngineInnerAbsent("the flush's index descriptor writer");
}

int16_t WriteDirtyBitmaps(VCacheManager* manager) {
  if (int16_t err = SetPendingAllocationBits(); err != 0) return err;
  for (int16_t i = 0; i < int16_t(gDataFile.segments.size()); ++i) {
    const SegmentRecord& s = gDataFile.segments[size_t(i)];
    if (!s.open) continue;
    if (BitLockIsSet(&gLockSegmentAllocation, i)) {
      if (SegmentHasDirtyBitmaps(s)) manager->NoteSkipped();
      continue;
    }
    const int16_t err = WriteSegmentBitmaps(manager, i);
    if (err != 0) return err;
  }
  return 0;
}

int16_t WriteSegmentRecordsAndHead() {
  bool sizes = gDataFile.segmentTableChanged != 0;
  for (const SegmentRecord& s : gDataFile.segments) sizes = sizes || s.sizeChanged != 0;
  if (sizes) {
    const int16_t err = SaveSegmentTable();
    if (err != 0) return err;
  }
  if (!gDataFile.tableBlock) return 0;
  bool entryChanged = gDataFile.headerChanged != 0;
  DataTableEntry entry;
  for (int16_t t = 1; t <= TableBlockCount() && !entryChanged; ++t) {
    entryChanged = GetTableEntry(t, &entry) && entry.changed != 0;
  }
  if (entryChanged) return DataHeaderWrite();
  if (CacheHandleSize(gDataFile.tableBlock) < kTableBlockHeadBytes) {
    return EngineSetError(kEngineErrNotDataFile);
  }
  uint8_t head[kTableBlockHeadBytes];
  const void* p = CacheHandleLock(gDataFile.tableBlock);
  if (p != nullptr) std::memcpy(head, p, sizeof head);
  CacheHandleUnlock(gDataFile.tableBlock);
  if (p == nullptr) return EngineSetError(kEngineErrMemory);
  // A head that cannot be turned into the file's order is never written in
  // host order: the whole block goes out instead, through its own template.
  if (!gDataFile.native && SwapTemplateToFile(46, head, 0, nullptr, kTableBlockHeadBytes) != 0)
    return DataHeaderWrite();
  return CacheWriteAt(gDataFile.header.tableBlock, 0, head, kTableBlockHeadBytes);
}

}  // namespace cache_flush_internal
