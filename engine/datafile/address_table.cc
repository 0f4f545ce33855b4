// Record address tables: the two-level map from a record number to its
// block's DataAddress and stored length, with its caches in the table list.
//
// In memory (TableListEntry, table_list.h):
//   directoryCopy  tag 12  page count x 4 bytes, the addresses of the pages
//   pageHandles    tag 12  page count x 4 bytes, cached page handle ids, 0 none
//   a cached page  tag 5   int32 write-back address (0 = unchanged since read,
//                          else the page's DataAddress: the flush writes it),
//                          then entries {int32 address, int32 length}; a page
//                          read holds its entries in use, a new one starts with
//                          one entry and grows in 512-byte steps of 0xFF bytes
//   directoryChanged       the directory copy must be written
#include "engine/zone/cache_handle_scope.h"
#include "engine/datafile/address_table.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/datafile/allocation.h"
#include "engine/datafile/data_file_flush.h"
#include "engine/zone/cache_zone.h"
#include "engine/datafile/data_file_int.h"
#include "engine/datafile/dirty_caches.h"
#include "engine/context/engine_errors.h"
#include "engine/context/engine_reporting.h"
#include "engine/context/engine_services.h"
#include "engine/context/lock_areas.h"
#include "engine/datafile/table_list.h"
#include "platform/tbx_swap.h"
#include "resources/runtime/file_io.h"

using namespace data_file_internal;

