// Blocks and master pointers of the cache zone: looking a handle up, taking
// and returning master pointers, carving, freeing with merges, and the next-fit
// search with its shortage path.  Layout in cache_zone_int.h.
#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "engine/context/engine_inner.h"
#include "engine/zone/cache_zone_int.h"

namespace cache_zone {

ZoneState gZone;

namespace {

// A free cell links to the next free master pointer (number + 1, 0 ends).
inline uint32_t FreeLink(uint32_t nextPlusOne) { return (nextPlusOne << 1) | 1; }

void SetRover(uint32_t block) { Record().rover = IsEnd(block) ? Record().firstBlock : block; }

// Makes a block of 1024 master pointers and chains them into the free list.
bool MakeMasterBlock() {
  if (gZone.masterCount >= kMaxMasters) return false;
  const int32_t bytes = kMastersPerBlock * 4;
  const uint32_t block = FindRoomByMoving(bytes);
  if (!gZone.laidOut) return false;               // the flush disposed of the zone
  if (Record().freeMasterHead != 0) return true;  // the flush freed some
  if (block == 0) return false;
  CarveBlock(block, bytes, kFlagInUse, kCacheTagMasterPointers, 0);
  const uint32_t data = block + kHeaderBytes;
  gZone.masterBlocks.push_back(data);
  const uint32_t first = gZone.masterCount;
  const uint32_t count = std::min<uint32_t>(kMastersPerBlock, kMaxMasters - first);
  if (gZone.generations.size() < first + count) gZone.generations.resize(first + count, 0);
  gZone.masterCount = first + count;
  // Chained from the last, so that the lowest number is taken first.
  for (uint32_t i = count; i-- > 0;) {
    CellAt(data + 4 * i) = FreeLink(Record().freeMasterHead);
    Record().freeMasterHead = first + i + 1;
  }
  return true;
}

}  // namespace

bool FreeIndexReset(int32_t usable) {
  const size_t units = size_t(usable) / 4;
  const size_t words = (units + 63) / 64;
  try {
    gZone.freeStarts.assign(words, 0);
    gZone.freeWords.assign((words + 63) / 64, 0);
    gZone.blockStarts.assign(words, 0);
  } catch (const std::bad_alloc&) {
    gZone.freeStarts = {};
    gZone.freeWords = {};
    gZone.blockStarts = {};
    return false;
  }
  gZone.blockCount = 0;
  return true;
}

void BlockStartAdd(uint32_t block) {
  const uint32_t unit = (block - Record().firstBlock) / 4;
  uint64_t& bits = gZone.blockStarts[unit / 64];
  const uint64_t bit = uint64_t(1) << (unit % 64);
  if (!(bits & bit)) ++gZone.blockCount;
  bits |= bit;
}

void BlockStartRemove(uint32_t block) {
  const uint32_t unit = (block - Record().firstBlock) / 4;
  uint64_t& bits = gZone.blockStarts[unit / 64];
  const uint64_t bit = uint64_t(1) << (unit % 64);
  if (bits & bit) --gZone.blockCount;
  bits &= ~bit;
}

uint32_t CountBlockStarts(uint32_t from, uint32_t to) {
  const uint32_t first = Record().firstBlock;
  const size_t a = (from - first) / 4, b = (to - first) / 4;
  if (a >= b) return 0;
  const std::vector<uint64_t>& starts = gZone.blockStarts;
  const size_t wa = a / 64, wb = b / 64;
  const uint64_t headMask = ~uint64_t(0) << (a % 64);
  const uint64_t tailMask = (b % 64) ? ~uint64_t(0) >> (64 - b % 64) : 0;
  if (wa == wb) return uint32_t(std::popcount(starts[wa] & headMask & tailMask));
  uint32_t n = uint32_t(std::popcount(starts[wa] & headMask));
  for (size_t w = wa + 1; w < wb; ++w) n += uint32_t(std::popcount(starts[w]));
  if (tailMask) n += uint32_t(std::popcount(starts[wb] & tailMask));
  return n;
}

void FreeIndexAdd(uint32_t block) {
  const uint32_t unit = (block - Record().firstBlock) / 4;
  const uint32_t word = unit / 64;
  gZone.freeStarts[word] |= uint64_t(1) << (unit % 64);
  gZone.freeWords[word / 64] |= uint64_t(1) << (word % 64);
}

void FreeIndexRemove(uint32_t block) {
  const uint32_t unit = (block - Record().firstBlock) / 4;
  const uint32_t word = unit / 64;
  uint64_t& bits = gZone.freeStarts[word];
  bits &= ~(uint64_t(1) << (unit % 64));
  if (bits == 0) gZone.freeWords[word / 64] &= ~(uint64_t(1) << (word % 64));
}

uint32_t FreeIndexNext(uint32_t from) {
  const uint32_t first = Record().firstBlock;
  if (from < first) from = first;
  const size_t unit = (from - first) / 4;
  const std::vector<uint64_t>& starts = gZone.freeStarts;
  const std::vector<uint64_t>& words = gZone.freeWords;
  size_t word = unit / 64;
  if (word >= starts.size()) return 0;
  uint64_t bits = starts[word] & (~uint64_t(0) << (unit % 64));
  if (bits == 0) {
    // The next word of starts that holds a free block, through the summary.
    ++word;
    size_t group = word / 64;
    if (group >= words.size()) return 0;
    uint64_t summary = (word % 64) ? words[group] & (~uint64_t(0) << (word % 64)) : words[group];
    while (summary == 0) {
      if (++group >= words.size()) return 0;
      summary = words[group];
    }
    word = group * 64 + size_t(std::countr_zero(summary));
    bits = starts[word];
  }
  return first + uint32_t(word * 64 + size_t(std::countr_zero(bits))) * 4;
}

void FreeIndexClear() {
  std::fill(gZone.freeStarts.begin(), gZone.freeStarts.end(), 0);
  std::fill(gZone.freeWords.begin(), gZone.freeWords.end(), 0);
  std::fill(gZone.blockStarts.begin(), gZone.blockStarts.end(), 0);
  gZone.blockCount = 0;
}

uint32_t CellOffset(uint32_t number) {
  if (number < uint32_t(kInlineMasters)) return kRecordOffset + 4 * number;
  const uint32_t k = number - kInlineMasters;
  return gZone.masterBlocks[k / kMastersPerBlock] + 4 * (k % kMastersPerBlock);
}

TbxHandle MakeId(uint32_t number) {
  return TbxHandle{(uint32_t(gZone.generations[number]) << 24) |
                   (kTbxForeignHandleFirst + 1 + number)};
}

bool Resolve(TbxHandle h, Located* out) {
  if (!gZone.laidOut) return false;
  const uint32_t low = h.id & 0x00FFFFFF;
  if (low <= kTbxForeignHandleFirst) return false;
  const uint32_t number = low - kTbxForeignHandleFirst - 1;
  if (number >= gZone.masterCount) return false;
  if ((h.id >> 24) != gZone.generations[number]) return false;
  const uint32_t cell = CellOffset(number);
  const uint32_t data = CellAt(cell);
  if ((data & 3) != 0) return false;  // free cells are odd
  const CacheZoneRecord& r = Record();
  if (data < r.firstBlock + kHeaderBytes || data - kHeaderBytes >= r.endMarker) return false;
  const uint32_t block = data - kHeaderBytes;
  const CacheBlockHeader& hd = Header(block);
  if (!(hd.flags & kFlagInUse) || hd.masterPointer != cell) return false;
  *out = Located{number, cell, block};
  return true;
}

bool TakeMaster(uint32_t* number) {
  if (Record().freeMasterHead == 0 && !MakeMasterBlock()) return false;
  if (!gZone.laidOut || Record().freeMasterHead == 0) return false;
  const uint32_t n = Record().freeMasterHead - 1;
  Record().freeMasterHead = CellAt(CellOffset(n)) >> 1;
  *number = n;
  return true;
}

void ReturnMaster(uint32_t number) {
  if (!gZone.laidOut) return;
  ++gZone.generations[number];
  CellAt(CellOffset(number)) = FreeLink(Record().freeMasterHead);
  Record().freeMasterHead = number + 1;
}

void WriteFreeBlock(uint32_t block, int32_t total, uint32_t previous) {
  Header(block) = CacheBlockHeader{0, previous, total - kHeaderBytes, 0, 0, 0};
  Header(block + uint32_t(total)).previous = block;
  BlockStartAdd(block);
  FreeIndexAdd(block);
}

void MergeWithNext(uint32_t block) {
  const uint32_t next = NextOf(block);
  FreeIndexRemove(next);
  BlockStartRemove(next);
  Header(block).size += TotalOf(next);
  Header(NextOf(block)).previous = block;
  if (Record().rover == next) Record().rover = block;
}

void SetBlockExtent(uint32_t block, int32_t capacity, int32_t newSize, bool mergeTail) {
  CacheBlockHeader& h = Header(block);
  const int32_t rounded = RoundUp4(newSize);
  const int32_t rest = capacity - rounded;
  h.size = newSize;
  if (rest < kHeaderBytes) {
    h.slack = uint8_t(capacity - newSize);
    return;
  }
  h.slack = uint8_t(rounded - newSize);
  const uint32_t tail = block + kHeaderBytes + uint32_t(rounded);
  WriteFreeBlock(tail, rest, block);
  Record().freeBytes += rest;
  if (mergeTail && IsFree(NextOf(tail))) MergeWithNext(tail);
}

void CarveBlock(uint32_t block, int32_t size, uint8_t flags, int16_t tag, uint32_t cell) {
  CacheBlockHeader& h = Header(block);
  const int32_t capacity = h.size + h.slack;
  Record().freeBytes -= kHeaderBytes + capacity;
  FreeIndexRemove(block);
  h.flags = flags;
  h.tag = tag;
  h.masterPointer = cell;
  // The successor of a free block is never free, except next to the run that
  // FindRoomByMoving is emptying: that run must keep its headers.
  SetBlockExtent(block, capacity, size, false);
  std::memset(DataOf(block), 0, size_t(size));
  if (cell) CellAt(cell) = block + kHeaderBytes;
  SetRover(NextOf(block));
}

uint32_t ReleaseBlock(uint32_t block) {
  CacheBlockHeader& h = Header(block);
  Record().freeBytes += TotalOf(block);
  h.size += h.slack;
  h.slack = 0;
  h.flags = 0;
  h.tag = 0;
  h.masterPointer = 0;
  FreeIndexAdd(block);
  if (IsFree(NextOf(block))) MergeWithNext(block);
  const uint32_t previous = Header(block).previous;
  if (previous != 0 && IsFree(previous)) {
    MergeWithNext(previous);
    block = previous;
  }
  const uint32_t rover = Record().rover;
  if (rover != 0 && Header(rover).size < Header(block).size) Record().rover = block;
  return block;
}

uint32_t SearchFreeBlock(int32_t rounded, uint32_t skipFrom, uint32_t skipTo) {
  const CacheZoneRecord& r = Record();
  if (rounded > r.usableSize - kHeaderBytes) return 0;
  const uint32_t start = r.rover != 0 ? r.rover : Header(r.endMarker).previous;
  if (start == 0) return 0;
  // Next fit: the free blocks from start to the end, then from the first
  // block up to start.  The blocks in use between them are counted only when
  // the zone holds enough for the block bound to matter.
  const bool countBlocks = gZone.blockCount > uint32_t(kSearchBlockLimit);
  uint32_t countedTo = start;  // blocksBefore counts the blocks from start to here
  int64_t blocksBefore = 0;
  int32_t freeSeen = 0;
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1 && countBlocks) {
      blocksBefore += CountBlockStarts(countedTo, r.endMarker);
      countedTo = r.firstBlock;
    }
    const uint32_t limit = pass == 0 ? r.endMarker : start;
    uint32_t block = FreeIndexNext(pass == 0 ? start : r.firstBlock);
    while (block != 0 && block < limit) {
      if (block >= skipFrom && block < skipTo) {
        block = FreeIndexNext(skipTo);
        continue;
      }
      if (countBlocks) {
        blocksBefore += CountBlockStarts(countedTo, block);
        countedTo = block;
        if (blocksBefore >= kSearchBlockLimit) return 0;
      }
      if (Header(block).size >= rounded) return block;
      if (++freeSeen >= kSearchFreeLimit) return 0;
      block = FreeIndexNext(block + 4);
    }
  }
  return 0;
}

