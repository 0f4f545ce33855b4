// The state of one compaction run, shared by the driver and the copy loops.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/datafile/data_file.h"
#include "maintenance/compact/compact_data_file.h"
#include "maintenance/files/fast_read.h"
#include "maintenance/reindex/structure_fields.h"
#include "maintenance/rewrite/data_file_rewrite.h"
#include "maintenance/segments/new_data_file.h"

namespace compact_detail {

class OldIndexPages;
class RecordReadAhead;

// The engine's code of a full disk during the copy's allocations.
constexpr int16_t kCopyDiskFull = -34;
// Reader cache per old segment: 8 pages.
constexpr int32_t kReaderBytes = 8 * AFastRead::kPageBytes;

// A record block found by its tag behind an address page that cannot be read.
struct TaggedRecord {
  DataAddress address = 0;
  uint16_t date = 0;  // packed, as in the block header
};

// What the copy knows of one old table's address table.
struct OldAddressTable {
  int32_t count = 0;                       // record numbers the copy goes through
  std::vector<int32_t> directory;          // address of each page, host order
  std::vector<bool> lost;                  // [page]: it cannot be read
  std::map<int32_t, TaggedRecord> byTags;  // number -> block, for lost pages
};

// The rewrite session (the old file, its readers, the new file and its
// appenders) and what the copy keeps besides.
struct CompactRun : DataFileRewrite {
  std::vector<uint8_t> oldDescriptors;         // 44 x count, host order
  std::vector<std::vector<int32_t>> renumber;  // [table - 1][old] = new, -1 none
  std::vector<OldAddressTable> addressTables;  // [table - 1]
  // The structure's field lists before the new file's indexes were made
  // again (their index marks then name the new file's indexes).
  KeptFieldLists fieldsBeforeReindex;
  CompactDataCounts counts;
  int16_t error = 0;  // the first failure
};

// The copied index pages cannot be trusted once records were left out or
// found by their tags: the indexes are made again from the new file.
inline bool RecordsLeftOutOrFound(const CompactDataCounts& c) {
  return c.recordsSkipped > 0 || c.recordsFromTags > 0;
}

// True when count bytes at an old data address + extra lie inside an open
// old segment (as recorded in its segment table).
bool OldRangeInSegment(const CompactRun& run, DataAddress address, int32_t extra, int32_t count);
// Reads every old table's address-table directory and notes the address
// pages that cannot be read (run.addressTables).  True when any is lost.
bool NoteLostAddressPages(CompactRun& run);
// Scans the old segments for the record blocks whose numbers lie on lost
// address pages (two blocks of one record: the later date, else the first
// found).  False when stopped.
bool FindRecordsByTags(CompactRun& run);

// Reads count bytes at an old data address + extra through the reader of its
// segment; false when the segment is not open, the range leaves the segment
// or fewer bytes came.
bool ReadOld(CompactRun& run, DataAddress address, int32_t extra, void* out, int32_t count);

// Copies the live records of table (1-based) into the new file.
void CopyTableRecords(CompactRun& run, RecordReadAhead& ahead, int16_t table);
// Copies the pages of every index (old file in host order only), as
// oldPages reads them, and the descriptors; the new descriptors are
// in gDataFile.indexDescriptors.
void CopyIndexes(CompactRun& run, OldIndexPages& oldPages);
// Writes length bytes at a new data address + extra through the appender of
// its segment (or the segment file when it has none).
int16_t WriteNew(CompactRun& run, DataAddress address, int32_t extra, const void* data,
                 int32_t length);

}  // namespace compact_detail
