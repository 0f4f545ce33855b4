// Renumbering a table's records in the order of a sorted selection: the
// record address table is rebuilt so that record i is the i-th record of the
// order, every record block header gets its new identity, the deleted-record
// chain becomes empty and the table's indexes are rebuilt.
//
// The {DataAddress, stored length} pairs of the records in the new order are
// kept in memory (n x 8 bytes: the memory manager, else the cache zone,
// purpose 3) or, when neither has room, in a temporary file "tempaddr"
// beside the data file (created exclusively; deleted afterwards).
#pragma once

#include <cstdint>
#include <vector>

// 'STR#' 8020 item 1: the selection must hold every record.
constexpr int16_t kReorderAlertList = 8020;
constexpr int16_t kReorderIncomplete = -50;

// Renumbers table so that record order[i] becomes record i.  order must hold
// every live record of the table exactly once: otherwise the alert is shown,
// nothing changes and -50 is returned.  A table with numbers handed out and
// not yet saved is refused (-9985): renumbering would give their numbers
// away.  On failure the table keeps its old address table and the error is
// returned; 0 on success.  May yield.
int16_t ReorderTableRecords(int16_t table, const std::vector<int32_t>& order);

// Tests: makes the pairs go to the temporary file even when memory is free.
void SetReorderSpillForTests(bool alwaysToFile);