namespace {

constexpr int32_t kTransactionNumbers = 18000000;

// FailRecordAddressStore: stores left before the one that fails (0: none
// armed), and its code.
int64_t gStoresBeforeFailure = 0;
int16_t gStoreFailureCode = 0;

// True when this store is the one a test asked to fail.
bool StoreFailsForTest() {
  if (gStoresBeforeFailure <= 0) return false;
  return --gStoresBeforeFailure == 0;
}
constexpr int16_t kContextRead = 20;
constexpr int16_t kContextStore = 21;

int32_t Word(TbxHandle h, int32_t index) { return CacheWordAt(h, index); }
void SetWord(TbxHandle h, int32_t index, int32_t v) { CacheSetWordAt(h, index, v); }

// Grows a handle of 32-bit words to count words; new words are fill.
int16_t GrowWords(TbxHandle h, int32_t count, uint8_t fill) {
  const int32_t old = CacheHandleSize(h);
  if (old >= count * 4) return 0;
  if (int16_t err = CacheHandleSetSize(h, count * 4)) return err;
  LockedHandle l(h);
  std::memset(l.data() + old, fill, size_t(count * 4 - old));
  return 0;
}

// The page-handle array, made on first use and kept as long as the pages.
int16_t EnsurePageArray(TableListEntry& e, int32_t pages) {
  if (!e.pageHandles) {
    e.pageHandles = CacheHandleNew(std::max(pages, 1) * 4, kCacheTagAddressTableCache);
    if (!e.pageHandles) return kEngineErrMemory;
    CacheHandleSetSize(e.pageHandles, pages * 4);
  }
  return GrowWords(e.pageHandles, pages, 0);
}

// The directory copy, read from the file on first use.
int16_t EnsureDirectory(TableListEntry& e, const DataTableEntry& te) {
  if (te.pageCount < 0 || te.pageCount > kAddressDirectoryEntries) return kEngineErrBlockUnreadable;
  if (e.directoryCopy && CacheHandleSize(e.directoryCopy) >= te.pageCount * 4) return 0;
  DisposeHandleAndClear(&e.directoryCopy);
  TbxHandle d = CacheHandleNew(std::max(te.pageCount, 1) * 4, kCacheTagAddressTableCache);
  if (!d) return kEngineErrMemory;
  int16_t err = 0;
  if (te.pageCount > 0) {
    LockedHandle l(d);
    err = ReadAtDataAddress(l.data(), te.pageCount * 4, te.directory, 0, true);
    if (err == 0 && !gDataFile.native) TbxSwap32Array(l.data(), te.pageCount * 4);
  }
  if (err != 0) {
    CacheHandleDispose(d);
    return err;
  }
  CacheHandleSetSize(d, te.pageCount * 4);
  e.directoryCopy = d;
  return 0;
}

// The address of page `page`: from the copy, else read from the directory.
int16_t PageAddress(const TableListEntry& e, const DataTableEntry& te, int32_t page,
                    DataAddress* out) {
  // One lookup of the copy (a peek): this runs for every record stored.
  const CachePeek copy(e.directoryCopy);
  if (copy.data() && copy.size() > page * 4) {
    std::memcpy(out, copy.data() + 4 * page, 4);
  } else {
    int32_t v = 0;
    if (int16_t err = ReadAtDataAddress(&v, 4, te.directory, 4 * page, true)) return err;
    if (!gDataFile.native) v = int32_t(TbxByteSwap32(uint32_t(v)));
    *out = v;
  }
  return *out > 0 ? 0 : kEngineErrBlockUnreadable;
}

// Decodes the entries of a page read as stored into the host-order entries
// the cache holds, in place.
void DecodeStoredPage(uint8_t* entries, int32_t count) {
  const int32_t bytes = 8 * count;
  AddressPageEntry entry;
  for (int32_t slot = 0; slot < count; ++slot) {
    DecodeRecordAddressEntry(entries, bytes, slot, gDataFile.native, &entry);
    std::memcpy(entries + 8 * slot, &entry.address, 4);
    std::memcpy(entries + 8 * slot + 4, &entry.length, 4);
  }
}

int32_t EntriesInUse(const DataTableEntry& te, int32_t page) {
  return std::clamp(te.recordCount - page * kRecordAddressPageEntries, 1,
                    kRecordAddressPageEntries);
}

// Reads a whole page into a new cached page and enters it in the array.
int16_t LoadPage(TableListEntry& e, const DataTableEntry& te, int32_t page, bool extendAtEnd,
                 TbxHandle* out) {
  DataAddress at = 0;
  if (int16_t err = PageAddress(e, te, page, &at)) return err;
  const int32_t entries = EntriesInUse(te, page);
  TbxHandle h = CacheHandleNew(4 + 8 * entries, kCacheTagAddressPage);
  if (!h) return kEngineErrMemory;
  int16_t err;
  {
    LockedHandle l(h);
    err = ReadAtDataAddress(l.data() + 4, 8 * entries, at, 0, true);
    if (err == kEofErr && extendAtEnd) {
      // A page at the very end of its segment: grow the file and read again.
      if (SegmentRecord* s = Segment(int16_t(AddressSegmentIndex(at) + 1))) {
        if (FileExtend(s->ref, AddressOffset(at) + kRecordAddressPageBytes) == 0)
          err = ReadAtDataAddress(l.data() + 4, 8 * entries, at, 0, true);
      }
    }
    if (err == 0) DecodeStoredPage(l.data() + 4, entries);
    std::memset(l.data(), 0, 4);
  }
  if (err != 0) {
    CacheHandleDispose(h);
    return err;
  }
  SetWord(e.pageHandles, page, int32_t(h.id));
  *out = h;
  return 0;
}

// The entry of slot in a cached page (host order); a slot past the entries
// the page holds was never stored: no record.
void ReadSlot(TbxHandle page, int32_t slot, DataAddress* address, int32_t* length) {
  AddressPageEntry entry;
  {
    LockedHandle l(page);
    DecodeRecordAddressEntry(l.data() + 4, CacheHandleSize(page) - 4, slot, true, &entry);
  }
  *address = entry.address;
  *length = entry.length;
}

// Writes count entries {address, length} from slot on at the page address
// (a foreign-order file's through a small swapped copy: memory is short here).
int16_t WriteEntriesDirect(DataAddress at, int32_t slot, const int32_t* entries, int32_t count) {
  if (gDataFile.native) return WriteAtDataAddress(entries, 8 * count, at, 8 * slot);
  constexpr int32_t kPiece = 64;
  for (int32_t i = 0; i < count; i += kPiece) {
    const int32_t n = std::min(kPiece, count - i);
    int32_t v[2 * kPiece];
    std::memcpy(v, entries + 2 * i, 8 * size_t(n));
    TbxSwap32Array(v, 8 * n);
    if (int16_t err = WriteAtDataAddress(v, 8 * n, at, 8 * (slot + i))) return err;
  }
  return 0;
}

// Writes a cached page's entries at its address (swapped copy).
int16_t WritePage(TbxHandle page, DataAddress at) {
  const int32_t bytes = std::min(CacheHandleSize(page) - 4, kRecordAddressPageBytes);
  if (bytes <= 0) return 0;
  std::vector<uint8_t> copy(static_cast<size_t>(bytes));
  {
    LockedHandle l(page);
    std::memcpy(copy.data(), l.data() + 4, copy.size());
  }
  if (!gDataFile.native) TbxSwap32Array(copy.data(), bytes);
  return WriteAtDataAddress(copy.data(), bytes, at, 0);
}

// The entries of records record .. record + count - 1, all in one page.
struct Store {
  int16_t table;
  int32_t record;
  const int32_t* entries;  // count x {address, length}
  int32_t count;
  bool direct;  // second attempt: write to the file when memory is short
  bool wroteDirect = false;
};

// A new page for record numbers 4096 x page count onwards.
int16_t AddPage(TableListEntry& e, DataTableEntry& te, Store& st) {
  if (te.pageCount >= kAddressDirectoryEntries) return kEngineErrBadRecordNumber;
  const int32_t page = te.pageCount;
  const bool haveDirectory = EnsureDirectory(e, te) == 0;
  TbxHandle h = CacheHandleNew(12, kCacheTagAddressPage);
  if (!h && !st.direct) return kEngineErrMemory;
  const DataAddress at = AllocateDataSpaceRetry(kRecordAddressPageBytes, 1, te.preferredSegment);
  if (at < 0) {
    if (h) CacheHandleDispose(h);
    // A disk that filled as the file grew says so (-34), not a data file
    // without room.
    return AllocationFailureCode();
  }
  if (h) {
    LockedHandle l(h);
    std::memcpy(l.data(), &at, 4);
  } else {
    const int32_t zeros[3] = {0, 0, 0};
    if (int16_t err = WriteAtDataAddress(zeros, 12, at, 0)) return err;
    st.wroteDirect = true;
  }
  te.pageCount = page + 1;
  PutTableEntry(st.table, te);
  TableMarkModified(st.table);
  if (e.pageHandles && GrowWords(e.pageHandles, page + 1, 0) == 0) {
    SetWord(e.pageHandles, page, int32_t(h.id));
  } else if (h) {
    // No room to keep it: it goes to the file at once.
    int16_t err = WritePage(h, at);
    CacheHandleDispose(h);
    if (err) return err;
    st.wroteDirect = true;
  }
  if (haveDirectory && GrowWords(e.directoryCopy, page + 1, 0) == 0) {
    SetWord(e.directoryCopy, page, at);
    e.directoryChanged = 1;
  } else {
    DisposeHandleAndClear(&e.directoryCopy);
    int32_t v = at;
    if (!gDataFile.native) v = int32_t(TbxByteSwap32(uint32_t(v)));
    if (int16_t err = WriteAtDataAddress(&v, 4, te.directory, 4 * page)) return err;
    st.wroteDirect = true;
  }
  return 0;
}

int16_t StoreInPage(TableListEntry& e, const DataTableEntry& te, int32_t page, TbxHandle h,
                    Store& st) {
  const int32_t slot = st.record & (kRecordAddressPageEntries - 1);
  const int32_t last = slot + st.count - 1;
  DataAddress at = 0;
  if (int16_t err = PageAddress(e, te, page, &at)) return err;
  int32_t size = 0;
  CacheHandlePeek(h, &size);
  const int32_t need = 4 + 8 * (last + 1);
  if (size < need) {
    // The size one entry at a time would reach by the last slot.
    const int32_t grown =
        std::min(std::max((8 * last + 528) & ~511, need), 4 + kRecordAddressPageBytes);
    if (CacheHandleSetSize(h, grown) != 0) {
      if (!st.direct) return kEngineErrMemory;
      // Without memory: the page goes to the file now and leaves the cache.
      const int16_t err = WritePage(h, at);
      SetWord(e.pageHandles, page, 0);
      CacheHandleDispose(h);
      if (err) return err;
      st.wroteDirect = true;
      return WriteEntriesDirect(at, slot, st.entries, st.count);
    }
    LockedHandle l(h);
    std::memset(l.data() + size, 0xFF, size_t(grown - size));
  }
  // Bytes with no cache call in between: a peek, not a lock (this runs for
  // every record stored).
  const CachePeek p(h);
  if (!p.data() || p.size() < need) return kEngineErrMemory;
  std::memcpy(p.data() + 4 + 8 * slot, st.entries, 8 * size_t(st.count));
  std::memcpy(p.data(), &at, 4);  // marked for the flush
  return 0;
}

int16_t StoreOnce(TableListEntry& e, Store& st) {
  DataTableEntry te;
  if (!GetTableEntry(st.table, &te)) return kEngineErrBadRecordNumber;
  const int32_t page = st.record >> 12;
  const int32_t slot = st.record & (kRecordAddressPageEntries - 1);
  if (page > te.pageCount || te.pageCount < 0 || te.pageCount > kAddressDirectoryEntries)
    return kEngineErrBlockUnreadable;
  if (int16_t err = EnsurePageArray(e, te.pageCount); err && !st.direct) return err;
  if (page == te.pageCount) {
    if (int16_t err = AddPage(e, te, st)) return err;
  }
  TbxHandle h{uint32_t(Word(e.pageHandles, page))};
  if (!h) {
    if (EnsureDirectory(e, te) == kEngineErrMemory && !st.direct) return kEngineErrMemory;
    int16_t err = e.pageHandles ? LoadPage(e, te, page, true, &h) : int16_t(kEngineErrMemory);
    if (err == kEngineErrMemory) {
      if (!st.direct) return err;
      DataAddress at = 0;
      if ((err = PageAddress(e, te, page, &at)) != 0) return err;
      st.wroteDirect = true;
      return WriteEntriesDirect(at, slot, st.entries, st.count);
    }
    if (err) return err;
  }
  return StoreInPage(e, te, page, h, st);
}

bool CheckTable(int16_t table, DataTableEntry* te, TableListEntry** e) {
  *e = EngineTable(table);
  return *e != nullptr && GetTableEntry(table, te);
}

void LockTable(int16_t table) {
  BitLockAcquire(&gLockAddressTable[0], table);
  BitLockAcquire(&gLockAddressTable[1], table);
}

void UnlockTable(int16_t table) {
  BitLockRelease(&gLockAddressTable[1], table);
  BitLockRelease(&gLockAddressTable[0], table);
}

}  // namespace

