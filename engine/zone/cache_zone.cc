// The cache zone's public calls: making and disposing of the zone, and the
// handle calls, each of which serves a zone handle here and passes any other
// handle to the platform's handle calls.  Layout in cache_zone_int.h.
#include "engine/zone/cache_zone.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/zone/cache_zone_int.h"
#include "engine/context/engine_errors.h"
#include "platform/tbx_memory.h"

using namespace cache_zone;

namespace {

int16_t PlatformDone() { return EngineSetError(TbxMemoryError()); }
int16_t ZoneDone() { return EngineSetError(0); }

int32_t PageSize() {
  const long page = sysconf(_SC_PAGESIZE);
  return page > 0 && page <= (1 << 24) ? int32_t(page) : 4096;
}

// A quarter of the zone up to 2 MB; above, ln(size in MB) MB, at least 512 KB.
int32_t FlushAmountFor(int32_t size) {
  constexpr double kMegabyte = 1024.0 * 1024.0;
  if (size <= 2 * 1024 * 1024) return size / 4;
  const double amount = std::log(double(size) / kMegabyte) * kMegabyte;
  return std::max(kMinFlushAmount, int32_t(amount));
}

uint8_t FlagsFromState(uint8_t state) {
  uint8_t flags = kFlagInUse;
  if (state & kTbxHandleLocked) flags |= kFlagLocked;
  if (state & kTbxHandlePurgeable) flags |= kFlagPurgeable;
  if (state & kTbxHandleResource) flags |= kFlagResource;
  return flags;
}

uint8_t StateFromFlags(uint8_t flags) {
  uint8_t state = 0;
  if (flags & kFlagLocked) state |= kTbxHandleLocked;
  if (flags & kFlagPurgeable) state |= kTbxHandlePurgeable;
  if (flags & kFlagResource) state |= kTbxHandleResource;
  return state;
}

// Every id made so far dies (the zone is laid out anew or goes away).
void KillAllIds() {
  for (uint8_t& g : gZone.generations) ++g;
  gZone.masterBlocks.clear();
  gZone.masterCount = 0;
  gZone.laidOut = false;
  gZone.freeStarts = {};
  gZone.freeWords = {};
  gZone.blockStarts = {};
  gZone.blockCount = 0;
}

TbxHandle PlatformNew(int32_t size) {
  const TbxHandle h = TbxHandleNew(size);
  PlatformDone();
  return h;
}

// A zone handle of size bytes, or null.
TbxHandle ZoneNew(int32_t size, int16_t tag) {
  if (size > Record().usableSize - kHeaderBytes) return TbxHandle{};
  uint32_t number = 0;
  if (!TakeMaster(&number)) return TbxHandle{};
  const uint32_t block = FindFreeBlock(RoundUp4(size));
  if (!gZone.laidOut) return TbxHandle{};
  if (block == 0) {
    ReturnMaster(number);
    return TbxHandle{};
  }
  CarveBlock(block, size, kFlagInUse, tag, CellOffset(number));
  return MakeId(number);
}

// Resizes within the block's own bytes (data and slack).
void ResizeInPlace(uint32_t block, int32_t size) {
  CacheBlockHeader& h = Header(block);
  const int32_t old = h.size;
  const int32_t capacity = h.size + h.slack;
  if (size > old) std::memset(DataOf(block) + old, 0, size_t(size - old));
  SetBlockExtent(block, capacity, size, true);
}

// Grows into the free block that follows.
void ResizeAbsorbing(uint32_t block, int32_t size) {
  CacheBlockHeader& h = Header(block);
  const uint32_t next = NextOf(block);
  const int32_t nextTotal = TotalOf(next);
  const int32_t old = h.size;
  const int32_t capacity = h.size + h.slack + nextTotal;
  Record().freeBytes -= nextTotal;
  FreeIndexRemove(next);
  BlockStartRemove(next);
  if (Record().rover == next) Record().rover = block;
  Header(next + uint32_t(nextTotal)).previous = block;
  std::memset(DataOf(block) + old, 0, size_t(size - old));
  SetBlockExtent(block, capacity, size, true);
}

// Moves the handle's data into a new block of size bytes.
int16_t ResizeMoving(TbxHandle h, int32_t size) {
  const uint32_t target = FindFreeBlock(RoundUp4(size));
  Located at;
  // The flush may have disposed of the handle, compaction may have moved it.
  if (!Resolve(h, &at)) return EngineSetError(kMemWZErr);
  if (target == 0) return EngineSetError(kMemFullErr);
  const CacheBlockHeader old = Header(at.block);
  CarveBlock(target, size, old.flags, old.tag, at.cell);
  std::memcpy(DataOf(target), DataOf(at.block), size_t(std::min(old.size, size)));
  ReleaseBlock(at.block);
  return ZoneDone();
}

// Frees a zone handle's block and master pointer; the merged free block.
uint32_t ZoneDispose(const Located& at) {
  const uint32_t merged = ReleaseBlock(at.block);
  ReturnMaster(at.number);
  return merged;
}

}  // namespace

