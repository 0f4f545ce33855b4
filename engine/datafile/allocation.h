// Space in the data file's segments: the allocation bitmaps and the block
// allocator.
//
// AllocationBitmapPage: 512 bytes, 4096 bits, one per block of the segment;
// bit i is bit (i & 7) of byte i >> 3, set = in use.  Page k covers blocks
// 4096k .. 4096k + 4095.  The BitmapPageDirectory of a segment (at block size
// + 512 in the first segment, at 512 in the others; 16384 bytes reserved)
// holds the DataAddress of each page.
#pragma once

#include <cstdint>

#include "engine/datafile/data_file.h"

// Space for size bytes in whole blocks; preferred segment 1-based, 0 any, -1
// the first segment only (its last 64 KB are kept for such requests).  The
// address, or -1 when no segment has room.  Inside a transaction of the
// running process the placeholder 0x7fffffc0.
DataAddress AllocateDataSpace(int32_t size, int32_t ignored, int32_t preferredSegment);
// Why the last AllocateDataSpace that answered -1 placed nothing: the error
// it met (a full disk, a failed read or write, memory), else
// kEngineErrDataFull (no segment had room).
int16_t AllocationFailureCode();
// The same, adding a segment once when 'SGGA' is set and none had room.
DataAddress AllocateDataSpaceRetry(int32_t size, int32_t ignored, int32_t preferredSegment);
// Adds a segment when the last segment's volume has room; 0 or -1.  The
// grown segment table is written in a new place before the header names it
// and the old one is freed; when any write fails the added segment is taken
// away (its file deleted) and the old table stays in force.
int16_t CheckSegmentSizeLimit();
// Marks the blocks of the range free.
void FreeDataBlocks(DataAddress address, int32_t length);
// True when every block of the range is free.
bool BlocksAreFree(DataAddress address, int32_t length);
// Loads the segment's bitmap directory and makes its caches, on first use;
// makes the segment current.  0 or the code.
int16_t PrepareSegmentBitmaps(int16_t segment);
// Front to back: for a data file being built, whose space is handed out from
// its start and hardly ever freed.  While on, each segment's free space is
// kept as a mark (every block from it to the end of the bitmap pages is free)
// and the few free runs below it, so that finding space costs no bitmap
// search; the places handed out are exactly those of the bitmap search.  The
// bits of blocks handed out one after the other are set together, before
// anything reads or writes the bitmaps (SetPendingAllocationBits).  Turning
// it on or off sets those bits and forgets what was kept; it is off for files
// in use.
void SetFrontToBackAllocation(bool on);
// Sets the bits still waiting from front-to-back allocation; 0 or the first
// failure's code (the flush calls it before writing bitmap pages).
int16_t SetPendingAllocationBits();
// True inside a transaction of the running process (allocation, freeing and
// address stores are provisional then).
bool InTransaction();

constexpr DataAddress kTransactionPlaceholder = 0x7fffffc0;
