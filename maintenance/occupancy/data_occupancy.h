// How much of the open data file is in use: the bytes that the allocation
// bitmaps of all segments mark as used, the total length of the segment
// files, and the used share as a whole percentage, for the maintenance
// dialog.
//
// The bitmaps are read straight from the segment files, one 512-byte read
// per bitmap page, without the engine's cache: a caller that wants the
// figures to include unwritten allocations flushes the cache first.
//
// Per segment, unit = 64 bytes when its block shift is 6, else 128; its
// capacity N is its recorded size.  It has P = ceil(N / (4096 x unit))
// bitmap pages of 512 bytes (bit u & 7 of byte u >> 3 set: unit u used).
// The P page addresses (DataAddress, in the file's byte order) lie at
// offset 512 of the segment file, for the first segment at 512 + its block
// size (the header comes first there).
#pragma once

#include <cstdint>

#include "engine/datafile/data_file.h"

// The number of bitmap pages of a segment of capacity bytes in units of
// unitBytes (0 for a capacity of 0 or less).
int32_t OccupancyBitmapPages(int32_t capacity, int32_t unitBytes);

// The percentage of the figures: 0 when total / 1024 is 0, else the integer
// part of (used / 1024) x 100 / (total / 1024).
int32_t OccupancyPercent(double used, double total);

// Fills *used, *total and *percent for every segment of gDataFile together.
// *percent is set to 0 first.  Returns 0; on a failure the figures so far
// are not stored (*used and *total keep what they held) and the code comes
// back: kEngineErrMemory when a page table cannot be had, the platform's
// code when a page table cannot be read, kEngineErrNotDataFile when a
// segment's capacity asks for more pages than a segment can have.  A page
// whose address does not lie inside an open segment file counts nothing
// and is reported as kEngineErrBlockDamaged once the figures are stored.
// Requires: a data file open in gDataFile.  May yield: no.
int16_t ComputeDataOccupancy(double* used, double* total, int32_t* percent);
