// Aggregates of an indexed numeric field over a table's current selection,
// computed by walking the field's index: sum, average, maximum, minimum.
//
// The selection becomes bitmaps (walk_bitmaps.h); inside a transaction the
// stored index (without what the transaction put aside) and the
// transaction's tree are walked together.  Keys count by the index's kind:
// reals as their value, boolean and integer as 16-bit values, long integer
// and time as 32-bit values, the 8-byte kind 25 as 0; alpha and date keys
// give no value (every aggregate answers 0).
#pragma once

#include <cstdint>

enum AggregateKind : int16_t {
  kAggregateSum = 1,
  kAggregateAverage = 2,
  kAggregateMaximum = 3,
  kAggregateMinimum = 4,
};

// The aggregate of kind over the records of table's current selection, by
// index (an index of table; keyKind names its key kind, which the index's
// descriptor decides).  With record 0 or more (18000000 + n for a record
// created in the running transaction), that record's entry is left out and
// value counts for it instead, when the record is selected (the record being
// edited, whose new value is not in the index yet).  The average divides by
// the number of selected records.  An empty selection, or no value at all,
// answers 0.
// Needs the table's read access: refused with 55545, answer 0.  An index
// that cannot be taken, does not belong to the table, or whose walk fails
// answers 0 with the engine's error set (-10504, or the page's code): a sum
// over part of the selection is never given as the answer.  May yield.
double SelectionAggregate(int16_t index, int16_t kind, uint8_t keyKind, int16_t table,
                          int32_t record, double value);
