// Moving blocks of the cache zone: compaction, and making room for a block
// larger than any free one by emptying a run of adjacent blocks.  Layout in
// cache_zone_int.h.
#include <algorithm>
#include <cstring>

#include "engine/zone/cache_zone_int.h"

namespace cache_zone {

namespace {

// Free space before a block that cannot move, kept so that later movable
// blocks can drop into it.
struct Hole {
  uint32_t start;
  int32_t bytes;
};

// The first remembered hole that takes total bytes and leaves either nothing
// or room for a free block; 0 when none.
uint32_t TakeHole(Hole* holes, int32_t count, int32_t total) {
  for (int32_t i = 0; i < count; ++i) {
    const int32_t rest = holes[i].bytes - total;
    if (rest == 0 || rest >= kHeaderBytes) {
      const uint32_t at = holes[i].start;
      holes[i].start += uint32_t(total);
      holes[i].bytes = rest;
      return at;
    }
  }
  return 0;
}

void MoveBlock(uint32_t from, uint32_t to, int32_t total) {
  std::memmove(gZone.memory + to, gZone.memory + from, size_t(total));
  CellAt(Header(to).masterPointer) = to + kHeaderBytes;
}

// Sets every block's previous link and enters every block in the free-block
// index anew, walking the zone.
void RelinkAndIndex() {
  const CacheZoneRecord& r = Record();
  FreeIndexClear();
  uint32_t previous = 0;
  for (uint32_t block = r.firstBlock;; block = NextOf(block)) {
    Header(block).previous = previous;
    if (IsEnd(block)) break;
    BlockStartAdd(block);
    if (IsFree(block)) FreeIndexAdd(block);
    previous = block;
  }
}

// Free block header only; the links are set afterwards by RelinkAndIndex.
void WriteFreeHeader(uint32_t block, int32_t total) {
  Header(block) = CacheBlockHeader{0, 0, total - kHeaderBytes, 0, 0, 0};
}

// Vacates a movable block of the run [runFrom, runTo) into a free block
// outside the run; false when there is none.  The vacated block is left free
// and unmerged, so the run keeps its headers until it is coalesced.
bool Evacuate(uint32_t block, uint32_t runFrom, uint32_t runTo) {
  const CacheBlockHeader moving = Header(block);
  const uint32_t target = SearchFreeBlock(RoundUp4(moving.size), runFrom, runTo);
  if (target == 0) return false;
  CarveBlock(target, moving.size, moving.flags, moving.tag, moving.masterPointer);
  std::memcpy(DataOf(target), DataOf(block), size_t(moving.size));
  const int32_t total = TotalOf(block);
  Header(block) = CacheBlockHeader{0, moving.previous, total - kHeaderBytes, 0, 0, 0};
  FreeIndexAdd(block);
  Record().freeBytes += total;
  return true;
}

// Merges the free blocks of [from, to) with each other and with free
// neighbours; the free block that now holds from (when from is free).
uint32_t Coalesce(uint32_t from, uint32_t to) {
  uint32_t result = from;
  const uint32_t previous = Header(from).previous;
  if (previous != 0 && IsFree(previous) && IsFree(from)) result = previous;
  for (uint32_t block = result; block < to && !IsEnd(block); block = NextOf(block)) {
    while (IsFree(block) && IsFree(NextOf(block))) MergeWithNext(block);
  }
  return result;
}

// Empties the run [from, to); the merged free block, or 0 when some block
// found no room elsewhere (the blocks moved so far stay moved).
uint32_t EmptyRun(uint32_t from, uint32_t to) {
  bool emptied = true;
  for (uint32_t block = from; block < to; block = NextOf(block)) {
    if (IsMovable(block) && !Evacuate(block, from, to)) {
      emptied = false;
      break;
    }
  }
  const uint32_t merged = Coalesce(from, to);
  return emptied ? merged : 0;
}

// Looks for a run of adjacent free or movable blocks of at least need bytes
// whose movable blocks fit into the free space outside it, and empties it.
uint32_t FindRun(int32_t need) {
  const CacheZoneRecord& r = Record();
  uint32_t from = r.firstBlock;
  int64_t length = 0, movable = 0, freeInRun = 0;
  for (uint32_t block = r.firstBlock; !IsEnd(block); block = NextOf(block)) {
    const uint32_t next = NextOf(block);
    if (!IsFree(block) && !IsMovable(block)) {
      from = next;
      length = movable = freeInRun = 0;
      continue;
    }
    length += TotalOf(block);
    (IsFree(block) ? freeInRun : movable) += TotalOf(block);
    while (length >= need) {
      if (Record().freeBytes - freeInRun >= movable) return EmptyRun(from, next);
      const int32_t first = TotalOf(from);
      (IsFree(from) ? freeInRun : movable) -= first;
      length -= first;
      from += uint32_t(first);
    }
  }
  return 0;
}

}  // namespace

void CompactZone() {
  if (!gZone.laidOut) return;
  CacheZoneRecord& r = Record();
  Hole holes[kMaxHoles];
  int32_t holeCount = 0;
  uint32_t dest = r.firstBlock;  // start of the free space gathered so far
  for (uint32_t block = r.firstBlock; !IsEnd(block);) {
    const int32_t total = TotalOf(block);
    const uint32_t next = block + uint32_t(total);
    if (IsMovable(block)) {
      uint32_t to = TakeHole(holes, holeCount, total);
      if (to == 0) {
        to = dest;
        dest += uint32_t(total);
      }
      if (to != block) MoveBlock(block, to, total);
    } else if (!IsFree(block)) {
      if (block > dest) {
        WriteFreeHeader(dest, int32_t(block - dest));
        if (holeCount < kMaxHoles) holes[holeCount++] = Hole{dest, int32_t(block - dest)};
      }
      dest = next;
    }
    block = next;
  }
  for (int32_t i = 0; i < holeCount; ++i) {
    if (holes[i].bytes > 0) WriteFreeHeader(holes[i].start, holes[i].bytes);
  }
  if (r.endMarker > dest) WriteFreeHeader(dest, int32_t(r.endMarker - dest));
  RelinkAndIndex();
  r.rover = 0;
}

bool CompactionWouldFit(int32_t rounded) {
  if (!gZone.laidOut) return false;
  const CacheZoneRecord& r = Record();
  if (int64_t(r.freeBytes) < int64_t(rounded) + kHeaderBytes) return false;
  // CompactZone's walk without its moves: the same holes and the same
  // destination, so the same free blocks at the end.
  Hole holes[kMaxHoles];
  int32_t holeCount = 0;
  uint32_t dest = r.firstBlock;
  for (uint32_t block = r.firstBlock; !IsEnd(block);) {
    const int32_t total = TotalOf(block);
    const uint32_t next = block + uint32_t(total);
    if (IsMovable(block)) {
      if (TakeHole(holes, holeCount, total) == 0) dest += uint32_t(total);
    } else if (!IsFree(block)) {
      if (block > dest) {
        const int32_t gap = int32_t(block - dest);
        if (holeCount < kMaxHoles) {
          holes[holeCount++] = Hole{dest, gap};
        } else if (gap - kHeaderBytes >= rounded) {
          return true;  // a hole no later block drops into stays as it is
        }
      }
      dest = next;
    }
    block = next;
  }
  for (int32_t i = 0; i < holeCount; ++i) {
    if (holes[i].bytes - kHeaderBytes >= rounded) return true;
  }
  return int64_t(r.endMarker) - dest - kHeaderBytes >= rounded;
}

uint32_t FindRoomByMoving(int32_t rounded) {
  if (rounded > Record().usableSize - kHeaderBytes) return 0;
  const int32_t need = rounded + kHeaderBytes;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (uint32_t block = SearchFreeBlock(rounded)) return block;
    const uint32_t run = FindRun(need);
    if (run != 0 && Header(run).size >= rounded) return run;
    if (attempt == 1 || gZone.inShortage) break;
    gZone.inShortage = true;
    AskFlush(std::max<int64_t>(need, gZone.flushAmount));
    if (gZone.laidOut) CompactZone();
    gZone.inShortage = false;
    if (!gZone.laidOut) return 0;
  }
  return 0;
}

}  // namespace cache_zone