DataAddress GetRecordAddress(int32_t record, int16_t table, int32_t* length) {
  DataTableEntry te;
  TableListEntry* e;
  int32_t ignored = 0;
  if (!length) length = &ignored;
  if (!CheckTable(table, &te, &e) || record < 0 || record >= te.recordCount) {
    if (e && InTransaction() && record >= kTransactionNumbers) {
      const TableState* ts = CurrentTableState(table);
      if (ts && record < kTransactionNumbers + ts->transactionNumbers) {
        *length = 0;
        return 0;
      }
    }
    EngineSetError(kEngineErrBadRecordNumber);
    HandleEngineError(kContextRead, kEngineErrBadRecordNumber, table, record);
    return -2;
  }
  const int32_t page = record >> 12;
  const int32_t slot = record & (kRecordAddressPageEntries - 1);
  if (te.pageCount < 0 || te.pageCount > kAddressDirectoryEntries) {
    EngineSetError(kEngineErrBlockUnreadable);
    ReportRecordDamage(kContextRead, kEngineErrBlockUnreadable, table, record);
    return -2;
  }
  if (page >= te.pageCount) {
    // A number handed out whose page is not made yet: an empty slot.
    *length = 0;
    return 0;
  }
  LockTable(table);
  DataAddress address = 0;
  int16_t err = 0;
  if (err == 0) err = EnsurePageArray(*e, te.pageCount);
  TbxHandle h{uint32_t(Word(e->pageHandles, page))};
  if (err == 0 && !h) {
    err = EnsureDirectory(*e, te);
    if (err == 0 || err == kEngineErrMemory) {
      err = e->pageHandles ? LoadPage(*e, te, page, false, &h) : int16_t(kEngineErrMemory);
    }
  }
  if (err == 0) {
    ReadSlot(h, slot, &address, length);
  } else if (err == kEngineErrMemory) {
    // No cache memory: the 8 bytes straight from the file.
    DataAddress at = 0;
    err = PageAddress(*e, te, page, &at);
    uint8_t stored[8] = {};
    if (err == 0) err = ReadAtDataAddress(stored, 8, at, 8 * slot, true);
    // The one entry read stands as the first of an 8-byte page.
    AddressPageEntry entry;
    if (err == 0) DecodeRecordAddressEntry(stored, 8, 0, gDataFile.native, &entry);
    address = entry.address;
    *length = entry.length;
  }
  UnlockTable(table);
  if (err != 0) {
    EngineSetError(err);
    ReportRecordDamage(kContextRead, err, table, record);
    return -2;
  }
  return address;
}

