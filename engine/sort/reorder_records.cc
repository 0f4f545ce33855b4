#include "engine/sort/reorder_records.h"

#include <algorithm>
#include <cstring>

#include "engine/index/index_descriptor.h"
#include "engine/index/index_pending.h"
#include "engine/sort/live_records.h"
#include "engine/sort/reorder_spill.h"
#include "engine/sort/sort_services.h"
#include "engine/datafile/address_table.h"
#include "engine/datafile/allocation.h"
#include "engine/cache/cache_flush.h"
#include "engine/zone/cache_zone.h"
#include "engine/datafile/data_file.h"
#include "engine/context/engine_errors.h"
#include "engine/records/record_block.h"
#include "engine/cache/record_cache.h"
#include "engine/records/record_numbers.h"
#include "engine/datafile/table_list.h"
#include "platform/tbx_swap.h"
#include "resources/runtime/dates_calendar.h"

namespace {

constexpr int32_t kMaxDirectoryPages = kAddressDirectoryBytes / 4;
constexpr int16_t kProgressCollect = 2;  // 'STR#' 152 item 2
constexpr int16_t kProgressRewrite = 3;  // 'STR#' 152 item 3

bool gSpillForTests = false;

// order holds every live record once.
bool CoversEveryRecord(int16_t table, const std::vector<int32_t>& order) {
  std::vector<uint8_t> live;
  const int32_t count = TableLiveBitmap(table, &live);
  if (int32_t(order.size()) != count) return false;
  for (int32_t r : order) {
    if (!BitmapTest(live, r)) return false;
    BitmapPut(&live, r, false);  // a repeat finds its bit clear
  }
  return true;
}

// The page addresses of the table's address table as stored.
int16_t ReadDirectory(const DataTableEntry& te, std::vector<int32_t>* pages) {
  if (te.pageCount < 0 || te.pageCount > kMaxDirectoryPages) return kEngineErrBlockUnreadable;
  pages->assign(size_t(te.pageCount), 0);
  if (te.pageCount == 0) return 0;
  const int16_t err = ReadAtDataAddress(pages->data(), te.pageCount * 4, te.directory, 0, true);
  if (err == 0 && !gDataFile.native) TbxSwap32Array(pages->data(), te.pageCount * 4);
  return err;
}

// Drops the table's cached directory and pages (all written by the flush
// before), so that the address calls read the table's current directory.
void DropAddressCaches(int16_t table) {
  ReleaseTableAddressCaches(table);
  if (TableListEntry* e = EngineTable(table)) {
    DisposeHandleAndClear(&e->directoryCopy);
    e->directoryChanged = 0;
    e->liveRecords = -1;
  }
}

// True when the block at the address is stored big-endian: its tag reads
// 0x4447 or 0x4444 in that order.  A block this system wrote carries 0x5555
// and is little-endian whatever the data file's order, so the header's own
// tag decides, never the file's order (the repair by tags reads each block by
// its tag).
int16_t BlockIsBigEndian(DataAddress at, bool* big) {
  uint8_t tag[2] = {0, 0};
  if (int16_t err = ReadAtDataAddress(tag, 2, at, 0, true)) return err;
  const int16_t asStored = int16_t(tag[0] << 8 | tag[1]);
  *big = asStored == kBlockTagBigChecked || asStored == kBlockTagBigUnchecked;
  return 0;
}

// Bytes 4-9 of a record block header: the date written and the identity
// (record << 8 | table), in the block's own byte order.
int16_t WriteBlockIdentity(DataAddress at, int32_t record, int16_t table) {
  bool big = false;
  if (int16_t err = BlockIsBigEndian(at, &big)) return err;
  uint16_t today = 0;
  GetTodayPacked(&today);
  const uint32_t identity = (uint32_t(record) << 8) | uint8_t(table);
  uint8_t bytes[6];
  if (big) {
    TbxStoreBE16(bytes, today);
    TbxStoreBE32(bytes + 2, identity);
  } else {
    TbxStoreLE16(bytes, today);
    TbxStoreLE32(bytes + 2, identity);
  }
  return WriteAtDataAddress(bytes, 6, at, 4);
}

// Puts the old address table back after a failure: the new directory and
// pages are freed and the headers already rewritten get their old numbers.
void RollBack(int16_t table, const DataTableEntry& saved, const std::vector<int32_t>& order,
              ReorderPairs* pairs, int32_t rewritten) {
  DataTableEntry now;
  std::vector<int32_t> newPages;
  if (GetTableEntry(table, &now)) {
    CacheFlushNow(true);
    if (ReadDirectory(now, &newPages) == 0) {
      for (int32_t page : newPages) {
        if (page > 0) FreeDataBlocks(page, kRecordAddressPageBytes);
      }
    }
    if (now.directory > 0 && now.directory != saved.directory) {
      FreeDataBlocks(now.directory, kAddressDirectoryBytes);
    }
  }
  DropAddressCaches(table);
  PutTableEntry(table, saved);
  TableMarkModified(table);
  for (int32_t i = 0; i < rewritten; ++i) {
    ReorderPair p;
    if (pairs->Get(i, &p)) WriteBlockIdentity(p.address, order[size_t(i)], table);
  }
  DataHeaderWrite();
  CacheFlushNow(true);
}

// Marks the table's indexes for rebuild and rebuilds them.
void RebuildTableIndexes(int16_t table) {
  bool any = false;
  for (int16_t i = 1; i <= gDataFile.indexCount; ++i) {
    IndexDescriptor d;
    if (!GetIndexDescriptor(i, &d) || d.keyKind == kIndexFreeSlotKind || d.table != table) continue;
    d.state = kIndexStateRebuild;
    PutIndexDescriptor(i, d);
    PendingIndexListUpdate(i);
    QueueIndexCreation(EngineTableDescriptor(table), d.field, kReindexFill, true);
    any = true;
  }
  if (!any) return;
  RunPendingIndexWork();
  CacheFlushNow(true);
}

int16_t Rewrite(int16_t table, const DataTableEntry& saved, const std::vector<int32_t>& order,
                ReorderPairs* pairs, int32_t* rewritten) {
  const DataAddress directory = AllocateDataSpaceRetry(
      kAddressDirectoryBytes, 1, std::max<int16_t>(saved.preferredSegment, 0));
  if (directory <= 0) return kEngineErrDataFull;
  std::vector<uint8_t> zeros(kAddressDirectoryBytes, 0);
  if (int16_t err = WriteAtDataAddress(zeros.data(), kAddressDirectoryBytes, directory, 0)) {
    FreeDataBlocks(directory, kAddressDirectoryBytes);
    return err;
  }
  DropAddressCaches(table);
  DataTableEntry te = saved;
  te.recordCount = 0;
  te.pageCount = 0;
  te.directory = directory;
  PutTableEntry(table, te);
  TableMarkModified(table);
  WorkProgressStart(kProgressRewrite);
  const auto n = int32_t(order.size());
  for (int32_t i = 0; i < n; ++i) {
    ReorderPair p;
    if (!pairs->Get(i, &p)) return pairs->Error();
    GetTableEntry(table, &te);
    te.recordCount = i + 1;
    PutTableEntry(table, te);
    if (int16_t err = SetRecordAddress(i, table, p.address, p.length)) return err;
    if (int16_t err = WriteBlockIdentity(p.address, i, table)) return err;
    *rewritten = i + 1;
    if ((i & 1023) == 0) WorkProgressUpdate(i, n);
  }
  WorkProgressEnd();
  return 0;
}

int16_t Finish(int16_t table, const DataTableEntry& saved, const std::vector<int32_t>& oldPages) {
  DataTableEntry te;
  GetTableEntry(table, &te);
  te.deletedHead = kDeletedChainEnd;
  PutTableEntry(table, te);
  TableMarkModified(table);
  if (int16_t err = DataHeaderWrite()) return err;
  CacheFlushNow(true);
  if (int16_t err = CacheFlushLastResult()) return err;
  FreeDataBlocks(saved.directory, kAddressDirectoryBytes);
  for (int32_t page : oldPages) {
    if (page > 0) FreeDataBlocks(page, kRecordAddressPageBytes);
  }
  if (TableListEntry* e = EngineTable(table)) e->liveRecords = -1;
  RebuildTableIndexes(table);
  return 0;
}

}  // namespace

