// Sorting a table's current selection (SortTableSelection), collecting the
// sorted keys of a field for an index build (CollectSortKeys), and the
// selection of every live record (SelectAllRecordsBitmap).
//
// The sort works on the selection as an array of record numbers, read and
// written through the selection access routines (selection_access.h);
// without them the calls that need a selection answer false.
// SortTableRecords sorts an array handed in directly.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/sort/sort_engine.h"
#include "platform/tbx_types.h"

// The process's sort-accepted flag: set by every sort that ran to its end
// and was not cancelled.
bool SortAccepted();
// Clears (or sets) the flag: an index-ordered sort that was stopped.
void SetSortAccepted(bool accepted);

// The read access of the table (its first access group) for the current
// user: the test every read path of the sort, the index walks and the
// aggregates makes before it reads.
bool TableHasReadAccess(int16_t table);

// The table's criteria (Part of its state) as the engine takes them: field
// criteria with their types resolved; criteria on fields that no longer
// exist or cannot be sorted are left out.
std::vector<SortCriterionSpec> TableSortCriteria(int16_t table);

// Sorts records (numbers of table) by criteria.  Needs the read access of
// the table and of every table a criterion names: refused with 55545
// (records unchanged, false).  The table's
// current record is released.  True when the sort ran to its end.
bool SortTableRecords(int16_t table, const std::vector<SortCriterionSpec>& criteria,
                      std::vector<int32_t>* records, SortRun* run = nullptr);

// Orders the table's current selection by its criteria (the Order By dialog
// collects them when there are none, or with dialog set; a cancelled dialog
// stops the sort).  A single criterion on an indexed field of a large enough
// selection is ordered by walking the index (engine/walk/index_sort.h); a
// stop request during that walk empties the selection.  With allRecords the
// selection first becomes every live record and, once sorted and accepted,
// the records are renumbered in that order (ReorderTableRecords): the
// selection then holds 0 .. n - 1.  The criteria are marked used.  True when
// the sort ran and was accepted (and, with allRecords, the renumbering
// succeeded).  May yield.
bool SortTableSelection(int16_t table, bool collect, bool allRecords, bool dialog);

// Sorts every live record of the table by field (ascending) and hands out
// the keys in that order: *keys (the caller's handle: slots of *keySize
// bytes, see sort_keys.h), *inZone when it is a cache-zone handle; records
// receives the record numbers in the same order.  False when stopped or when
// not every key could be cached.
bool CollectSortKeys(int16_t table, int16_t field, TbxHandle* keys, bool* inZone, int32_t* keySize,
                     std::vector<int32_t>* records);

// Makes the table's selection every live record as a bitmap (through the
// selection hooks); the number of records, -1 without a selection layer.
int32_t SelectAllRecordsBitmap(int16_t table);

// Puts the flag back (tests).
void ResetSortTableForTests();
