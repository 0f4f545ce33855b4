// Helpers shared by the data file's sources (engine/datafile only).
#pragma once

#include <cstdint>

#include "engine/zone/cache_handle_scope.h"
#include "engine/datafile/data_file.h"
#include "resources/pseudo/swap_template.h"

namespace data_file_internal {

// The `native` argument of the swap templates for the open data file.
inline int32_t SwapArg() { return gDataFile.native ? kSwapNativeOrder : 0; }

// Reads or writes count bytes at offset of an open file, without growing it
// and without changing the current segment (the checks of an open).  The
// platform code.
OSErr ReadRaw(int16_t ref, int32_t offset, void* buffer, int32_t count);
OSErr WriteRaw(int16_t ref, int32_t offset, const void* buffer, int32_t count);

// Block offsets of a segment's bitmap page directory and of its page 0.
int32_t BitmapDirectoryOffset(int16_t segment);

// Writes a new segment's layout (its number, bitmap page directory and bitmap
// page 0 with the blocks below its initial size used) into its open file and
// sets its size to the initial size.  0 or the platform's code.
int16_t WriteNewSegmentLayout(int16_t segment);

// The segment record of segment 1..count; null outside.
SegmentRecord* Segment(int16_t segment);

// A 16-bit pseudo-random number (a multiplicative congruential generator, as
// the porting layer's Random).
int16_t DataFileRandom();
void ResetDataFileRandom();

// The random stamp of a new or renewed table header block.
int32_t NewStamp();

// Frees the in-memory caches of the address tables, bitmaps and index page
// tables (nothing is written).
void FreeAddressCaches();
void FreeSegmentBitmaps(SegmentRecord& segment);
void FreeIndexCaches();

// Locks a handle (either kind) for a scope (cache_handle_scope.h).
using LockedHandle = CacheLocked;

}  // namespace data_file_internal