void SetReorderSpillForTests(bool alwaysToFile) { gSpillForTests = alwaysToFile; }

int16_t ReorderTableRecords(int16_t table, const std::vector<int32_t>& order) {
  TableListEntry* entry = EngineTable(table);
  if (!entry || !CoversEveryRecord(table, order)) {
    WorkAlert(kReorderAlertList, 1);
    return EngineSetError(kReorderIncomplete);
  }
  if (!entry->reserved.empty()) return EngineSetError(kEngineErrTableBusy);
  CacheFlushNow(true);
  if (int16_t err = CacheFlushLastResult()) return EngineSetError(err);
  // Cached images carry their old numbers: the cache of the table starts
  // again from the rewritten blocks.
  RecordCacheReleaseTable(table);

  ReorderPairs pairs;
  const auto n = int32_t(order.size());
  if (int16_t err = pairs.Open(n, gSpillForTests)) return EngineSetError(err);
  WorkProgressStart(kProgressCollect);
  for (int32_t i = 0; i < n; ++i) {
    ReorderPair p;
    if (!ReadRecordEntry(table, order[size_t(i)], &p.address, &p.length) || p.address <= 0) {
      WorkProgressEnd();
      return EngineSetError(LastEngineError != 0 ? LastEngineError
                                                 : int16_t(kEngineErrBlockUnreadable));
    }
    if (!pairs.Put(i, p)) {
      WorkProgressEnd();
      return EngineSetError(pairs.Error());
    }
    if ((i & 1023) == 0) WorkProgressUpdate(i, n);
  }
  WorkProgressEnd();

  DataTableEntry saved;
  GetTableEntry(table, &saved);
  std::vector<int32_t> oldPages;
  if (int16_t err = ReadDirectory(saved, &oldPages)) return EngineSetError(err);
  int32_t rewritten = 0;
  int16_t err = Rewrite(table, saved, order, &pairs, &rewritten);
  if (err == 0) err = Finish(table, saved, oldPages);
  if (err != 0) {
    WorkProgressEnd();
    RollBack(table, saved, order, &pairs, rewritten);
    return EngineSetError(err);
  }
  return 0;
}
