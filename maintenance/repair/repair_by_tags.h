// The repair by record tags: the data file is rebuilt from its record blocks
// alone when its own structures (address tables, bitmaps, table header
// block) cannot be trusted.
//
// Every open segment of the old data file is scanned from offset 0x4200 in
// its blocks for plausible record blocks (tag_blocks.h).  A first pass
// counts, per table, the blocks found and the highest record number; a
// second copies every plausible block into a new data file with fresh
// address tables, deleted-record chains and indexes.  A table keeps its
// record numbers unless fewer blocks were found than highest x 3 / 10: it
// is then renumbered 0, 1, ... in scan order.  Two blocks of one record: the
// later date wins, on equal dates the first one found stays.  A block whose
// number the old file refutes (at or above the old table entry's record
// count, when that can be believed) counts towards no highest: it is the
// record the old address tables name at its address, or, when none does,
// its record is kept under a new number after the table's last
// (old_numbers.cc).
//
// The old data file is only read.  The new one is written beside its final
// name (proposed as the database's name followed by "_2") and put in place
// only when every write has succeeded; then the old data file is closed and
// renamed: its name without extension ends in '_' (its last character
// replaced unless it already is '_') with the extension "QzD", or, when that
// name is taken by another file, the first free one of that name followed by
// 2, 3, ...  Any failure or a stop (OperationInterrupted) deletes what was
// made and leaves the engine on the old data file as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RepairByTagsCounts {
  int32_t blocksFound = 0;         // plausible blocks of the first pass
  int32_t recordsCopied = 0;       // blocks written (replacements included)
  int32_t duplicatesReplaced = 0;  // an earlier copy freed for a later one
  int32_t duplicatesSkipped = 0;   // a copy not later than the one kept
  int32_t recordsNotCopied = 0;    // no space could be had for them
  int32_t tablesRenumbered = 0;
  int32_t recordsGivenNewNumbers = 0;  // their numbers refuted, named by nothing
  std::string oldDataFileName;         // the old data file's new name ("" none)
};

// The codes of a run that changed nothing on purpose.
constexpr int16_t kRepairByTagsRefused = 3;     // the person declined
constexpr int16_t kRepairByTagsStopped = -128;  // OperationInterrupted

// Runs the repair on the engine's open data file.  Its messages go into
// *report when given, else they are shown as alerts (Questions()).  When the
// data file was opened as unusable (gDatabaseFiles.dataFileUnusable), the
// person is asked first.  0 on success: the engine works on the new data
// file, gDatabaseFiles.dataSpec names it, and the dates 'RegA' 10 and 4
// (and 5 when a table or a record was renumbered) are stored in its
// companion.  A failed rename of the old data file is reported and does not
// undo the repair.
// Otherwise the code, nothing new is left and the old data file is in use.
// May yield (progress).
int16_t RepairDataByTags(std::vector<std::string>* report, RepairByTagsCounts* counts = nullptr);

// The name the old data file takes (length-prefixed in and out): its name
// without extension with '_' as its last character, and "QzD".
void RepairedOldDataFileName(const unsigned char* name, unsigned char out[256]);