int16_t SetRecordAddress(int32_t record, int16_t table, DataAddress address, int32_t length) {
  const int32_t entry[2] = {address, length};
  return SetRecordAddressRun(record, table, entry, 1);
}

int16_t SetRecordAddressRun(int32_t first, int16_t table, const int32_t* entries, int32_t count) {
  if (InTransaction()) return 0;
  DataTableEntry te;
  TableListEntry* e;
  const bool inOnePage = first >= 0 && count >= 1 && count <= kRecordAddressPageEntries &&
                         (first >> 12) == ((first + count - 1) >> 12);
  if (!CheckTable(table, &te, &e) || !inOnePage || first + count - 1 > te.recordCount) {
    EngineSetError(kEngineErrBadRecordNumber);
    HandleEngineError(kContextStore, kEngineErrBadRecordNumber, table, first);
    return kEngineErrBadRecordNumber;
  }
  if (StoreFailsForTest()) {
    EngineSetError(gStoreFailureCode);
    HandleEngineError(kContextStore, gStoreFailureCode, table, first);
    return gStoreFailureCode;
  }
  LockTable(table);
  Store st{table, first, entries, count, false};
  int16_t err = StoreOnce(*e, st);
  if (err == kEngineErrMemory) {
    // Free memory by flushing, then try again, writing to the file where
    // memory is still short.
    DataFileReleaseMemory(kRecordAddressPageBytes + 1024);
    st.direct = true;
    err = StoreOnce(*e, st);
  }
  UnlockTable(table);
  e->liveRecords = -1;
  gDataFile.dataModified = 1;
  if (st.wroteDirect) DataFileFlushNow();
  if (err != 0) {
    EngineSetError(err);
    HandleEngineError(kContextStore, err, table, first);
  }
  return err;
}

