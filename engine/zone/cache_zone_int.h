// Inside the cache zone: the layout of its memory and the block operations
// shared by the zone's source files.  Only cache_zone*.cc include this.
//
// Zone memory (offsets from its start; every link is a 32-bit offset so that a
// block header stays 16 bytes on a 64-bit build; offset 0 means "none"):
//
//   offset   size  meaning
//   0        4     unused, so that no cell or block has offset 0
//   4        60    zone record (CacheZoneRecord)
//   64       N     the zone proper, N = size - 108 rounded down to 4: blocks
//                  that tile it exactly, each a CacheBlockHeader and its data
//   64 + N   16    end marker block (size -1)
//   80 + N   28    unused
//
// Block: header, then size bytes of data, then slack bytes; the next block
// starts at data + size + slack.  Sizes and slacks keep every block a multiple
// of 4 bytes, so data addresses are 4-byte aligned.
//
// Master pointers: master pointer number n has a 32-bit cell, the eight inline
// cells of the zone record for n < 8, else cell (n - 8) % 1024 of master-
// pointer block (n - 8) / 1024 (blocks tagged 1 that never move).  A live cell
// holds its block's data offset (a multiple of 4); a free cell holds
// ((next free number + 1) << 1) | 1, so a free cell is always odd and a stale
// handle can never be taken for a live one.
//
// Handle id: bits 0-23 kTbxForeignHandleFirst + 1 + n, bits 24-31 the
// generation of master pointer n, raised each time it is freed.  n stays below
// kMaxMasters, so bits 0-23 never exceed 0xFFFFFB.
//
// Free bytes: the sum over free blocks of 16 + size (a free block has slack 0).
// No two free blocks are adjacent outside the middle of an operation.
//
// Free-block index: one bit for each 4-byte unit of the zone proper, set where
// a free block starts, and a summary bit for each 64 of them that holds a set
// bit.  The search goes from free block to free block in memory order without
// reading the headers of the blocks in use between them.  A second bit array
// marks where any block starts, with their count, so that the search can still
// stop after 1200000 blocks when the zone holds more than that.  Every routine
// that makes, carves, merges or frees a block keeps both; compaction rebuilds
// them.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/zone/cache_zone.h"
#include "platform/tbx_memory.h"

