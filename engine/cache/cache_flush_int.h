// The phases of one flush and their helpers (the flush's own sources only).
#pragma once

#include <cstdint>

#include "engine/cache/cache_manager.h"
#include "platform/tbx_types.h"

namespace cache_flush_internal {

// Phases 1-7 in their order; each returns 0 or the first write error, notes
// locked or busy items on the manager and calls its Pulse between items.
int16_t EraseFreedRecordBlocks(VCacheManager* manager);
int16_t WriteDirtyRecords(VCacheManager* manager);
int16_t WriteDirtyIndexPages(VCacheManager* manager);
int16_t WriteDirtyAddressTables(VCacheManager* manager);
int16_t WriteDirtyIndexAddressTables(VCacheManager* manager);
int16_t WriteDirtyIndexDescriptors(VCacheManager* manager);
int16_t WriteDirtyBitmaps(VCacheManager* manager);

// After the phases: the changed segment records, then the table header block
// (whole when it changed, else its 42-byte head).  0 or the code.
int16_t WriteSegmentRecordsAndHead();

// The cached record's handle without touching its use count; null when the
// record is not cached.
TbxHandle PeekCachedRecord(int16_t table, int32_t record);
// Cached records of every table with bit 0 and bit 1 set (being saved).
int32_t CountRecordsBeingSaved();

// Sort arrays of phases 2 and 3 hold at most this many entries; with no
// memory for that, kSortFallbackEntries.
constexpr int32_t kSortMaxEntries = 0x100000;
constexpr int32_t kSortFallbackEntries = 1024;
// The index pages' sort array starts at this many entries and grows while
// the pages found fill it.
constexpr int32_t kSortFirstIndexEntries = 4096;
// Forces the sort array's size (0: the normal choice; -1: no array at all).
void SetSortEntriesForTests(int32_t entries);
int32_t SortEntriesForTests();

}  // namespace cache_flush_internal
