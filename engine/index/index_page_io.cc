#include "engine/index/index_page_io.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "engine/index/index_descriptor.h"
#include "engine/index/index_page.h"
#include "engine/index/index_read_ahead.h"
#include "engine/index/index_transaction.h"
#include "engine/datafile/address_table.h"
#include "engine/datafile/allocation.h"
#include "engine/zone/cache_zone.h"
#include "engine/datafile/data_file.h"
#include "engine/context/engine_errors.h"
#include "engine/context/engine_process.h"
#include "engine/context/engine_reporting.h"
#include "engine/context/engine_services.h"
#include "engine/cache/index_page_cache.h"
#include "engine/context/lock_areas.h"
#include "platform/tbx_swap.h"

namespace {

// Pages saved and not yet written, with the stamp of their last save, so
// that a write that finishes after a later save leaves the page marked.
std::map<std::pair<int16_t, int32_t>, uint32_t> gDirty;
uint32_t gSaveStamp = 0;

int16_t Fail(int16_t err, int32_t page) {
  EngineSetError(err);
  if (err != kIndexErrDataStillFull) {
    ReportFieldIndexError(kIndexErrorContext, err, CurrentIndexNumber(), page, 0);
  }
  return err;
}

int32_t Blocks(int32_t bytes) { return (bytes + kPageBlock - 1) / kPageBlock; }

// Data-file space for a page: a full data file is reported and retried once
// a segment was added meanwhile, else it gives code 1 (already reported).
int16_t AllocatePageSpace(int32_t bytes, int32_t page, DataAddress* out) {
  for (;;) {
    const size_t segments = gDataFile.segments.size();
    EngineClearError();
    const DataAddress at = AllocateDataSpaceRetry(bytes, 1, 0);
    // Inside a transaction the allocator hands out a placeholder, which must
    // never become the address of a stored page (the pages of transaction
    // trees take no space at all).
    if (at == kTransactionPlaceholder) return Fail(kEngineErrBadIndexPage, page);
    if (at >= 1) {
      *out = at;
      return 0;
    }
    if (LastEngineError != 0 && LastEngineError != kEngineErrDataFull) {
      return Fail(LastEngineError, page);
    }
    EngineSetError(kEngineErrDataFull);
    ReportFieldIndexError(kIndexErrorContext, -9999, CurrentIndexNumber(), page, 0);
    if (gDataFile.segments.size() == segments) return EngineSetError(kIndexErrDataStillFull);
  }
}

int32_t StoredSizeNow(TbxHandle h) {
  return kPageDiskHeaderBytes + IndexPageGet16(h, kPageDataLength) +
         4 * IndexPageGet16(h, kPageCount);
}

// The space the page holds: the length its page-address entry records (a
// whole number of 512-byte blocks), else its stored size rounded up.
int32_t AllocatedBytes(int16_t index, int32_t page, TbxHandle h) {
  const DataAddress at = IndexPageGet32(h, kPageAddress);
  int32_t length = 0;
  if (at > 0 && GetIndexPageAddress(page, index, &length) == at && length > 0) return length;
  EngineClearError();
  return RoundToPageBlocks(IndexPageGet16(h, kPageStoredSize));
}

void MarkSaved(int16_t index, int32_t page, TbxHandle h) {
  IndexPageSet16(h, kPageStoredSize, int16_t(StoredSizeNow(h)));
  IndexPageSet8(h, kPageToWrite, 1);
  IndexPageSet8(h, kPageModified, 0);
  gDirty[{index, page}] = ++gSaveStamp;
  gDataFile.dataModified = 1;
}

}  // namespace

// ---- the update context ----

int16_t CurrentIndexNumber() { return int16_t(std::abs(CurrentEngineProcess()->currentIndex)); }

bool BeginIndexUpdate(int16_t index) {
  EngineProcessState* s = CurrentEngineProcess();
  if (s->currentIndex != 0 || !IndexNumberValid(index)) return false;
  IndexDescriptor d;
  GetIndexDescriptor(index, &d);
  if (d.keyKind == kIndexFreeSlotKind) return false;
  // Another process holds the index while its state is 16 or more; with a
  // single process running nobody else can, and the mark is stale.
  if (IndexInTransaction() && !GrowTransactionStates(gDataFile.indexCount)) {
    EngineSetError(kEngineErrMemory);
    return false;
  }
  while (d.state >= kIndexStateUpdating && EngineRunningProcessCount() > 1) {
    EngineYield();
    if (!GetIndexDescriptor(index, &d)) return false;
  }
  BitLockAcquire(&gLockIndexAddress[3], index);
  d.state = kIndexStateUpdating;
  PutIndexDescriptor(index, d);
  s->currentIndex = index;
  s->indexSequential = 0;
  s->indexBackward = 0;
  s->indexMaxEntries = int16_t(2 * d.halfOrder);
  s->indexPageCount = d.pageCount;
  s->indexRoot = d.root;
  s->indexFreeHead = d.freeHead;
  s->indexKeyKind = d.keyKind;
  BitLockRelease(&gLockIndexAddress[3], index);
  EngineAdjustHoldCount(EngineCurrentProcess(), false);
  return true;
}

