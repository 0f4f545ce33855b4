// The engine's named lock areas: arrays of lock bits around the structures
// that every process shares.  A process that finds a bit set yields until it is
// clear (BitLockAcquire); the cache-flush process neither takes nor waits, it
// tests the bits and skips what is locked.
//
//   area                      bit per          guards
//   gLockFreedAddresses       table            the table's list of freed addresses
//   gLockRecordCache[0..2]    table / first / second level index
//                                              freeing record-cache levels
//   gLockIndexCache[0..1]     index / first level index
//                                              freeing index-cache levels
//   gLockIndexPageTable       one bit          creating the index page cache
//   gLockAddressTable[0..1]   table            the table's address pages and directory
//   gLockAddressPage          page number      one cached address page while written
//   gLockIndexAddress[0..3]   index / page / index / index
//                                              an index's address pages, one page,
//                                              its directory, its descriptor
//   gLockSegmentAllocation    segment (0-based) the segment's bitmap pages and directory
//   gLockBitmapPage           page number      one cached bitmap page while written
#pragma once

#include <cstdint>

#include "engine/context/engine_services.h"

extern EngineLockArea gLockFreedAddresses;
extern EngineLockArea gLockRecordCache[3];
extern EngineLockArea gLockIndexCache[2];
extern EngineLockArea gLockIndexPageTable;
extern EngineLockArea gLockAddressTable[2];
extern EngineLockArea gLockAddressPage;
extern EngineLockArea gLockIndexAddress[4];
extern EngineLockArea gLockSegmentAllocation;
extern EngineLockArea gLockBitmapPage;

// Makes every area large enough for the counts (bits keep their values; new
// bits are clear).  Areas indexed by a page number hold 0x40000 bits; the
// record-cache and index-cache level areas 256 and 512.
void EngineSizeLockAreas(int32_t tables, int32_t indexes, int32_t segments);
// Frees every area.
void EngineFreeLockAreas();
