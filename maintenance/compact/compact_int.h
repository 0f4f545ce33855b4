// The state of one compaction run, shared by the driver and the copy loops.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/datafile/data_file.h"
#include "maintenance/compact/compact_data_file.h"
#include "maintenance/files/fast_read.h"
#include "maintenance/rewrite/data_file_rewrite.h"
#include "maintenance/segments/new_data_file.h"

namespace compact_detail {

// The engine's code of a full disk during the copy's allocations.
constexpr int16_t kCopyDiskFull = -34;
// Reader cache per old segment: 8 pages.
constexpr int32_t kReaderBytes = 8 * AFastRead::kPageBytes;

// The rewrite session (the old file, its readers, the new file and its
// appenders) and what the copy keeps besides.
struct CompactRun : DataFileRewrite {
  std::vector<uint8_t> oldDescriptors;          // 44 x count, host order
  std::vector<std::vector<int32_t>> renumber;   // [table - 1][old] = new, -1 none
  CompactDataCounts counts;
  int16_t error = 0;           // the first failure
};

// Reads count bytes at an old data address + extra through the reader of its
// segment; false when the segment is not open, the range leaves the segment
// or fewer bytes came.
bool ReadOld(CompactRun& run, DataAddress address, int32_t extra, void* out, int32_t count);

// Copies the live records of table (1-based) into the new file.
void CopyTableRecords(CompactRun& run, int16_t table);
// Copies the pages of every index (old file in host order only) and the
// descriptors; the new descriptors are in gDataFile.indexDescriptors.
void CopyIndexes(CompactRun& run);
// Writes length bytes at a new data address + extra through the appender of
// its segment (or the segment file when it has none).
int16_t WriteNew(CompactRun& run, DataAddress address, int32_t extra, const void* data,
                 int32_t length);

}  // namespace compact_detail