// ---- The zone ----

int32_t CacheZoneReserve(int32_t requested, int32_t minimum) {
  CacheZoneDispose();
  const int64_t page = PageSize();
  const int64_t largest = (INT32_MAX / page) * page;
  int64_t size = std::min(largest, (std::max<int64_t>(requested, 0) + page - 1) / page * page);
  const int64_t floor = std::max<int64_t>(minimum, page);
  for (; size >= floor; size -= page) {
    if (void* p = TbxPtrNew(int32_t(size))) {
      gZone.memory = static_cast<char*>(p);
      gZone.reserved = int32_t(size);
      return gZone.reserved;
    }
  }
  return 0;
}

bool CacheZoneInit(int32_t size) {
  if (!gZone.memory || size > gZone.reserved) return false;
  const int32_t usable = (size - kZoneOverhead) & ~3;
  if (usable < 2 * kHeaderBytes) return false;
  KillAllIds();
  if (!FreeIndexReset(usable)) return false;
  std::memset(gZone.memory, 0, kFirstBlockOffset);
  CacheZoneRecord& r = Record();
  r.usableSize = usable;
  r.freeBytes = usable;
  r.firstBlock = kFirstBlockOffset;
  r.endMarker = kFirstBlockOffset + uint32_t(usable);
  r.mastersPerBlock = kMastersPerBlock;
  Header(r.endMarker) = CacheBlockHeader{0, 0, -1, 0, 0, 0};
  WriteFreeBlock(r.firstBlock, usable, 0);
  r.rover = r.firstBlock;
  // The inline cells chained 0 -> 1 -> ... -> 7.
  for (int32_t i = 0; i < kInlineMasters; ++i) {
    const uint32_t next = i + 1 < kInlineMasters ? uint32_t(i + 2) : 0;
    r.inlineMasters[i] = (next << 1) | 1;
  }
  r.freeMasterHead = 1;
  gZone.masterCount = kInlineMasters;
  if (gZone.generations.size() < size_t(kInlineMasters))
    gZone.generations.resize(kInlineMasters, 0);
  gZone.laidOut = true;
  return true;
}

int32_t CacheZoneCreate(int32_t requested, int32_t minimum) {
  const int32_t size = CacheZoneReserve(requested, minimum);
  if (size == 0 || !CacheZoneInit(size)) {
    CacheZoneDispose();
    return 0;
  }
  gZone.flushAmount = FlushAmountFor(size);
  return size;
}

void CacheZoneDispose() {
  KillAllIds();
  if (gZone.memory) TbxPtrDispose(gZone.memory);
  gZone.memory = nullptr;
  gZone.reserved = 0;
  gZone.flushAmount = kMinFlushAmount;
}

bool CacheZoneExists() { return gZone.laidOut; }
int32_t CacheZoneFreeBytes() { return gZone.laidOut ? Record().freeBytes : 0; }
int32_t CacheZoneSize() { return gZone.laidOut ? gZone.reserved : 0; }
int32_t CacheFlushAmount() { return gZone.flushAmount; }
void CacheZoneCompact() { CompactZone(); }
void SetCacheZoneFlushProc(CacheZoneFlushProc proc) { gZone.flushProc = proc; }
CacheZoneFlushProc GetCacheZoneFlushProc() { return gZone.flushProc; }
void SetCacheZoneDefaultFallback(bool fallback) { gZone.defaultFallback = fallback; }

// ---- Handles ----

TbxHandle CacheHandleNew(int32_t size, int16_t tag) {
  return CacheHandleNewWithFlags(size, true, tag);
}

