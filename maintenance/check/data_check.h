// The data file check and its repair.
//
// CheckDataFile proves that every structure of the open data file lies on
// blocks the allocation bitmaps mark as used and that no two structures
// share a block, reads every record and index page it is asked to check and
// compares them with the address tables, the deleted-record chains and the
// record headers.  Each problem is a line of the check log (check_log.h).
// Without repair, damaged records and indexes go into the damage registers;
// with repair, damaged records join their table's deleted-record chain,
// damaged index pages are dropped and every index is rebuilt; damage to the
// file's own structures is handed to the repair by record tags.
//
// A check that covers only some tables or some indexes, or only records or
// only indexes, never marks the file as cleanly closed and clears only the
// registers of what it checked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "maintenance/check/check_helpers.h"

struct CheckIndexSelection {
  std::vector<int32_t> indexes;  // index numbers
};

// What the run found (filled by CheckDataFile).
struct CheckDataResult {
  uint8_t fileDamage = 0;  // the file's own structures: header, bitmaps, tables
  uint8_t recordDamage = 0;
  uint8_t indexDamage = 0;
  uint8_t repaired = 0;     // the repair list was applied and the indexes rebuilt
  uint8_t markedClean = 0;  // the header was written as cleanly closed
  int16_t summaryItem = 0;  // 'STR#' 8002 item shown, 0 none
  int16_t tagRepairResult = 0;
  std::string lines;  // the problem lines as listed (CR after each)
};

struct CheckDataParams {
  uint8_t repair = 0;
  // The records: checkRecords, allTables and the selected items.
  CheckSelection records;
  uint8_t checkIndexes = 0;
  uint8_t allIndexes = 0;
  CheckIndexSelection indexSelection;
  // Summary lines go to Questions().Report (the maintenance dialog's report)
  // when set, else to an attention alert.
  uint8_t toReport = 0;
  uint8_t stopped = 0;  // result: the user stopped the check
  CheckDataResult result;
};

// Runs the check (and the repair) on the open data file.  Asks through
// Questions() only when the user stops it.  May yield (progress, flushes).
void CheckDataFile(CheckDataParams& params);

// The repair of damage to the file's own structures: the repair by record
// tags (maintenance/repair/repair_by_tags.h) unless another is set (tests);
// null puts that one back.  Returns 0 or a code.
using DataTagRepair = int16_t (*)(bool toReport);
void SetDataTagRepair(DataTagRepair repair);
DataTagRepair GetDataTagRepair();
