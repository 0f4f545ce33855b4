// Helpers shared by the data file check and the repair by record tags: the
// repair list, its application, the range of records to check in one table,
// and the comparison of packed dates.
//
// RepairItem (8 bytes, in memory only, in the order added):
//   0  int16  table number (record entry) or index number (index-page entry)
//   2  int32  record number or index page number
//   6  uint8  kind: 0 record, 1 index page
//   7  uint8  spare, 0
// The list is a platform handle grown 8192 bytes at a time and a count; the
// data check creates and empties it (EmptyRepairList).
//
// Packed date (16 bits): year in bits 0-6, month in bits 7-10, day in bits
// 11-15.
#pragma once

#include <cstdint>
#include <vector>

enum : uint8_t {
  kRepairRecord = 0,
  kRepairIndexPage = 1,
};

// One entry as the callers see it (stored in the 8-byte form above).
struct RepairItem {
  int16_t number = 0;  // table or index
  int32_t value = 0;   // record or page
  uint8_t kind = kRepairRecord;
};

// Adds a record entry unless the same (table, record) entry is present.  When
// the list has no room it grows to its size rounded down to a multiple of 8
// plus 8192 bytes; when that fails (LastOSError / memory error set) nothing
// is added and false is returned.
bool AddRepairItem(int32_t record, int16_t table);
// Adds an index-page entry (page `page` of index `index`), unless present.
bool AddRepairPage(int32_t page, int16_t index);
// The entries as they stand, and their count.
int32_t RepairListCount();
std::vector<RepairItem> RepairListEntries();
// Frees the list (count 0).
void EmptyRepairList();

// What ApplyRepairList found: the engine failed on some record entry.
struct RepairApplyResult {
  uint8_t failed = 0;
  int32_t recordsDeleted = 0;
  int32_t pagesDropped = 0;
};
// For each entry in order: an index page gets address -1 (its page-address
// entry -1, length 0); a record's address-table entry becomes the complement
// of its table's deleted-chain head and, unless the engine failed (then
// *result's failed byte is set), the record becomes the chain head.  The
// record's blocks are not freed here: the caller's repair rebuilds what
// depends on them.  Then the cache is flushed.  May yield (the flush).
void ApplyRepairList(RepairApplyResult* result);

// The records to check, chosen in the selection dialog.
struct CheckSelectionItem {
  int32_t table = 0;
  int32_t record = -1;  // -1: the whole table
};
struct CheckSelection {
  uint8_t checkRecords = 0;
  uint8_t allTables = 0;
  std::vector<CheckSelectionItem> items;
};

// The range of records to check in table.  Not checking records: first 0,
// last -1, partial false.  All tables, or an item {table, -1}: 0 .. the
// table's record count - 1, partial false.  Otherwise 0 .. items - 1 and
// partial true: the caller walks the items and takes those of this table.
void CheckRecordRange(int16_t table, const CheckSelection& selection, int32_t* first, int32_t* last,
                      bool* partial);

// True when packed date a is earlier than b (year x 10000 + month x 100 +
// day compared).
bool PackedDateBefore(uint16_t a, uint16_t b);