TbxHandle CacheHandleNewDefault(int32_t size, int16_t tag) {
  return CacheHandleNewWithFlags(size, gZone.defaultFallback, tag);
}

TbxHandle CacheHandleNewWithFlags(int32_t size, bool fallback, int16_t tag) {
  size = std::max(size, 0);
  if (!gZone.laidOut) return PlatformNew(size);
  if (const TbxHandle h = ZoneNew(size, tag)) {
    ZoneDone();
    return h;
  }
  if (fallback) return PlatformNew(size);
  EngineSetError(kMemFullErr);
  return TbxHandle{};
}

void CacheHandleDispose(TbxHandle h) {
  // Nothing to free: not an engine failure (clean-up paths dispose handles
  // that may never have been made).
  if (!h.id) return;
  Located at;
  if (!Resolve(h, &at)) {
    TbxHandleDispose(h);
    PlatformDone();
    return;
  }
  ZoneDispose(at);
  ZoneDone();
}

void DisposeHandleAndClear(TbxHandle* h) {
  if (!h || !h->id) return;
  CacheHandleDispose(*h);
  *h = TbxHandle{};
}

int16_t CacheHandleSetSize(TbxHandle h, int32_t size) {
  Located at;
  if (!Resolve(h, &at)) {
    TbxHandleSetSize(h, size);
    return PlatformDone();
  }
  if (size < 0) return EngineSetError(kParamErr);
  const CacheBlockHeader& hd = Header(at.block);
  if (hd.flags & kFlagLocked) return EngineSetError(kEngineErrLocked);
  if (size > Record().usableSize - kHeaderBytes) return EngineSetError(kMemFullErr);
  const int32_t rounded = RoundUp4(size);
  if (rounded <= hd.size + hd.slack) {
    ResizeInPlace(at.block, size);
    return ZoneDone();
  }
  const uint32_t next = NextOf(at.block);
  if (IsFree(next) && hd.size + hd.slack + TotalOf(next) >= rounded) {
    ResizeAbsorbing(at.block, size);
    return ZoneDone();
  }
  return ResizeMoving(h, size);
}

int32_t CacheHandleSize(TbxHandle h) {
  Located at;
  if (!Resolve(h, &at)) {
    const int32_t size = TbxHandleGetSize(h);
    PlatformDone();
    return size;
  }
  ZoneDone();
  return Header(at.block).size;
}

void* CacheHandlePeek(TbxHandle h, int32_t* size) {
  Located at;
  if (!Resolve(h, &at)) {
    *size = h.id ? TbxHandleGetSize(h) : 0;
    return *size > 0 ? TbxHandleDeref(h) : nullptr;
  }
  *size = Header(at.block).size;
  return DataOf(at.block);
}

int32_t CacheHandleBlockBytes(TbxHandle h) {
  Located at;
  if (!Resolve(h, &at)) return CacheHandleSize(h);
  ZoneDone();
  return TotalOf(at.block);
}

void* CacheHandleLock(TbxHandle h) {
  Located at;
  if (!Resolve(h, &at)) {
    TbxHandleLock(h);
    PlatformDone();
    return TbxHandleDeref(h);
  }
  Header(at.block).flags |= kFlagLocked;
  ZoneDone();
  return DataOf(at.block);
}

void CacheHandleUnlock(TbxHandle h) {
  Located at;
  if (!Resolve(h, &at)) {
    TbxHandleUnlock(h);
    PlatformDone();
    return;
  }
  Header(at.block).flags &= uint8_t(~kFlagLocked);
  ZoneDone();
}

bool CacheHandleIsLocked(TbxHandle h) { return (CacheHandleGetState(h) & kTbxHandleLocked) != 0; }

void* CacheHandleDeref(TbxHandle h) {
  Located at;
  if (!Resolve(h, &at)) return TbxHandleDeref(h);
  return DataOf(at.block);
}

uint8_t CacheHandleGetState(TbxHandle h) {
  Located at;
  if (!Resolve(h, &at)) {
    const uint8_t state = TbxHandleGetState(h);
    PlatformDone();
    return state;
  }
  ZoneDone();
  return StateFromFlags(Header(at.block).flags);
}

void CacheHandleSetState(TbxHandle h, uint8_t state) {
  Located at;
  if (!Resolve(h, &at)) {
    TbxHandleSetState(h, state);
    PlatformDone();
    return;
  }
  Header(at.block).flags = FlagsFromState(state);
  ZoneDone();
}

