// Handles of the engine's cache zone.
//
// The engine keeps its cached pages, record buffers, packed records and
// bitmaps in handles of its own zone: one block of memory reserved at start-up
// and carved into blocks that can move (compaction), each reached through a
// master pointer.  A cache handle is a TbxHandle whose id's low 24 bits lie
// above kTbxForeignHandleFirst (they name its master pointer; the high 8 bits
// are a generation, so a disposed id stays dead when the master pointer is
// reused, until 256 reuses of that one; at most 2,097,147 master pointers, after
// which the zone has no room, so that no id reads as -1 to -4).  Every CacheHandle* call also
// accepts a platform handle and then forwards to the platform's handle calls, so a 32-bit handle
// field can hold either kind.  Without a zone (none created, or it could not be
// reserved) every handle comes from the platform.
//
// Data of a handle may move while it is unlocked: take the address with
// CacheHandleLock (or CacheHandleDeref while locked) and use it only until the
// matching unlock.  Data in the zone is 4-byte aligned only (blocks are
// multiples of 4 bytes): copy wider values in and out with memcpy.
//
// When the zone runs short it calls the flush proc (which may dispose of
// handles, and may yield), compacts and searches again; any unlocked zone
// handle may move during CacheHandleNew*, CacheHandleSetSize and
// CacheZoneCompact.  Nothing else yields.  The purgeable bit is kept for the
// caller; the zone never purges a block.
//
// Every call leaves LastEngineError 0 on success, else the code (-108 no room,
// -117 a locked block cannot be resized, -109/-111 not a handle).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/tbx_types.h"

// Purpose tags: who made a block.
enum CachePurpose : int16_t {
  kCacheTagMasterPointers = 1,
  kCacheTagRecordBlock = 2,  // record blocks read from disk, record load buffers
  kCacheTagSelection = 3,
  kCacheTagBitmapPage = 4,
  kCacheTagAddressPage = 5,
  kCacheTagIndexAddressPage = 6,
  kCacheTagIndexPage = 7,
  kCacheTagText = 8,
  kCacheTagFreedAddresses = 9,
  kCacheTagPlaceholder = 10,
  kCacheTagRecordCacheLevel = 11,
  kCacheTagAddressTableCache = 12,
  kCacheTagTransactionMap = 13,
  kCacheTagTransactionVersion = 15,
  kCacheTagBitmapDirectory = 17,
  kCacheTagAllocationHints = 18,
  kCacheTagRecordBuffer = 19,
  kCacheTagDefault = 21,
  kCacheTagIndexDirectory = 22,
  kCacheTagIndexCacheLevel = 23,
};

// Reserves the zone's memory (a platform pointer, so tbx::SetMemoryLimit and
// tbx::FailAllocation bound it in tests): requested rounded up to the
// page size, retried one page smaller at a time down to minimum (at least one
// page).  Frees an earlier zone first.  The size reserved, 0 when nothing could
// be had.
int32_t CacheZoneReserve(int32_t requested, int32_t minimum);
// Lays out a zone of size bytes (the zone proper is size - 108) in memory the
// caller has reserved with CacheZoneReserve: one free block, the end marker,
// eight master pointers.  Every earlier zone handle dies.  False when no
// memory is reserved, size is larger than it or too small.
bool CacheZoneInit(int32_t size);
// Reserves the zone's memory (rounded up to the page size, retried one page
// smaller at a time down to minimum), lays it out and sets the flush amount;
// the size reserved, 0 when nothing could be had.
int32_t CacheZoneCreate(int32_t requested, int32_t minimum);
// Frees the zone and every handle in it (at the end of the program, in tests).
void CacheZoneDispose();
bool CacheZoneExists();
// Sum of the free blocks' bytes, headers included (0 without a zone).
int32_t CacheZoneFreeBytes();
// The size reserved for the zone (0 without one).
int32_t CacheZoneSize();
// Bytes the flush is asked to free at a time: a quarter of the zone up to
// 2 MB, else ln(size in MB) MB and at least 512 KB; 512 KB without a zone.
int32_t CacheFlushAmount();
// Slides movable blocks (unlocked handles) down over the free space; locked
// blocks stay, and up to 32 holes before them take later blocks that fit.
// Leaves the free space in as few free blocks as the locked ones allow.
void CacheZoneCompact();

