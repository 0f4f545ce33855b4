// Installs the index layer in the storage layer: the cache flush writes
// changed index pages and descriptors through it (flush_index_hooks.h), and
// the record packer updates index keys through it (record_index_hooks.h).
#pragma once

#include <cstdint>

#include "engine/records/record_buffer.h"

class VCacheManager;

// Installs both sets of hooks (start-up, once the data file is open or
// before), and the cache flush's start of the indexing process.
void InstallIndexLayer();

// The record packer's key updates: takes the index, inserts / removes the
// key of the field value for the record, gives the index back.  An index
// number outside the descriptors (a field mark left by a damaged structure)
// is reported (context 11, -10504) and skipped, so that records can still be
// saved; 0 or the update's code.
int16_t IndexHookInsertKey(int16_t index, const FieldValueCell& key, int32_t record, int16_t table,
                           int16_t field);
int16_t IndexHookRemoveKey(int16_t index, const FieldValueCell& key, int32_t record, int16_t table,
                           int16_t field);

// The flush's phase 6: the descriptor block, in one write through the
// flush's write buffer, when any descriptor changed (run-time bytes 18-25
// written as zeros, a foreign file's descriptors through template 49).  A
// changed bit is cleared once the bytes are written and only when no change
// came after them.  Phase 3 (pages) goes through the hooks: the changed pages
// that no one holds, of an index whose flush bit (gLockIndexCache[0]) is
// clear, each in its stored form.  0 or the write's error.
int16_t IndexFlushWriteDescriptors(VCacheManager* manager);

// Puts the index layer's globals back (tests): the dirty list, the process
// context, the descriptor stamps, the build job.
void ResetIndexLayerForTests();
