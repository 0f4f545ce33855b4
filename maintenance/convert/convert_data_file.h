// Conversion of data files of the older layout versions 0, 1 and 2 to
// version 3, in place, when they are opened (OpenDataFile).
//
// Versions 1 and 2 differ only in their header: it is rewritten with version
// 3, the preferences address -1 and the preferences length 0.  Version 0
// also keeps its record address tables and index page tables with 4-byte
// entries; they are rewritten with the current 8-byte ones (address, stored
// length) by ConvertAddressTables:
//
//   table                    directory                 page
//   version 0 address table  4096 x int32 (0x4000)     4096 x int32 address (0x4000)
//   current address table    the same                  4096 x {address, block length + 14} (0x8000)
//   version 0 index pages    512 x int32 (2048)        512 x int32 address (2048)
//   current index pages      the same                  512 x {address, page size
//                                                      rounded up to 512} (4096)
//
// An old address that is 0 or negative means no record; the last address
// page of a table holds 4 bytes per remaining record (a record count that is
// a multiple of 4096 fills it).  The index page size is a + 4 b + 8 for the
// page's first two 16-bit values a and b.
//
// Before anything changes the person agrees, the files pass the write test,
// and a time-stamped rollback copy of each file to be changed is made
// (rollback_copy.h); when a copy cannot be made nothing is converted.  A
// version-0 file keeps version 0 on disk until its new tables are complete:
// the new pages, directories, index descriptors and table header block are
// written to newly allocated space and the allocation bitmaps flushed, then
// one write of the header switches it to version 3 and the new table header
// block; only then are the old tables freed.  An interruption before that
// write leaves a version-0 file with its old tables (and some space marked
// used); after it, a complete version-3 file.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/tbx_files.h"

// Called when the header of the data file being opened reads a version
// other than 3.  0: the opening goes on (versions 1 and 2 now read 3; a
// version-0 file is converted by FinishDataFileConversion once its table
// header block is loaded).  1: the pairing was refused; 3: refused (a
// declined question, an unwritable file, a rollback copy that could not be
// made, a version other than 0, 1 and 2: each already shown) with nothing
// changed.
int16_t ConvertOlderDataFile(const TbxFileSpec& fileSpec);

// True between ConvertOlderDataFile's 0 and FinishDataFileConversion.
bool DataFileConversionPending();

// Called once the segments, the table header block and the index
// descriptors are loaded: the pairing moves into the XML preferences, the
// structure's sort table set ('TRI2' -3) is taken from the table block when
// it is -1, and a version-0 file has every segment write-tested, copied for
// rollback and its tables converted.  0, 3 (a segment cannot be written or
// copied: shown, nothing converted) or the failure of the conversion
// (reported; the file still reads as version 0).
int16_t FinishDataFileConversion();

// Forgets a pending conversion (the opening ended another way).
void CancelDataFileConversion();

// The rollback copies made by the last conversion.
const std::vector<TbxFileSpec>& DataFileRollbackCopies();

// Counts of the last ConvertAddressTables.
struct ConversionCounts {
  int32_t records = 0;      // entries with an address
  int32_t unreachable = 0;  // put on the deleted-record chain
  int32_t indexPages = 0;
};
const ConversionCounts& LastConversionCounts();

// Converts every table's address table and every live index's page table of
// the open version-0 data file (gDataFile, its table header block and index
// descriptors loaded) as described above, with progress, and switches the
// header to version 3.  A record whose address cannot be reached is put on
// its table's deleted-record chain, entered in the damage register and
// reported.  0 or the code; on failure the file still reads as version 0.
int16_t ConvertAddressTables();
