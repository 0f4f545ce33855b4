#include "engine/index/index_drop.h"

#include <cstring>
#include <vector>

#include "engine/index/index_build.h"
#include "engine/index/index_descriptor.h"
#include "engine/index/index_page_io.h"
#include "engine/datafile/allocation.h"
#include "engine/zone/cache_handle_scope.h"
#include "engine/zone/cache_zone.h"
#include "engine/datafile/data_file.h"
#include "engine/datafile/data_format.h"
#include "engine/context/engine_services.h"
#include "engine/cache/index_page_cache.h"
#include "engine/context/lock_areas.h"
#include "platform/tbx_swap.h"

namespace {

constexpr int32_t kDirectoryBytes = kIndexPageAddressPageEntries * 4;

// The run-time word at of descriptor index (a handle id, 0 none).
TbxHandle RunTimeHandle(int16_t index, int32_t at) {
  const CacheLocked l(gDataFile.indexDescriptors);
  uint32_t id = 0;
  std::memcpy(&id, l.data() + (index - 1) * kIndexDescriptorBytes + at, 4);
  return TbxHandle{id};
}

// Every cached page of the index leaves the page cache and memory; its
// dirty marks go with it.
void DiscardCachedPages(int16_t index, int32_t pageCount) {
  BitLockAcquire(&gLockIndexCache[0], index);
  for (int32_t p = 0; p < pageCount && p <= kIndexPageMaxNumber; ++p) {
    const TbxHandle h = IndexPageCacheLookup(p, index, false);
    if (!h) continue;
    IndexPageCacheRemove(p, index);
    CacheHandleDispose(h);
  }
  IndexForgetDirtyPages(index);
  BitLockRelease(&gLockIndexCache[0], index);
}

// The directory's 512 addresses: the loaded copy, else read (host order).
bool ReadDirectory(int16_t index, DataAddress at, std::vector<int32_t>* out) {
  out->assign(kIndexPageAddressPageEntries, 0);
  if (const TbxHandle d = RunTimeHandle(index, kIndexDescRunTime1)) {
    const CacheLocked l(d);
    if (l.data() && CacheHandleSize(d) >= kDirectoryBytes) {
      std::memcpy(out->data(), l.data(), kDirectoryBytes);
      return true;
    }
  }
  if (ReadAtDataAddress(out->data(), kDirectoryBytes, at, 0, true) != 0) return false;
  if (!gDataFile.native) TbxSwap32Array(out->data(), kDirectoryBytes);
  return true;
}

// The address block of slot ap as its bytes: the cached one (host order,
// *native true), else read from the file (the file's order).
bool ReadAddressBlock(int16_t index, int32_t ap, DataAddress at, std::vector<uint8_t>* out,
                      bool* native) {
  out->assign(kIndexPageAddressPageBytes, 0);
  *native = true;
  if (const TbxHandle pages = RunTimeHandle(index, kIndexDescRunTime2)) {
    uint32_t id = 0;
    {
      const CacheLocked l(pages);
      if (l.data() && CacheHandleSize(pages) >= (ap + 1) * 4)
        std::memcpy(&id, l.data() + 4 * ap, 4);
    }
    const TbxHandle h{id};
    if (h) {
      const CacheLocked l(h);
      if (l.data() && CacheHandleSize(h) >= kIndexPageAddressPageBytes) {
        std::memcpy(out->data(), l.data(), kIndexPageAddressPageBytes);
        return true;
      }
    }
  }
  *native = gDataFile.native;
  return ReadAtDataAddress(out->data(), kIndexPageAddressPageBytes, at, 0, true) == 0;
}

// Disposes the loaded directory, the cached address blocks and their array.
void DisposeRunTimeHandles(int16_t index) {
  if (const TbxHandle pages = RunTimeHandle(index, kIndexDescRunTime2)) {
    for (int32_t ap = 0; ap < kIndexPageAddressPageEntries; ++ap) {
      uint32_t id = 0;
      {
        const CacheLocked l(pages);
        if (!l.data() || CacheHandleSize(pages) < (ap + 1) * 4) break;
        std::memcpy(&id, l.data() + 4 * ap, 4);
      }
      if (id != 0) CacheHandleDispose(TbxHandle{id});
    }
    CacheHandleDispose(pages);
  }
  if (const TbxHandle d = RunTimeHandle(index, kIndexDescRunTime1)) CacheHandleDispose(d);
  const CacheLocked l(gDataFile.indexDescriptors);
  uint8_t* desc = l.data() + (index - 1) * kIndexDescriptorBytes;
  std::memset(desc + kIndexDescRunTime1, 0, 8);
  // Nothing of the dropped index is left for the flush to write.
  desc[kIndexDescFlags] &= uint8_t(~kIndexFlagDirectoryChanged);
}

// Frees the pages, address blocks and the directory; the page count.
int32_t FreeIndexSpace(int16_t index, const IndexDescriptor& d) {
  if (d.directory < kIndexLowestBlockAddress) return 0;
  std::vector<int32_t> directory;
  if (!ReadDirectory(index, d.directory, &directory)) return 0;
  const int32_t slots = d.pageCount <= 0 ? 0
                                         : (d.pageCount + kIndexPageAddressPageEntries - 1) /
                                               kIndexPageAddressPageEntries;
  const int32_t shown = slots < kIndexPageAddressPageEntries ? slots : kIndexPageAddressPageEntries;
  const IndexProgressHooks& progress = GetIndexProgressHooks();
  if (progress.start) progress.start(kIndexProgressDrop, d.pageCount);
  int32_t freed = 0;
  std::vector<uint8_t> block;
  bool native = true;
  for (int32_t ap = 0; ap < shown; ++ap) {
    const DataAddress at = directory[size_t(ap)];
    if (at < kIndexLowestBlockAddress) continue;
    if (ReadAddressBlock(index, ap, at, &block, &native)) {
      AddressPageEntry entry;
      for (int32_t s = 0; s < kIndexPageAddressPageEntries; ++s) {
        DecodeIndexPageAddressEntry(block.data(), int32_t(block.size()), s, native, &entry);
        if (entry.address <= 0 || entry.length <= 0) continue;
        FreeDataBlocks(entry.address, entry.length);
        if (progress.step) progress.step(++freed);
      }
    }
    FreeDataBlocks(at, kIndexPageAddressPageBytes);
  }
  if (progress.end) progress.end();
  FreeDataBlocks(d.directory, kDirectoryBytes);
  return freed;
}

}  // namespace

void DropIndex(int16_t index) {
  IndexDescriptor d;
  if (!GetIndexDescriptor(index, &d) || d.keyKind == kIndexFreeSlotKind) return;
  DiscardCachedPages(index, d.pageCount);
  BitLockAcquire(&gLockIndexAddress[0], index);
  BitLockAcquire(&gLockIndexAddress[2], index);
  BitLockAcquire(&gLockIndexAddress[3], index);
  FreeIndexSpace(index, d);
  DisposeRunTimeHandles(index);
  GetIndexDescriptor(index, &d);
  d.keyKind = kIndexFreeSlotKind;
  d.state = 0;
  PutIndexDescriptor(index, d);
  MarkIndexDescriptor(index, kIndexFlagChanged);
  BitLockRelease(&gLockIndexAddress[3], index);
  BitLockRelease(&gLockIndexAddress[2], index);
  BitLockRelease(&gLockIndexAddress[0], index);
}