namespace cache_zone {

struct CacheZoneRecord {
  uint32_t inlineMasters[8];  // cells of master pointers 0-7
  uint32_t freeMasterHead;    // number + 1 of the first free master pointer; 0 none
  uint32_t rover;             // block where the next search starts; 0 none
  int32_t mastersPerBlock;    // master pointers made at a time
  int32_t usableSize;         // N, bytes of the zone proper
  int32_t freeBytes;
  uint32_t firstBlock;
  uint32_t endMarker;
};
static_assert(sizeof(CacheZoneRecord) == 60);

struct CacheBlockHeader {
  uint32_t masterPointer;  // offset of the block's cell; 0 while free and for tag-1 blocks
  uint32_t previous;       // offset of the block before in memory; 0 for the first
  int32_t size;            // requested data bytes; -1 for the end marker
  uint8_t slack;           // unused bytes after the data
  uint8_t flags;           // 0 free, else kFlagInUse | kFlagLocked | ...
  int16_t tag;             // purpose tag
};
static_assert(sizeof(CacheBlockHeader) == 16);

enum : uint8_t {
  kFlagLocked = 0x01,
  kFlagResource = 0x02,
  kFlagPurgeable = 0x04,
  kFlagInUse = 0x20,
};

constexpr uint32_t kRecordOffset = 4;
constexpr uint32_t kFirstBlockOffset = 64;
constexpr int32_t kZoneOverhead = 108;
constexpr int32_t kHeaderBytes = 16;
constexpr int32_t kMastersPerBlock = 1024;
constexpr int32_t kInlineMasters = 8;
// Master pointer numbers whose ids stay within 24 bits above the platform's
// and never read as a 32-bit value that callers keep for "no handle": with the
// generation at 0xFF the low 24 bits 0xFFFFFC-0xFFFFFF give -4, -3, -2 and -1
// (the placeholders of a record's saved copy, the slot-type descriptor), so
// the highest id's low bits are 0xFFFFFB (master pointer 2097146).
constexpr uint32_t kMaxMasters = 0x00FFFFFB - kTbxForeignHandleFirst;
constexpr int32_t kSearchFreeLimit = 1200;
constexpr int32_t kSearchBlockLimit = 1200000;
constexpr int32_t kMaxHoles = 32;
constexpr int32_t kMinFlushAmount = 512 * 1024;

struct ZoneState {
  char* memory = nullptr;  // reserved block (TbxPtrNew), 16-byte aligned
  int32_t reserved = 0;    // its size
  bool laidOut = false;
  int32_t flushAmount = kMinFlushAmount;
  CacheZoneFlushProc flushProc = nullptr;
  bool defaultFallback = true;
  bool inShortage = false;             // the flush and compaction path is running
  std::vector<uint32_t> masterBlocks;  // data offset of each master-pointer block
  uint32_t masterCount = 0;            // master pointers made so far
  std::vector<uint8_t> generations;    // per master pointer number
  std::vector<uint64_t> freeStarts;    // bit per 4-byte unit: a free block starts there
  std::vector<uint64_t> freeWords;     // bit per word of freeStarts that is not 0
  std::vector<uint64_t> blockStarts;   // bit per 4-byte unit: a block starts there
  uint32_t blockCount = 0;             // blocks of the zone proper (bits of blockStarts)
};
extern ZoneState gZone;

inline CacheZoneRecord& Record() {
  return *reinterpret_cast<CacheZoneRecord*>(gZone.memory + kRecordOffset);
}
inline CacheBlockHeader& Header(uint32_t block) {
  return *reinterpret_cast<CacheBlockHeader*>(gZone.memory + block);
}
inline uint32_t& CellAt(uint32_t cell) { return *reinterpret_cast<uint32_t*>(gZone.memory + cell); }
inline char* DataOf(uint32_t block) { return gZone.memory + block + kHeaderBytes; }
inline int32_t TotalOf(uint32_t block) {
  const CacheBlockHeader& h = Header(block);
  return kHeaderBytes + h.size + h.slack;
}
inline uint32_t NextOf(uint32_t block) { return block + uint32_t(TotalOf(block)); }
inline bool IsEnd(uint32_t block) { return block == Record().endMarker; }
inline bool IsFree(uint32_t block) { return !IsEnd(block) && Header(block).flags == 0; }
// In use, unlocked and reached through a master pointer: compaction may move it.
inline bool IsMovable(uint32_t block) {
  const CacheBlockHeader& h = Header(block);
  return !IsEnd(block) && (h.flags & kFlagInUse) && !(h.flags & kFlagLocked) &&
         h.masterPointer != 0;
}
inline int32_t RoundUp4(int32_t size) { return (size + 3) & ~3; }

// A live zone handle, looked up.
struct Located {
  uint32_t number;  // master pointer number
  uint32_t cell;    // offset of its cell
  uint32_t block;   // offset of its block header
};

uint32_t CellOffset(uint32_t number);
TbxHandle MakeId(uint32_t number);
// True when h is a live handle of the zone; fills *out.
bool Resolve(TbxHandle h, Located* out);

// Takes a free master pointer (making 1024 when none is left); false: no room.
bool TakeMaster(uint32_t* number);
// Returns a master pointer to the free list; its ids become dead.
void ReturnMaster(uint32_t number);

// Sizes the free-block index for a zone proper of usable bytes, empty; false
// when its memory cannot be had.
bool FreeIndexReset(int32_t usable);
// Enters or removes the free block starting at offset block in the index.
void FreeIndexAdd(uint32_t block);
void FreeIndexRemove(uint32_t block);
// Marks a new block boundary at offset block, or removes one (merges).
void BlockStartAdd(uint32_t block);
void BlockStartRemove(uint32_t block);
// Blocks starting in [from, to), from <= to.
uint32_t CountBlockStarts(uint32_t from, uint32_t to);
// The first indexed free block at offset from or after it; 0 when none.
uint32_t FreeIndexNext(uint32_t from);
// Empties the index and the block starts (compaction enters the blocks again).
void FreeIndexClear();

// Writes a free block header of total bytes at block (previous link given) and
// points the following block back at it.  No accounting.
void WriteFreeBlock(uint32_t block, int32_t total, uint32_t previous);
// Merges the free block after block into it (both free).
void MergeWithNext(uint32_t block);
// Gives block (whose data spans capacity bytes) the data size newSize: a
// remainder of 16 bytes or more becomes a free block after it (merged with a
// free successor when mergeTail), else slack.  Adds the remainder to free bytes.
void SetBlockExtent(uint32_t block, int32_t capacity, int32_t newSize, bool mergeTail);
// Makes the free block an in-use block of size bytes (zeroed) for cell.
void CarveBlock(uint32_t block, int32_t size, uint8_t flags, int16_t tag, uint32_t cell);
// Frees an in-use block (not its master pointer), merges it with free
// neighbours; the merged block.
uint32_t ReleaseBlock(uint32_t block);

// Next-fit search for a free block of at least rounded bytes, skipping blocks
// in [skipFrom, skipTo); 0 when none within the bounds.
uint32_t SearchFreeBlock(int32_t rounded, uint32_t skipFrom = 0, uint32_t skipTo = 0);
// The search with the shortage path (flush, compact, search again).
uint32_t FindFreeBlock(int32_t rounded);
// Asks the installed flush proc to free wanted bytes; the bytes it freed.
int32_t AskFlush(int64_t wanted);

void CompactZone();
// True when CompactZone would leave a free block of at least rounded bytes;
// reads the blocks, moves none.
bool CompactionWouldFit(int32_t rounded);
// A free block of at least rounded bytes, moving blocks out of the way when no
// free block is large enough; 0 when none.
uint32_t FindRoomByMoving(int32_t rounded);

}  // namespace cache_zone
