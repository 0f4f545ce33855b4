// Handles of the engine's cache zone.
//
// The engine keeps its cached pages, record buffers, packed records and
// bitmaps in handles of its own zone: one block of memory reserved at start-up
// and carved into blocks that can move (compaction), each reached through a
// master pointer.  A cache handle is a TbxHandle whose id lies above
// kTbxForeignHandleFirst; every CacheHandle* call also accepts a platform
// handle and then forwards to the platform's handle calls, so a 32-bit handle
// field can hold either kind.  Without a zone (none created, or it could not be
// reserved) every handle comes from the platform.
//
// Data of a handle may move while it is unlocked: take the address with
// CacheHandleLock (or CacheHandleDeref while locked) and use it only until the
// matching unlock.
//
// Every call leaves LastEngineError 0 on success, else the code (-108 no room,
// -117 a locked block cannot be resized, -109/-111 not a handle).
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// Purpose tags: who made a block.
enum CachePurpose : int16_t {
  kCacheTagMasterPointers = 1,
  kCacheTagRecordBlock = 2,      // record blocks read from disk, record load buffers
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

// Lays out a zone of size bytes (the zone proper is size - 108) in memory the
// caller has reserved with CacheZoneReserve; false when there is none.
bool CacheZoneInit(int32_t size);
// Reserves the zone's memory (rounded up to the page size, retried one page
// smaller at a time down to minimum), lays it out and sets the flush amount;
// the size reserved, 0 when nothing could be had.
int32_t CacheZoneCreate(int32_t requested, int32_t minimum);
// Frees the zone and every handle in it (at the end of the program, in tests).
void CacheZoneDispose();
bool CacheZoneExists();
int32_t CacheZoneFreeBytes();
int32_t CacheZoneSize();
// Bytes the flush is asked to free at a time.
int32_t CacheFlushAmount();
// Slides movable blocks together.
void CacheZoneCompact();

// The routine the zone calls when it runs short: it should release at least
// wanted bytes of cached data and return the bytes released.  Installed by the
// cache manager.
using CacheZoneFlushProc = int32_t (*)(int32_t wanted);
void SetCacheZoneFlushProc(CacheZoneFlushProc proc);

// A new handle of size bytes (zero-filled), tagged.  CacheHandleNew falls back
// to a platform handle when the zone has no room; CacheHandleNewWithFlags only
// when fallback is set.  Null with -108 on failure.
TbxHandle CacheHandleNew(int32_t size, int16_t tag);
TbxHandle CacheHandleNewDefault(int32_t size, int16_t tag);
TbxHandle CacheHandleNewWithFlags(int32_t size, bool fallback, int16_t tag);
void CacheHandleDispose(TbxHandle h);
// Disposes *h (either kind) and sets it to null.
void DisposeHandleAndClear(TbxHandle* h);
// Resizes; new bytes are zero.  -117 for a locked zone block, -108 no room.
int16_t CacheHandleSetSize(TbxHandle h, int32_t size);
int32_t CacheHandleSize(TbxHandle h);
// Bytes the block takes in the zone (header, data and slack); the platform
// size for a platform handle.
int32_t CacheHandleBlockBytes(TbxHandle h);
// Locks the handle and returns its data address (null for a dead handle).
void* CacheHandleLock(TbxHandle h);
void CacheHandleUnlock(TbxHandle h);
bool CacheHandleIsLocked(TbxHandle h);
// The data address of a handle; stable only while it is locked.
void* CacheHandleDeref(TbxHandle h);
// The platform's state byte: 0x80 locked, 0x40 purgeable, 0x20 resource.
uint8_t CacheHandleGetState(TbxHandle h);
void CacheHandleSetState(TbxHandle h, uint8_t state);
// The purpose tag (0 for a platform handle).
int16_t CacheHandleTag(TbxHandle h);
// True when h is a handle of the zone.
bool CacheHandleInZone(TbxHandle h);
// Frees oldHandle; when its freed block can hold kept's data, kept's data
// moves into it (kept keeps its id and tag).
void CacheHandleMoveInto(TbxHandle oldHandle, TbxHandle kept);