int16_t CacheHandleTag(TbxHandle h) {
  Located at;
  return Resolve(h, &at) ? Header(at.block).tag : 0;
}

bool CacheHandleInZone(TbxHandle h) {
  Located at;
  return Resolve(h, &at);
}

void CacheHandleMoveInto(TbxHandle oldHandle, TbxHandle kept) {
  Located old;
  if (oldHandle == kept || !Resolve(oldHandle, &old)) {
    CacheHandleDispose(oldHandle);
    return;
  }
  const uint32_t room = ZoneDispose(old);
  Located at;
  // A locked block stays where it is; the caller holds its address.
  if (Resolve(kept, &at) && IsMovable(at.block)) {
    const CacheBlockHeader moving = Header(at.block);
    if (Header(room).size >= RoundUp4(moving.size)) {
      CarveBlock(room, moving.size, moving.flags, moving.tag, at.cell);
      std::memcpy(DataOf(room), DataOf(at.block), size_t(moving.size));
      ReleaseBlock(at.block);
    }
  }
  ZoneDone();
}

// ---- Diagnostics and tests ----

namespace {

// The handle whose master pointer has this cell; byData holds the data offset
// of each master-pointer block with its index, in offset order.
TbxHandle HandleOfCell(uint32_t cell, const std::vector<std::pair<uint32_t, uint32_t>>& byData) {
  if (cell >= kRecordOffset && cell < kRecordOffset + 4 * kInlineMasters)
    return MakeId((cell - kRecordOffset) / 4);
  auto it = std::upper_bound(byData.begin(), byData.end(),
                             std::pair<uint32_t, uint32_t>{cell, UINT32_MAX});
  if (it == byData.begin()) return TbxHandle{};
  --it;
  const uint32_t data = it->first;
  if (cell >= data + 4 * kMastersPerBlock) return TbxHandle{};
  return MakeId(uint32_t(kInlineMasters + it->second * kMastersPerBlock + (cell - data) / 4));
}

}  // namespace

std::vector<CacheBlockInfo> CacheZoneBlocks() {
  std::vector<CacheBlockInfo> blocks;
  if (!gZone.laidOut) return blocks;
  std::vector<std::pair<uint32_t, uint32_t>> byData;
  for (size_t i = 0; i < gZone.masterBlocks.size(); ++i)
    byData.emplace_back(gZone.masterBlocks[i], uint32_t(i));
  std::sort(byData.begin(), byData.end());
  for (uint32_t block = Record().firstBlock;; block = NextOf(block)) {
    const CacheBlockHeader& h = Header(block);
    CacheBlockInfo info{block, h.previous, h.size, h.slack, h.flags, h.tag, h.masterPointer, 0, {}};
    if (h.masterPointer) {
      info.masterTarget = CellAt(h.masterPointer);
      info.handle = HandleOfCell(h.masterPointer, byData);
    }
    blocks.push_back(info);
    if (IsEnd(block)) break;
  }
  return blocks;
}

uint32_t CacheZoneRover() { return gZone.laidOut ? Record().rover : 0; }

uint32_t CacheZoneIndexedBlockCount() {
  if (!gZone.laidOut) return 0;
  return gZone.blockCount == CountBlockStarts(Record().firstBlock, Record().endMarker)
             ? gZone.blockCount
             : 0xFFFFFFFF;
}

std::vector<uint32_t> CacheZoneIndexedFreeBlocks() {
  std::vector<uint32_t> blocks;
  if (!gZone.laidOut) return blocks;
  for (uint32_t block = FreeIndexNext(Record().firstBlock); block != 0;
       block = FreeIndexNext(block + 4))
    blocks.push_back(block);
  return blocks;
}

std::vector<uint32_t> CacheZoneIndexedBlockStarts() {
  std::vector<uint32_t> blocks;
  if (!gZone.laidOut) return blocks;
  const uint32_t first = Record().firstBlock;
  for (size_t w = 0; w < gZone.blockStarts.size(); ++w) {
    for (uint64_t bits = gZone.blockStarts[w]; bits != 0; bits &= bits - 1)
      blocks.push_back(first + uint32_t(w * 64 + size_t(std::countr_zero(bits))) * 4);
  }
  return blocks;
}

void ResetCacheZoneForTests() {
  CacheZoneDispose();
  gZone = ZoneState{};
}
