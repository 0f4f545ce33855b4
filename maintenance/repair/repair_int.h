// The state of one repair by record tags, shared by the driver
// (repair_by_tags.cc) and its two passes (repair_passes.cc).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/datafile/data_file.h"
#include "maintenance/compact/compact_data_file.h"
#include "maintenance/files/fast_read.h"
#include "maintenance/repair/repair_by_tags.h"
#include "maintenance/repair/tag_blocks.h"
#include "maintenance/rewrite/data_file_rewrite.h"
#include "maintenance/segments/new_data_file.h"

namespace repair_detail {

// Reader cache per old segment: 256 blocks.
constexpr int32_t kReaderBlocks = 256;
// Scanning starts past the header area of every segment.
constexpr int32_t kFirstScanOffset = kFirstTagBlockOffset;
constexpr int16_t kNoSpaceForPage = -34;

// What the survey found of one table.
struct TableSurvey {
  int32_t highest = -1;
  int32_t found = 0;
  bool keepNumbers = true;
  std::vector<int32_t> renumber;  // [old] = new, -1 none yet (renumbered tables)
  std::vector<bool> written;      // [number]: a record was copied (kept tables)
  // The old entry's record count when it can be believed (1 to the numbers
  // a table can have), else -1: a block claiming a number at or above it
  // is a suspect, settled by the old address tables after the survey.
  int32_t oldCount = -1;
  std::vector<DataAddress> suspects;  // their blocks, in scan order
};

// What a suspect block is copied as: the number the old address tables give
// it, or kNumberAfterLast (a record kept under a new number after the
// table's last one).
constexpr int32_t kNumberAfterLast = -1;

// The rewrite session (the old file, its readers, the new file and its
// appenders) and what the repair keeps besides.
struct RepairRun : DataFileRewrite {
  std::vector<TableSurvey> tables;         // [table - 1], the structure's tables
  std::map<DataAddress, int32_t> settled;  // suspect block -> its number
  RepairByTagsCounts counts;
  int16_t error = 0;  // the first failure of the copy
  // Further segments found beside an old file whose segment table was lost
  // (lost_segments.cc), appended to old.segments and readers.
  int32_t lostSegmentsFound = 0;
};

// True when the old file's segment table is the one the opening made for a
// data file whose header could not be used: the data file alone.
bool OldSegmentTableLost(const DataFileState& old);
// For such a file, opens (reading only) the further segments beside it by
// their default names, or asks for them when none is found so.
void FindLostSegments(RepairRun& run);
// Closes and forgets them again (the old state goes back to the engine).
void ForgetLostSegments(RepairRun& run);

// The end of old segment index (its file's length); 0 when it is not open.
int32_t OldSegmentEnd(const RepairRun& run, size_t index);
// Pass 1 over every open old segment.  False when stopped.
bool SurveyOldSegments(RepairRun& run);
// Before the survey: each table's old record count, where it can be
// believed (old_numbers.cc).
void NoteOldRecordCounts(RepairRun& run);
// The record number a block claims is refuted by the old file: it is at or
// above the old record count.
bool NumberRefuted(const TableSurvey& s, int32_t number);
// After the survey: each suspect block's number from the old address tables
// (the entry that names the block's address), raising its table's highest,
// or kNumberAfterLast when no entry names it (old_numbers.cc).
void SettleSuspectNumbers(RepairRun& run);
// Pass 2 into the new data file (the engine's).  False when stopped or on
// an error (run.error).
bool CopyTaggedBlocks(RepairRun& run);

}  // namespace repair_detail
