// Index page address tables: per index, a 2048-byte directory of 512
// addresses of address pages, each a 4096-byte block of 512 entries {int32
// first value (page address, or a free-chain link), int32 second value
// (length)}.  Page p is entry p & 511 of the address page in slot p >> 9.
//
// In memory the IndexDescriptor (44 bytes, in gDataFile.indexDescriptors)
// holds, at 18, the handle of its directory copy (2048 bytes, tag 22) and, at
// 22, the handle of its array of 512 cached address page ids (tag 22); a
// cached address page (tag 6) is 4100 bytes: the 512 entries, then its
// write-back DataAddress (0 = unchanged).  Bit 0 of byte 26 marks the
// directory changed, bit 1 the descriptor.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/zone/cache_handle_scope.h"
#include "engine/datafile/address_table.h"
#include "engine/datafile/allocation.h"
#include "engine/datafile/data_file_flush.h"
#include "engine/zone/cache_zone.h"
#include "engine/datafile/data_file_int.h"
#include "engine/datafile/dirty_caches.h"
#include "engine/context/engine_errors.h"
#include "engine/context/engine_reporting.h"
#include "engine/context/engine_services.h"
#include "engine/context/lock_areas.h"
#include "platform/tbx_swap.h"

using namespace data_file_internal;

namespace {

constexpr int32_t kCachedBytes = kIndexPageAddressPageBytes + 4;
constexpr int32_t kMaxPage = 0x3ffff;
constexpr int16_t kContextRead = 20;
constexpr int16_t kContextStore = 21;
constexpr int16_t kContextNewPage = 11;

bool ValidIndex(int16_t index) {
  return gDataFile.indexDescriptors && index >= 1 && index <= gDataFile.indexCount &&
         CacheHandleSize(gDataFile.indexDescriptors) >= index * kIndexDescriptorBytes;
}

int32_t DescWord(int16_t index, int32_t at) {
  LockedHandle l(gDataFile.indexDescriptors);
  int32_t v;
  std::memcpy(&v, l.data() + (index - 1) * kIndexDescriptorBytes + at, 4);
  return v;
}

void SetDescWord(int16_t index, int32_t at, int32_t v) {
  LockedHandle l(gDataFile.indexDescriptors);
  std::memcpy(l.data() + (index - 1) * kIndexDescriptorBytes + at, &v, 4);
}

void SetDescFlags(int16_t index, uint8_t bits) {
  LockedHandle l(gDataFile.indexDescriptors);
  l.data()[(index - 1) * kIndexDescriptorBytes + kIndexDescFlags] |= bits;
}

TbxHandle DescHandle(int16_t index, int32_t at) { return TbxHandle{uint32_t(DescWord(index, at))}; }

int32_t Word(TbxHandle h, int32_t i) { return CacheWordAt(h, i); }
void SetWord(TbxHandle h, int32_t i, int32_t v) { CacheSetWordAt(h, i, v); }

void Lock(int16_t index) {
  BitLockAcquire(&gLockIndexAddress[0], index);
  BitLockAcquire(&gLockIndexAddress[2], index);
}

void Unlock(int16_t index) {
  BitLockRelease(&gLockIndexAddress[2], index);
  BitLockRelease(&gLockIndexAddress[0], index);
}

// The directory copy and the page array, made on first use.
int16_t EnsureDirectory(int16_t index) {
  if (!DescHandle(index, kIndexDescRunTime2)) {
    TbxHandle pages = CacheHandleNew(kIndexPageAddressPageEntries * 4, kCacheTagIndexDirectory);
    if (!pages) return kEngineErrMemory;
    SetDescWord(index, kIndexDescRunTime2, int32_t(pages.id));
  }
  if (DescHandle(index, kIndexDescRunTime1)) return 0;
  const DataAddress at = DescWord(index, kIndexDescDirectory);
  if (at <= 0) return kEngineErrBadIndexPage;
  TbxHandle d = CacheHandleNew(kIndexPageDirectoryBytes, kCacheTagIndexDirectory);
  if (!d) return kEngineErrMemory;
  int16_t err;
  {
    LockedHandle l(d);
    err = ReadAtDataAddress(l.data(), kIndexPageDirectoryBytes, at, 0, true);
    if (err == 0 && !gDataFile.native) TbxSwap32Array(l.data(), kIndexPageDirectoryBytes);
  }
  if (err != 0) {
    CacheHandleDispose(d);
    return err;
  }
  SetDescWord(index, kIndexDescRunTime1, int32_t(d.id));
  return 0;
}

// The address of address page ap: from the copy, else from the file.
int16_t AddressPageAt(int16_t index, int32_t ap, DataAddress* out) {
  TbxHandle d = DescHandle(index, kIndexDescRunTime1);
  if (d) {
    *out = Word(d, ap);
    return 0;
  }
  int32_t v = 0;
  if (int16_t err = ReadAtDataAddress(&v, 4, DescWord(index, kIndexDescDirectory), 4 * ap, true))
    return err;
  if (!gDataFile.native) v = int32_t(TbxByteSwap32(uint32_t(v)));
  *out = v;
  return 0;
}

// Decodes an address page read as stored into the host-order entries the
// cache holds, in place.
void DecodeStoredPage(uint8_t* entries) {
  AddressPageEntry entry;
  for (int32_t slot = 0; slot < kIndexPageAddressPageEntries; ++slot) {
    DecodeIndexPageAddressEntry(entries, kIndexPageAddressPageBytes, slot, gDataFile.native,
                                &entry);
    std::memcpy(entries + 8 * slot, &entry.address, 4);
    std::memcpy(entries + 8 * slot + 4, &entry.length, 4);
  }
}

int16_t LoadAddressPage(int16_t index, int32_t ap, DataAddress at, TbxHandle* out) {
  TbxHandle h = CacheHandleNew(kCachedBytes, kCacheTagIndexAddressPage);
  if (!h) return kEngineErrMemory;
  int16_t err;
  {
    LockedHandle l(h);
    err = ReadAtDataAddress(l.data(), kIndexPageAddressPageBytes, at, 0, true);
    if (err == 0) DecodeStoredPage(l.data());
    std::memset(l.data() + kIndexPageAddressPageBytes, 0, 4);
  }
  if (err != 0) {
    CacheHandleDispose(h);
    return err;
  }
  SetWord(DescHandle(index, kIndexDescRunTime2), ap, int32_t(h.id));
  *out = h;
  return 0;
}

int16_t WriteSwapped(const void* data, int32_t bytes, DataAddress at, int32_t extra) {
  std::vector<uint8_t> copy(static_cast<const uint8_t*>(data),
                            static_cast<const uint8_t*>(data) + bytes);
  if (!gDataFile.native) TbxSwap32Array(copy.data(), bytes);
  return WriteAtDataAddress(copy.data(), bytes, at, extra);
}

// A new index directory of 2048 zero bytes (an index that has none yet).
int16_t NewDirectory(int16_t index) {
  const DataAddress at = AllocateDataSpaceRetry(kIndexPageDirectoryBytes, 1, 0);
  if (at < 0) return kEngineErrDataFull;
  const std::vector<uint8_t> zeros(kIndexPageDirectoryBytes, 0);
  if (int16_t err = WriteAtDataAddress(zeros.data(), kIndexPageDirectoryBytes, at, 0)) return err;
  SetDescWord(index, kIndexDescDirectory, at);
  SetDescFlags(index, 0x03);
  return 0;
}

// A new address page in slot ap; 1 when no space could be had.
int16_t NewAddressPage(int16_t index, int32_t page, int32_t ap, bool direct, bool* wroteDirect) {
  DataAddress at = -1;
  for (;;) {
    const size_t segments = gDataFile.segments.size();
    at = AllocateDataSpaceRetry(kIndexPageAddressPageBytes, 1, 0);
    if (at >= 0) break;
    EngineSetError(kEngineErrDataFull);
    ReportFieldIndexError(kContextNewPage, kEngineErrDataFull, index, page, 0);
    if (gDataFile.segments.size() == segments) return 1;
  }
  TbxHandle h = CacheHandleNew(kCachedBytes, kCacheTagIndexAddressPage);
  TbxHandle pages = DescHandle(index, kIndexDescRunTime2);
  TbxHandle d = DescHandle(index, kIndexDescRunTime1);
  if (h && pages) {
    LockedHandle l(h);
    std::memset(l.data(), 0, kIndexPageAddressPageBytes);
    std::memcpy(l.data() + kIndexPageAddressPageBytes, &at, 4);
    SetWord(pages, ap, int32_t(h.id));
  } else {
    if (h) CacheHandleDispose(h);
    if (!direct) {
      FreeDataBlocks(at, kIndexPageAddressPageBytes);
      return kEngineErrMemory;
    }
    const std::vector<uint8_t> zeros(kIndexPageAddressPageBytes, 0);
    if (int16_t err = WriteAtDataAddress(zeros.data(), kIndexPageAddressPageBytes, at, 0))
      return err;
    *wroteDirect = true;
  }
  if (d) {
    SetWord(d, ap, at);
    SetDescFlags(index, 0x01);
  } else {
    if (int16_t err = WriteSwapped(&at, 4, DescWord(index, kIndexDescDirectory), 4 * ap))
      return err;
    *wroteDirect = true;
  }
  return 0;
}

int16_t StoreOnce(int16_t index, int32_t page, int32_t first, int32_t second, bool direct,
                  bool* wroteDirect) {
  const int32_t ap = page >> 9;
  const int32_t slot = page & (kIndexPageAddressPageEntries - 1);
  if (DescWord(index, kIndexDescDirectory) <= 0) {
    if (int16_t err = NewDirectory(index)) return err;
  }
  int16_t err = EnsureDirectory(index);
  if (err != 0 && (err != kEngineErrMemory || !direct)) return err;
  DataAddress at = 0;
  if ((err = AddressPageAt(index, ap, &at)) != 0) return err;
  if (at == 0) {
    if ((err = NewAddressPage(index, page, ap, direct, wroteDirect)) != 0) return err;
    if ((err = AddressPageAt(index, ap, &at)) != 0) return err;
  }
  TbxHandle h{uint32_t(Word(DescHandle(index, kIndexDescRunTime2), ap))};
  if (!h) {
    err = DescHandle(index, kIndexDescRunTime2) ? LoadAddressPage(index, ap, at, &h)
                                                : int16_t(kEngineErrMemory);
    if (err == kEngineErrMemory && direct) {
      const int32_t v[2] = {first, second};
      *wroteDirect = true;
      return WriteSwapped(v, 8, at, 8 * slot);
    }
    if (err != 0) return err;
  }
  LockedHandle l(h);
  std::memcpy(l.data() + 8 * slot, &first, 4);
  std::memcpy(l.data() + 8 * slot + 4, &second, 4);
  std::memcpy(l.data() + kIndexPageAddressPageBytes, &at, 4);
  return 0;
}

}  // namespace