void FailRecordAddressStore(int64_t n, int16_t code) {
  gStoresBeforeFailure = n > 0 ? n : 0;
  gStoreFailureCode = code;
}

int32_t RecordsInTable(int16_t table) {
  DataTableEntry te;
  TableListEntry* e;
  if (!CheckTable(table, &te, &e)) return 0;
  if (e->liveRecords >= 0) return e->liveRecords;
  int32_t deleted = 0;
  int32_t n = te.deletedHead;
  // Only numbers inside the table's pages can be in the chain; a damaged
  // chain that leaves them, or comes back to a number (a loop), ends the walk.
  const int32_t limit = std::min<int64_t>(
      te.recordCount,
      int64_t(std::clamp(te.pageCount, 0, kAddressDirectoryEntries)) * kRecordAddressPageEntries);
  std::vector<bool> seen(size_t(std::max(limit, 0)), false);
  // -2 is both an error and the link to record 1 (~1): the failed flag tells
  // them apart, so the caller's error state is kept aside meanwhile.
  const int16_t savedError = LastEngineError;
  const uint8_t savedFailed = EngineFailed;
  while (n != kDeletedChainEnd && n >= 0 && n < limit && !seen[size_t(n)]) {
    seen[size_t(n)] = true;
    int32_t length = 0;
    EngineClearError();
    const DataAddress a = GetRecordAddress(n, table, &length);
    if (a >= 0 || (a == -2 && EngineFailed)) break;
    ++deleted;
    n = ~a;
  }
  LastEngineError = savedError;
  EngineFailed = savedFailed;
  e->liveRecords = te.recordCount - deleted;
  return e->liveRecords;
}