void EndIndexUpdate() {
  EngineProcessState* s = CurrentEngineProcess();
  const int16_t index = CurrentIndexNumber();
  if (index == 0) return;
  IndexDescriptor d;
  if (GetIndexDescriptor(index, &d)) {
    BitLockAcquire(&gLockIndexAddress[3], index);
    if (d.pageCount != s->indexPageCount || d.root != s->indexRoot ||
        d.freeHead != s->indexFreeHead) {
      MarkIndexDescriptor(index, kIndexFlagChanged);
      GetIndexDescriptor(index, &d);
    }
    d.state = d.state >= kIndexStateUpdating ? uint8_t(d.state - kIndexStateUpdating) : 0;
    PutIndexDescriptor(index, d);
    BitLockRelease(&gLockIndexAddress[3], index);
  }
  s->currentIndex = 0;
  s->indexInMemory = 0;
  EngineAdjustHoldCount(EngineCurrentProcess(), true);
}

int32_t IndexCurrentRoot() {
  const int16_t index = CurrentIndexNumber();
  const IndexTransactionTree tree = CurrentInMemoryTree();
  if (tree != kIndexTreeStored) return TransactionTreeRoot(index, tree);
  return IndexDescriptorWord(index, kIndexDescRoot);
}

void IndexSetCurrentRoot(int32_t root) {
  const int16_t index = CurrentIndexNumber();
  const IndexTransactionTree tree = CurrentInMemoryTree();
  if (tree != kIndexTreeStored) {
    SetTransactionTreeRoot(index, tree, root);
  } else {
    SetIndexDescriptorWord(index, kIndexDescRoot, root);
  }
}

// ---- pages ----

int16_t IndexPageNew(int32_t* page, TbxHandle* handle) {
  *handle = TbxHandle{};
  const int16_t index = CurrentIndexNumber();
  IndexDescriptor d;
  if (!GetIndexDescriptor(index, &d)) return Fail(kEngineErrBadIndexPage, -1);
  TbxHandle h = IndexPageMakeEmpty(d.keyKind);
  if (!h) return Fail(kEngineErrMemory, -1);
  if (CurrentEngineProcess()->indexInMemory) {
    // A page of a transaction tree: a number of its own space, no data-file
    // space and no page address; it stays in memory until the transaction ends.
    int32_t number = -1;
    if (const int16_t err = TransactionPageAdd(index, h, &number)) {
      CacheHandleDispose(h);
      return Fail(err, -1);
    }
    *page = number;
    *handle = h;
    EngineSetError(0);
    return 0;
  }
  // The page number: the free chain's head, else a new number.
  int32_t number = d.pageCount;
  int32_t nextFree = d.freeHead;
  if (d.freeHead != -1) {
    int32_t length = 0;
    // -2 is both the error answer and the link to free page 2.
    EngineClearError();
    const int32_t link = GetIndexPageAddress(d.freeHead, index, &length);
    if (link == -2 && LastEngineError != 0) {
      CacheHandleDispose(h);
      return LastEngineError;
    }
    if (link == kIndexFreeChainEnd) {
      number = d.freeHead;
      nextFree = -1;
    } else if (link < 1 && -link < d.pageCount) {
      number = d.freeHead;
      nextFree = -link;
    } else {
      // A head whose entry is not a free link: the chain is damaged; it is
      // dropped (its pages stay unused) rather than a live page reused.
      nextFree = -1;
    }
  }
  if (number == d.pageCount && number > kIndexPageMaxNumber) {
    CacheHandleDispose(h);
    return Fail(kEngineErrNumbersExhausted, number);
  }
  DataAddress at = 0;
  if (const int16_t err = AllocatePageSpace(kPageBlock, number, &at)) {
    CacheHandleDispose(h);
    return err;
  }
  if (const int16_t err = SetIndexPageAddress(number, index, at, kPageBlock)) {
    FreeDataBlocks(at, kPageBlock);
    CacheHandleDispose(h);
    return EngineSetError(err);
  }
  if (number == d.pageCount) ++d.pageCount;
  d.freeHead = nextFree;
  IndexDescriptor now;
  GetIndexDescriptor(index, &now);
  now.pageCount = d.pageCount;
  now.freeHead = d.freeHead;
  PutIndexDescriptor(index, now);
  IndexPageSet32(h, kPageAddress, at);
  *page = number;
  *handle = h;
  EngineSetError(0);
  return 0;
}