int32_t GetIndexPageAddress(int32_t page, int16_t index, int32_t* second) {
  int32_t ignored = 0;
  if (!second) second = &ignored;
  if (!ValidIndex(index)) {
    EngineSetError(kEngineErrBadIndexPage);
    HandleEngineError(kContextRead, kEngineErrBadIndexPage, index, page);
    return -2;
  }
  if (page < 0 || page >= DescWord(index, kIndexDescPageCount) || page > kMaxPage) {
    EngineSetError(kEofErr);
    ReportFieldIndexError(kContextRead, kEofErr, index, page, 0);
    return -2;
  }
  Lock(index);
  const int32_t ap = page >> 9;
  const int32_t slot = page & (kIndexPageAddressPageEntries - 1);
  AddressPageEntry entry;
  int16_t err = EnsureDirectory(index);
  TbxHandle h{uint32_t(Word(DescHandle(index, kIndexDescRunTime2), ap))};
  if (h) err = 0;  // the cached page answers
  DataAddress at = 0;
  if (!h && (err == 0 || err == kEngineErrMemory)) {
    err = AddressPageAt(index, ap, &at);
    if (err == 0 && at <= 0) err = kEngineErrBadIndexPage;
    if (err == 0) {
      err = DescHandle(index, kIndexDescRunTime2) ? LoadAddressPage(index, ap, at, &h)
                                                  : int16_t(kEngineErrMemory);
    }
    if (err == kEngineErrMemory) {
      // No cache memory: the one entry from the file, as the first of an
      // 8-byte page.
      uint8_t stored[8] = {};
      err = ReadAtDataAddress(stored, 8, at, 8 * slot, true);
      if (err == 0) DecodeIndexPageAddressEntry(stored, 8, 0, gDataFile.native, &entry);
    }
  }
  if (h && err == 0) {
    LockedHandle l(h);
    DecodeIndexPageAddressEntry(l.data(), kIndexPageAddressPageBytes, slot, true, &entry);
  }
  Unlock(index);
  if (err != 0) {
    EngineSetError(err);
    if (err == kEngineErrBadIndexPage) {
      HandleEngineError(kContextRead, err, index, page);
    } else {
      ReportFieldIndexError(kContextRead, err, index, page, 0);
    }
    return -2;
  }
  *second = entry.length;
  return entry.address;
}

