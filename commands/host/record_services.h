// The record and selection services of the host entry: walking a table's
// current selection, loading, saving and deleting records, and the flags of
// the running process's view of a table (its TableState).
//
// Each takes the table in `number` and answers 4001 when it is not one of the
// structure's tables.  Going to a record releases the current one and loads
// the record (-1: none) without changing the selection; when flagA or flagB
// is set the record is then reloaded with those two load flags.  The
// engine's last error is cleared before the engine is called and copied into
// result after it.  While a quiet section is open in process 1 each of them
// does nothing, result staying 0.
//
// Position 17000000 means before the first record.
//
//   1 new record             2 save a new record, else release it
//   3 next                   4 previous            5 go to position longIn
//   6 paramA = size          7 delete the selection
//   8 first                  15 paramA = before the selection
//   16 paramA = after the selection                40 paramA = read-only
//   42 load the record at the position   43, 44 reload with one load flag
//   51 paramA = position     73 longIn = current record number
//   96 go to record number longIn (the selection becomes that record)
//
// Out of range: 5 and 96 answer 4002 and move nothing (96 also for a deleted
// record: it has no address).  7 takes the selection's record numbers before
// it deletes any, so that a deletion that takes a record out of the selection
// does not skip the next one; a deletion that fails does not stop the others.
// May yield: loading, saving and deleting may.
#pragma once

#include <cstdint>

// The position that means before the first record.
constexpr int32_t kBeforeSelection = 17000000;