int16_t IndexPageLoad(int32_t page, TbxHandle* handle) {
  *handle = TbxHandle{};
  EngineProcessState* s = CurrentEngineProcess();
  const int16_t index = CurrentIndexNumber();
  IndexDescriptor d;
  if (!GetIndexDescriptor(index, &d)) return Fail(kEngineErrBadIndexPage, page);
  if (s->indexInMemory) {
    const TbxHandle h = TransactionPageFind(index, page);
    if (!h) return Fail(kIndexErrNotInMemory, page);
    IndexPageSet16(h, kPageHoldCount, int16_t(IndexPageGet16(h, kPageHoldCount) + 1));
    *handle = h;
    return 0;
  }
  if (const TbxHandle h = IndexPageCacheLookup(page, index, !s->indexSequential)) {
    const int16_t holds = IndexPageGet16(h, kPageHoldCount);
    IndexPageSet16(h, kPageHoldCount, int16_t(holds + 1));
    // A page held elsewhere on this path may carry changes not yet saved.
    if (holds == 0) IndexPageSet8(h, kPageModified, 0);
    IndexPageSet8(h, kPageKeyKind, d.keyKind);
    const int16_t uses = IndexPageGet16(h, kPageUseCount);
    if (s->indexSequential && uses > 1) IndexPageSet16(h, kPageUseCount, int16_t(uses - 1));
    *handle = h;
    return 0;
  }
  {
    TbxHandle h;
    if (IndexPageReadAhead(page, &h) == 0) {
      *handle = h;
      EngineSetError(0);
      return 0;
    }
  }
  int32_t length = 0;
  EngineClearError();
  const DataAddress at = GetIndexPageAddress(page, index, &length);
  if (at == -2 && LastEngineError != 0) return LastEngineError;  // reported there
  if (at < 1) return Fail(kIndexErrNoPageAddress, page);
  uint8_t head[kPageDiskHeaderBytes];
  if (const int16_t err = ReadAtDataAddress(head, kPageDiskHeaderBytes, at, 0, true)) {
    return Fail(err, page);
  }
  const int32_t capacity = 2 * d.halfOrder;
  StoredIndexPageHead ph;
  // The recorded length bounds the page (none recorded: the page's own).
  if (!DecodeStoredIndexPageHead(head, gDataFile.native, capacity, length > 0 ? length : INT32_MAX,
                                 &ph))
    return Fail(kIndexErrPageDamaged, page);
  const int32_t stored = ph.StoredBytes();
  std::vector<uint8_t> bytes(static_cast<size_t>(stored));
  if (const int16_t err = ReadAtDataAddress(bytes.data(), stored, at, 0, true)) {
    return Fail(err, page);
  }
  TbxHandle h;
  if (const int16_t err = IndexPageFromStored(bytes.data(), stored, d.keyKind, capacity,
                                              !gDataFile.native, at, &h)) {
    return Fail(err, page);
  }
  if (!IndexPageCachePut(page, index, h)) IndexPageSet16(h, kPageUseCount, -1);
  *handle = h;
  EngineSetError(0);
  return 0;
}

int16_t IndexPageSave(int32_t page, TbxHandle h) {
  if (!h || !IndexPageGet8(h, kPageModified)) return 0;
  const int16_t index = CurrentIndexNumber();
  if (CurrentEngineProcess()->indexInMemory) {
    IndexPageSet16(h, kPageStoredSize, int16_t(StoredSizeNow(h)));
    IndexPageSet8(h, kPageToWrite, 1);
    IndexPageSet8(h, kPageModified, 0);
    return 0;
  }
  const int32_t now = StoredSizeNow(h);
  const DataAddress oldAt = IndexPageGet32(h, kPageAddress);
  const int32_t allocated = AllocatedBytes(index, page, h);
  // A page keeps its space while it fits in it (shrinking keeps it too).
  if (oldAt > 0 && Blocks(now) <= Blocks(allocated)) {
    if (!IndexPageCachePut(page, index, h)) return Fail(kIndexErrCacheFull, page);
    MarkSaved(index, page, h);
    return 0;
  }
  // The page outgrew its blocks: it moves to new space.
  EngineClearError();
  const int32_t bytes = RoundToPageBlocks(now);
  DataAddress at = 0;
  if (const int16_t err = AllocatePageSpace(bytes, page, &at)) return err;
  if (!IndexPageCachePut(page, index, h)) {
    FreeDataBlocks(at, bytes);
    return Fail(kIndexErrCacheFull, page);
  }
  if (const int16_t err = SetIndexPageAddress(page, index, at, bytes)) {
    FreeDataBlocks(at, bytes);
    return EngineSetError(err);
  }
  IndexPageSet32(h, kPageAddress, at);
  MarkSaved(index, page, h);
  if (oldAt > 0) FreeDataBlocks(oldAt, allocated);
  return 0;
}