int16_t SetIndexPageAddress(int32_t page, int16_t index, int32_t first, int32_t second) {
  if (page > kMaxPage) return EngineSetError(kEngineErrNumbersExhausted);
  if (!ValidIndex(index) || page < 0 || page > DescWord(index, kIndexDescPageCount)) {
    EngineSetError(kEngineErrBadIndexPage);
    HandleEngineError(kContextStore, kEngineErrBadIndexPage, index, page);
    return kEngineErrBadIndexPage;
  }
  // A page's length is kept in whole 512-byte units, so that the next page of
  // a read-ahead is found from it; a free-chain entry has length 0.
  if (second > 0) second = int32_t((int64_t(second) + 511) & ~int64_t(511));
  Lock(index);
  bool wroteDirect = false;
  int16_t err = StoreOnce(index, page, first, second, false, &wroteDirect);
  if (err == kEngineErrMemory) {
    DataFileReleaseMemory(kCachedBytes + 1024);
    err = StoreOnce(index, page, first, second, true, &wroteDirect);
  }
  Unlock(index);
  gDataFile.dataModified = 1;
  if (wroteDirect) DataFileFlushNow();
  if (err > 1 || err < 0) {
    EngineSetError(err);
    HandleEngineError(kContextStore, err, index, page);
  }
  return err;
}

