// The per-table record cache: packed records waiting for the flush and loaded
// ones kept for reuse, in three levels of 256 slots indexed by bits 16-23,
// 8-15 and 0-7 of the record number.
//
// Levels: cache handles of 1024 bytes (purpose tag 11, zero-filled when made),
// 256 slots of a 32-bit handle id each (0 = empty).  The first level hangs off
// TableListEntry::recordCacheLevel1; record 0x012345 is slot 0x01 of it, slot
// 0x23 of the second level there and slot 0x45 of the third.  Record numbers
// outside 0 .. 0xffffff are never cached.
//
// A cached record is a cache handle: a 6-byte prefix, then the packed record.
//   0    flags: bit 0 to be written by the flush; bit 1 being saved
//   1    use count, 1 to 10
//   2-5  DataAddress the record is to be written at
//
// None of these calls yields except RecordCachePut (while another put runs)
// and the waits for the shared busy slot in Put and Remove.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/tbx_types.h"

enum : uint8_t { kCachedToWrite = 0x01, kCachedBeingSaved = 0x02 };
constexpr int32_t kCachedPrefixBytes = 6;
constexpr uint8_t kCacheMaxUseCount = 10;
// Ticks a put waits for another put to end before it goes on regardless.
constexpr uint32_t kRecordCachePutWaitTicks = 1199;

// The table whose put is in progress (0 none).  Aging and the memory release
// leave that table alone.
extern int16_t gRecordCachePutMarker;
// The cached record being loaded or resized; the memory release never frees it.
extern TbxHandle gRecordCacheEntryInUse;
// Raised by every put, removal and table release: a reader that planned from
// the cache's state compares it to learn that entries may have changed since.
extern uint32_t gRecordCacheGeneration;

// Puts a record's handle in the table's cache (replacing an older entry, whose
// use count it takes + 1); false when the levels cannot be made, the record
// number or table is out of range or the handle is shorter than the prefix.
// The cache owns the handle after a true answer (an older entry is freed);
// after false the caller still owns it.  Raises gDataFile.dataModified when
// the handle's flags have bit 0 set.  May yield.
bool RecordCachePut(int32_t record, int16_t table, TbxHandle handle);
// The cached handle (still the cache's) or null; a hit raises the use count
// (at most 10).
TbxHandle RecordCacheFind(int32_t record, int16_t table);
// Frees the entry and any level left empty (innermost first) whose lock bit
// in gLockRecordCache is clear.  Nothing when the record is not cached.
void RecordCacheRemove(int32_t record, int16_t table);

// For the flush's memory release: frees clean entries (flags 0) of use count
// at most useLimit (a negative limit: any count), never gRecordCacheEntryInUse
// and nothing of the table a put is changing, then the levels left empty
// whose lock bits are clear; stops once wanted bytes are released (nothing
// for wanted <= 0).  The bytes released.
int32_t ReleaseRecordCacheMemory(int32_t wanted, int useLimit);
// Lowers every use count above 1 by one (every table but the one a put is
// changing).
void AgeRecordCache();
// Calls visit(table, record, handle) for each entry with bit 0 set and bit 1
// clear, in table and record order.  The entries are collected first, so visit
// may change the flags of the entry it is given or remove it.
void ForEachDirtyRecord(const std::function<void(int16_t, int32_t, TbxHandle)>& visit);
// Frees every entry and level of the table's cache (closing the database).
void RecordCacheReleaseTable(int16_t table);
