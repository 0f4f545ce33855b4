// What the cache flush walks to write the address tables, the allocation
// bitmaps and the index page tables that the engine changed in memory.
//
// Dirty marks (set by address_table.cc, address_table_index.cc and
// allocation.cc; cleared by the writes below or by the flush):
//   table address page   int32 at byte 0 of the cached page: its write-back
//                        DataAddress, 0 when unchanged; entries {int32
//                        address, int32 length} from byte 4 (host order)
//   table directory      TableListEntry::directoryChanged (table_list.h)
//   bitmap page          bit 0 of byte 512 of the cached 514-byte page
//   bitmap directory     SegmentRecord::directoryChanged
//   segment table        SegmentRecord::sizeChanged, gDataFile.segmentTableChanged
//   table header block   gDataFile.headerChanged
//   index address page   int32 at byte 4096 of the cached 4100-byte page: its
//                        write-back DataAddress, 0 when unchanged
//   index directory      bit 0 of byte 26 of the IndexDescriptor
//   anything at all      gDataFile.dataModified
// Handles returned here stay the engine's: lock them for use, never dispose.
#pragma once

#include <cstdint>

#include "engine/datafile/data_file.h"

// ---- allocation bitmaps ----
// Pages of the segment's bitmap (0 before PrepareSegmentBitmaps).
int32_t SegmentBitmapPageCount(int16_t segment);
// Where page `page` lies (0 for a page not placed yet).
DataAddress SegmentBitmapPageAddress(int16_t segment, int32_t page);
// The cached page, null when it is not loaded.
TbxHandle SegmentCachedBitmapPage(int16_t segment, int32_t page);
// Writes the segment's changed bitmap pages and its changed directory and
// clears their marks.  0 or the first write error (marks of what was not
// written stay).
int16_t WriteSegmentAllocationState(int16_t segment);

// ---- record address tables ----
// Slots of the table's page-handle array (the table's page count once used).
int32_t TableCachedPageCount(int16_t table);
// The cached address page, null when it is not loaded.
TbxHandle TableCachedAddressPage(int16_t table, int32_t page);
// Writes the table's changed address pages and directory, clears the marks.
int16_t WriteTableAddressCaches(int16_t table);

// ---- index page address tables ----
// The cached address page ap (0-511) of an index, null when not loaded.
TbxHandle IndexCachedAddressPage(int16_t index, int32_t addressPage);
// Writes the index's changed address pages and directory, clears the marks.
int16_t WriteIndexAddressCaches(int16_t index);

// Writes every mark above: address tables, index tables, bitmaps, the table
// header block and the segment table (not the index descriptors and not the
// flush states).  0 or the first error.
int16_t WriteAllDirtyCaches();