TbxHandle IndexCachedAddressPage(int16_t index, int32_t addressPage) {
  if (!ValidIndex(index) || addressPage < 0 || addressPage >= kIndexPageAddressPageEntries)
    return TbxHandle{};
  return TbxHandle{uint32_t(Word(DescHandle(index, kIndexDescRunTime2), addressPage))};
}

int16_t WriteIndexAddressCaches(int16_t index) {
  if (!ValidIndex(index)) return 0;
  int16_t err = 0;
  for (int32_t ap = 0; err == 0 && ap < kIndexPageAddressPageEntries; ++ap) {
    TbxHandle h = IndexCachedAddressPage(index, ap);
    if (!h) continue;
    LockedHandle l(h);
    DataAddress wb;
    std::memcpy(&wb, l.data() + kIndexPageAddressPageBytes, 4);
    if (wb == 0) continue;
    err = WriteSwapped(l.data(), kIndexPageAddressPageBytes, wb, 0);
    if (err == 0) std::memset(l.data() + kIndexPageAddressPageBytes, 0, 4);
  }
  TbxHandle d = DescHandle(index, kIndexDescRunTime1);
  uint8_t flags;
  {
    LockedHandle l(gDataFile.indexDescriptors);
    flags = l.data()[(index - 1) * kIndexDescriptorBytes + kIndexDescFlags];
  }
  if (err == 0 && d && (flags & 1)) {
    {
      LockedHandle l(d);
      err =
          WriteSwapped(l.data(), kIndexPageDirectoryBytes, DescWord(index, kIndexDescDirectory), 0);
    }
    if (err == 0) {
      LockedHandle l(gDataFile.indexDescriptors);
      l.data()[(index - 1) * kIndexDescriptorBytes + kIndexDescFlags] &= uint8_t(~1);
    }
  }
  return err;
}

int16_t WriteAllDirtyCaches() {
  int16_t err = 0;
  for (int16_t t = 1; err == 0 && t <= TableBlockCount(); ++t) err = WriteTableAddressCaches(t);
  for (int16_t i = 1; err == 0 && i <= gDataFile.indexCount; ++i) err = WriteIndexAddressCaches(i);
  for (int16_t s = 1; err == 0 && s <= int16_t(gDataFile.segments.size()); ++s)
    err = WriteSegmentAllocationState(s);
  if (err == 0 && gDataFile.headerChanged) err = DataHeaderWrite();
  bool segmentsChanged = gDataFile.segmentTableChanged != 0;
  for (const auto& s : gDataFile.segments) segmentsChanged = segmentsChanged || s.sizeChanged;
  if (err == 0 && segmentsChanged) err = SaveSegmentTable();
  return err;
}

namespace data_file_internal {

void FreeIndexCaches() {
  for (int16_t i = 1; ValidIndex(i); ++i) {
    TbxHandle pages = DescHandle(i, kIndexDescRunTime2);
    for (int32_t ap = 0; pages && ap < kIndexPageAddressPageEntries; ++ap) {
      TbxHandle h{uint32_t(Word(pages, ap))};
      if (h) CacheHandleDispose(h);
    }
    if (pages) CacheHandleDispose(pages);
    if (TbxHandle d = DescHandle(i, kIndexDescRunTime1)) CacheHandleDispose(d);
    SetDescWord(i, kIndexDescRunTime2, 0);
    SetDescWord(i, kIndexDescRunTime1, 0);
  }
}

}  // namespace data_file_internal
