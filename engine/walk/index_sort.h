// Ordering a table's selection by walking the index of one field: the sort
// takes this path for a single indexed criterion when the selection is large
// enough against the table (IndexWalkSuits).
//
// The selection becomes bitmaps (walk_bitmaps.h); the index is walked in key
// order and each entry whose record is set is placed once, at the next
// position from the front, or, for a descending sort walked ascending, from
// the back.  Equal keys come out by ascending record number in an ascending
// sort and by descending record number in a descending one, the order the
// sort engine's typed quicksort gives.
//
// Direction of the walk: inside a transaction the stored index and the
// transaction's tree are merged in the sort's direction.  Otherwise, with the
// table's index read-ahead on, the walk is ascending (read-ahead favours it)
// unless the sort is descending and the selection is held in pages; without
// read-ahead it follows the sort.
//
// A selection the index does not cover completely (a damaged index, a page
// that cannot be loaded) keeps its other records: the placed ones come
// first, in index order, then the others by record number, so that a sort
// never drops records from the selection.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/sort/sort_engine.h"
#include "platform/tbx_types.h"

// The table's sort threshold T (0 unless set): the index walk is taken when
// T < selected records * 100000 / live records.
void SetTableSortThreshold(int16_t table, int32_t threshold);
int32_t TableSortThreshold(int16_t table);

// True when a sort of count selected records of table on criterion alone
// walks its index: a field of the table itself of a kind that can be
// indexed, indexed (flags 0x8000 set and 0x0200 clear, index number 1 or
// more), and the threshold test above passes.
bool IndexWalkSuits(int16_t table, const SortCriterionSpec& criterion, int32_t count);

struct IndexOrderOutcome {
  bool walked = false;   // the index could be taken and was walked
  bool stopped = false;  // a stop request ended the walk
  int16_t error = 0;     // 55545 refused, or the page code that ended the walk
  int32_t placed = 0;    // records placed by the walk
};

// Orders records (of table; numbers outside the table, and repeats, are
// dropped) by the index of field in the asked direction.  Needs the table's
// read access: refused with 55545 (records unchanged).  A stop request ends
// the walk and empties records.  True when the walk ran to its end without
// error.  Requires: no index taken by the process.  May yield.
bool IndexOrderRecords(int16_t table, int16_t field, bool ascending, std::vector<int32_t>* records,
                       IndexOrderOutcome* out);

// The sort's step for one criterion: when IndexWalkSuits, orders records by
// walking the index and answers true (out tells how it went); false when the
// sort engine is to run instead.
bool SortRecordsByIndexIfSuited(int16_t table, const SortCriterionSpec& criterion,
                                std::vector<int32_t>* records, IndexOrderOutcome* out);

// Orders the table's current selection by the index of field (a field of
// the table; descriptor is the caller's copy of its descriptor, the table's
// own names the index) and makes it the selection; a stop request empties
// the selection and clears the process's sort-accepted flag.  Refused
// without the table's read access (55545, selection unchanged); a field
// without a usable index, or an index the process cannot take now, leaves
// the selection as it was with -10504.  Returns the table's selection stamp
// (raised by the new selection).  May yield.
int32_t SortSelectionByIndex(TbxHandle descriptor, int16_t field, int16_t table, bool ascending);

// Forgets every table's threshold (tests).
void ResetTableSortThresholdsForTests();