void IndexPageRelease(TbxHandle* handle) {
  const TbxHandle h = *handle;
  *handle = TbxHandle{};
  if (!h) return;
  // Pages of a transaction tree are kept by the transaction (not by the
  // cache) until they are freed.
  const bool kept =
      CurrentEngineProcess()->indexInMemory && !(IndexPageGet8(h, kPageFlags) & kPageFlagFreed);
  // A page out of the cache (use count -1) belongs to its holders: the last
  // of them frees it.
  const int16_t holds = IndexPageGet16(h, kPageHoldCount);
  if (IndexPageGet16(h, kPageUseCount) == -1 && !kept && holds <= 1) {
    CacheHandleDispose(h);
    return;
  }
  if (holds > 0) IndexPageSet16(h, kPageHoldCount, int16_t(holds - 1));
  IndexPageSet8(h, kPageFlags, uint8_t(IndexPageGet8(h, kPageFlags) & ~kPageFlagRebalancing));
}

void IndexPageDiscard(TbxHandle handle) {
  if (handle) CacheHandleDispose(handle);
}

void IndexPageFreeSpace(int32_t page, TbxHandle h) {
  if (!h || CurrentEngineProcess()->indexInMemory) return;
  IndexPageSet8(h, kPageToWrite, 0);
  IndexPageSet8(h, kPageFlags, uint8_t(IndexPageGet8(h, kPageFlags) | kPageFlagFreed));
  const DataAddress at = IndexPageGet32(h, kPageAddress);
  if (at > 0) FreeDataBlocks(at, AllocatedBytes(CurrentIndexNumber(), page, h));
}

int16_t IndexPageFreeNumber(int32_t page) {
  const int16_t index = CurrentIndexNumber();
  if (CurrentEngineProcess()->indexInMemory) {
    // A transaction tree's page: its number goes back to the transaction; the
    // handle, marked freed, is disposed when its holder releases it.
    if (const TbxHandle h = TransactionPageFind(index, page)) {
      IndexPageSet8(h, kPageFlags, uint8_t(IndexPageGet8(h, kPageFlags) | kPageFlagFreed));
    }
    TransactionPageForget(index, page);
    return 0;
  }
  IndexPageCacheRemove(page, index);
  gDirty.erase({index, page});
  const int32_t head = IndexDescriptorWord(index, kIndexDescFreeHead);
  const int32_t link = head == -1 ? kIndexFreeChainEnd : -head;
  if (const int16_t err = SetIndexPageAddress(page, index, link, 0)) return EngineSetError(err);
  SetIndexDescriptorWord(index, kIndexDescFreeHead, page);
  return 0;
}

int16_t IndexPageWrite(TbxHandle h) {
  std::vector<uint8_t> stored;
  if (!IndexPageStoredForm(h, !gDataFile.native, &stored)) return EngineSetError(-109);
  const DataAddress at = IndexPageGet32(h, kPageAddress);
  if (at < 1) return EngineSetError(kIndexErrNoPageAddress);
  return WriteAtDataAddress(stored.data(), int32_t(stored.size()), at, 0);
}

void IndexPageCacheAge(int16_t index, int32_t delta) {
  const int32_t pages = IndexDescriptorWord(index, kIndexDescPageCount);
  for (int32_t p = 0; p < pages && p <= kIndexPageMaxNumber; ++p) {
    const TbxHandle h = IndexPageCacheLookup(p, index, false);
    if (!h || IndexPageGet16(h, kPageHoldCount) != 0) continue;
    const int32_t uses = IndexPageGet16(h, kPageUseCount);
    if (uses <= 0) continue;
    IndexPageSet16(h, kPageUseCount, int16_t(std::clamp(uses + delta, 1, 10)));
  }
}

// ---- the flush's view ----

void IndexDirtyPages(std::vector<IndexDirtyPage>* out) {
  out->clear();
  for (const auto& [key, stamp] : gDirty) out->push_back({key.first, key.second, stamp});
}

void IndexPageWritten(int16_t index, int32_t page, uint32_t stamp) {
  const auto it = gDirty.find({index, page});
  if (it == gDirty.end() || it->second != stamp) return;
  gDirty.erase(it);
  if (const TbxHandle h = IndexPageCacheLookup(page, index, false)) {
    IndexPageSet8(h, kPageToWrite, 0);
  }
}

void IndexForgetDirtyPages(int16_t index) {
  for (auto it = gDirty.lower_bound({index, INT32_MIN});
       it != gDirty.end() && it->first.first == index;) {
    it = gDirty.erase(it);
  }
}

void ResetIndexPagesForTests() {
  gDirty.clear();
  gSaveStamp = 0;
  EngineProcessState* s = CurrentEngineProcess();
  s->currentIndex = 0;
  s->indexInMemory = 0;
}