int32_t AskFlush(int64_t wanted) {
  if (wanted <= 0) return 0;
  if (!gZone.flushProc) {
    EngineInnerAbsent("the cache zone's memory request to the flush");
    return 0;
  }
  return gZone.flushProc(int32_t(std::min<int64_t>(wanted, INT32_MAX)));
}

uint32_t FindFreeBlock(int32_t rounded) {
  if (rounded > Record().usableSize - kHeaderBytes) return 0;
  uint32_t block = SearchFreeBlock(rounded);
  if (block != 0 || gZone.inShortage) return block;
  gZone.inShortage = true;
  const int64_t wanted = std::max<int64_t>(gZone.flushAmount, int64_t(rounded) + kHeaderBytes);
  if (Record().freeBytes < wanted) AskFlush(wanted - Record().freeBytes);
  if (gZone.laidOut) {
    // Blocks that never move (master pointers, locked blocks) can split the
    // free space so that no compaction makes a block this large: moving every
    // block of the zone then gains nothing.
    if (CompactionWouldFit(rounded)) {
      CompactZone();
      block = SearchFreeBlock(rounded);
    }
    if (block == 0 && AskFlush(wanted) > 0 && gZone.laidOut) block = SearchFreeBlock(rounded);
  }
  gZone.inShortage = false;
  return gZone.laidOut ? block : 0;
}

}  // namespace cache_zone