// ---- adding a table ----

int16_t DataFileAddTable() {
  if (!gDataFile.tableBlock) return EngineSetError(kEngineErrNotDataFile);
  const int16_t oldCount = TableBlockCount();
  if (oldCount >= 0x7fff) return EngineSetError(kEngineErrNotDataFile);
  const int32_t oldBytes = kTableBlockHeadBytes + kDataTableEntryBytes * oldCount;
  const int32_t newBytes = oldBytes + kDataTableEntryBytes;
  const DataAddress oldAt = gDataFile.header.tableBlock;

  // The new table's directory: 0x4000 zero bytes.
  const DataAddress directory = AllocateDataSpaceRetry(kAddressDirectoryBytes, 0, 0);
  if (directory < 0) return EngineSetError(kEngineErrDataFull);
  {
    std::vector<uint8_t> zeros(kAddressDirectoryBytes, 0);
    if (int16_t err = WriteAtDataAddress(zeros.data(), kAddressDirectoryBytes, directory, 0)) {
      FreeDataBlocks(directory, kAddressDirectoryBytes);
      return err;
    }
  }
  // The block one entry longer, at a new place.  It is allocated before the
  // old one is freed and written before the header that points to it, so the
  // file never holds a header pointing at an unwritten or reused block.
  const DataAddress newAt = AllocateDataSpace(newBytes, 0, -1);
  if (newAt < 0) {
    FreeDataBlocks(directory, kAddressDirectoryBytes);
    return EngineSetError(kEngineErrDataFull);
  }
  if (int16_t err = CacheHandleSetSize(gDataFile.tableBlock, newBytes)) {
    FreeDataBlocks(directory, kAddressDirectoryBytes);
    FreeDataBlocks(newAt, newBytes);
    return EngineSetError(err);
  }
  {
    LockedHandle b(gDataFile.tableBlock);
    const int16_t newCount = int16_t(oldCount + 1);
    std::memcpy(b.data(), &newCount, 2);
  }
  DataTableEntry fresh;
  fresh.directory = directory;
  PutTableEntry(int16_t(oldCount + 1), fresh);

  gDataFile.header.tableBlock = newAt;
  int16_t err = DataHeaderWrite();
  if (err == 0) err = SegmentSeekAddress(0, 0);
  if (err == 0)
    err = FileWriteHeader64(gDataFile.header, gDataFile.segments[0].ref, gDataFile.native);
  if (err != 0) {
    // Back to the old block; the header on disk still names it unless its
    // write was the one that failed, and then the new block is complete.
    gDataFile.header.tableBlock = oldAt;
    CacheHandleSetSize(gDataFile.tableBlock, oldBytes);
    {
      LockedHandle b(gDataFile.tableBlock);
      std::memcpy(b.data(), &oldCount, 2);
    }
    FreeDataBlocks(newAt, newBytes);
    FreeDataBlocks(directory, kAddressDirectoryBytes);
    return EngineSetError(err);
  }
  if (oldAt != -1) FreeDataBlocks(oldAt, oldBytes);
  if (EngineTableCount() < oldCount + 1) EngineSetTableCount(int16_t(oldCount + 1));
  EngineSizeLockAreas(oldCount + 1, gDataFile.indexCount, int32_t(gDataFile.segments.size()));
  gDataFile.dataModified = 1;
  return EngineSetError(0);
}