// The routine the zone calls when it runs short: it should release at least
// wanted bytes of cached data and return the bytes released.  Installed by the
// cache manager.
using CacheZoneFlushProc = int32_t (*)(int32_t wanted);
void SetCacheZoneFlushProc(CacheZoneFlushProc proc);
// The routine installed (null when none).
CacheZoneFlushProc GetCacheZoneFlushProc();
// The fallback CacheHandleNewDefault uses (initially true).
void SetCacheZoneDefaultFallback(bool fallback);

// A new handle of size bytes (zero-filled), tagged.  CacheHandleNew falls back
// to a platform handle when the zone has no room; CacheHandleNewWithFlags only
// when fallback is set.  Negative sizes count as 0.  Without a zone every
// handle is a platform handle.  Null with -108 on failure.
TbxHandle CacheHandleNew(int32_t size, int16_t tag);
TbxHandle CacheHandleNewDefault(int32_t size, int16_t tag);
TbxHandle CacheHandleNewWithFlags(int32_t size, bool fallback, int16_t tag);
// Frees a handle of either kind; its id dies.  A null or dead handle leaves
// the platform's -109 or -111.
void CacheHandleDispose(TbxHandle h);
// Disposes *h (either kind) and sets it to null; nothing for a null *h.
void DisposeHandleAndClear(TbxHandle* h);
// Resizes; new bytes are zero.  -117 for a locked zone block, -108 no room,
// -50 a negative size; on failure the handle keeps its size and data.  May
// move the block (unless locked).
int16_t CacheHandleSetSize(TbxHandle h, int32_t size);
// The data size; negative (-109, -111) when h is no live handle.
int32_t CacheHandleSize(TbxHandle h);
// Bytes the block takes in the zone (header, data and slack); the platform
// size for a platform handle.
int32_t CacheHandleBlockBytes(TbxHandle h);
// Locks the handle and returns its data address (null for a dead handle).
void* CacheHandleLock(TbxHandle h);
void CacheHandleUnlock(TbxHandle h);
bool CacheHandleIsLocked(TbxHandle h);
// The data address and size of a handle, in one lookup and without locking
// it: for a few reads or writes with no other cache call in between (nothing
// can move the data then).  Null and size 0 for a dead or empty handle.  The
// engine's error state is left as it was.
void* CacheHandlePeek(TbxHandle h, int32_t* size);
// The data address of a handle; stable only while it is locked.
void* CacheHandleDeref(TbxHandle h);
// The platform's state byte: 0x80 locked, 0x40 purgeable, 0x20 resource.
uint8_t CacheHandleGetState(TbxHandle h);
void CacheHandleSetState(TbxHandle h, uint8_t state);
// The purpose tag (0 for a platform handle).
int16_t CacheHandleTag(TbxHandle h);
// True when h is a live handle of the zone.
bool CacheHandleInZone(TbxHandle h);
// Frees oldHandle; when its freed block can hold kept's data and kept is an
// unlocked zone handle, kept's data moves into it (kept keeps its id, tag and
// state) and kept's old block is freed.
void CacheHandleMoveInto(TbxHandle oldHandle, TbxHandle kept);

// ---- Diagnostics and test controls ----

// One block of the zone as it lies in memory (offsets from the zone's start).
struct CacheBlockInfo {
  uint32_t offset;
  uint32_t previous;  // offset of the block before, 0 for the first
  int32_t size;       // -1 for the end marker
  uint8_t slack;
  uint8_t flags;  // 0 free; 0x20 in use, bit 0 locked, 1 resource, 2 purgeable
  int16_t tag;
  uint32_t masterPointer;  // offset of its master pointer cell, 0 for none
  uint32_t masterTarget;   // what that cell holds (the data offset), 0 for none
  TbxHandle handle;        // the handle of that master pointer, null for none
};
// Every block in memory order, the end marker last; empty without a zone.
std::vector<CacheBlockInfo> CacheZoneBlocks();
// The block the next search starts at (0: none).
uint32_t CacheZoneRover();
// The offsets of the free blocks as the zone's index of them holds them, in
// memory order (the search reads the index, never the blocks in use).
std::vector<uint32_t> CacheZoneIndexedFreeBlocks();
// The number of blocks (without the end marker) the index counts; 0xFFFFFFFF
// when its count and its marks disagree.
uint32_t CacheZoneIndexedBlockCount();
// The offsets where the index marks a block start, in memory order.
std::vector<uint32_t> CacheZoneIndexedBlockStarts();
// Disposes of the zone and forgets the flush proc and the settings.
void ResetCacheZoneForTests();