// ---- what the flush walks (dirty_caches.h) ----

int32_t TableCachedPageCount(int16_t table) {
  const TableListEntry* e = EngineTable(table);
  return e && e->pageHandles ? CacheHandleSize(e->pageHandles) / 4 : 0;
}

TbxHandle TableCachedAddressPage(int16_t table, int32_t page) {
  const TableListEntry* e = EngineTable(table);
  if (!e || page < 0) return TbxHandle{};
  return TbxHandle{uint32_t(Word(e->pageHandles, page))};
}

int16_t WriteTableAddressCaches(int16_t table) {
  TableListEntry* e = EngineTable(table);
  DataTableEntry te;
  if (!e || !GetTableEntry(table, &te)) return 0;
  int16_t err = 0;
  const int32_t pages = TableCachedPageCount(table);
  for (int32_t p = 0; err == 0 && p < pages; ++p) {
    TbxHandle h = TableCachedAddressPage(table, p);
    if (!h) continue;
    DataAddress wb;
    {
      LockedHandle l(h);
      std::memcpy(&wb, l.data(), 4);
    }
    if (wb == 0) continue;
    err = WritePage(h, wb);
    if (err == 0) {
      LockedHandle l(h);
      std::memset(l.data(), 0, 4);
    }
  }
  if (err == 0 && e->directoryChanged && e->directoryCopy) {
    const int32_t bytes = std::min(CacheHandleSize(e->directoryCopy), te.pageCount * 4);
    std::vector<uint8_t> copy(size_t(std::max(bytes, 0)));
    {
      LockedHandle l(e->directoryCopy);
      std::memcpy(copy.data(), l.data(), copy.size());
    }
    if (!gDataFile.native) TbxSwap32Array(copy.data(), bytes);
    err = WriteAtDataAddress(copy.data(), bytes, te.directory, 0);
    if (err == 0) e->directoryChanged = 0;
  }
  return err;
}

namespace data_file_internal {

void FreeAddressCaches() {
  for (int16_t t = 1; t <= EngineTableCount(); ++t) {
    TableListEntry* e = EngineTable(t);
    const int32_t pages = TableCachedPageCount(t);
    for (int32_t p = 0; p < pages; ++p) {
      TbxHandle h = TableCachedAddressPage(t, p);
      if (h) CacheHandleDispose(h);
    }
    DisposeHandleAndClear(&e->pageHandles);
    DisposeHandleAndClear(&e->directoryCopy);
    e->directoryChanged = 0;
    e->liveRecords = -1;
  }
}

}  // namespace data_file_internal

void ReleaseTableAddressCaches(int16_t table) {
  TableListEntry* e = EngineTable(table);
  if (e == nullptr || !e->pageHandles) return;
  const int32_t count = CacheHandleSize(e->pageHandles) / 4;
  for (int32_t k = 0; k < count; ++k) {
    uint32_t id = 0;
    std::memcpy(&id, static_cast<const uint8_t*>(CacheHandleDeref(e->pageHandles)) + 4 * k, 4);
    if (id != 0) CacheHandleDispose(TbxHandle{id});
  }
  DisposeHandleAndClear(&e->pageHandles);
}
