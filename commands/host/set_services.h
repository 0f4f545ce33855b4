// The named set and named selection services of the host entry.  The name
// is the length-prefixed `text`; the table is `number` (checked: 4001),
// except for 355 and 356, which name none.
//
//   28  the named set (made when absent) gets the table's selection and
//       remembers the record at its position (none past the end)
//   29  the set's records, less deleted ones, become its table's selection,
//       at the record it remembers; that record is loaded (with the block's
//       load flags), none when it is not in the selection; a name no set
//       carries changes nothing
//   74  the current record joins the set (nothing without one)
//   75  an empty set of the table      76  the set and its new records go
//   354 flagA set: the table's selection copied under the name, else moved
//   355 the named selection becomes current: 55559 when it cannot
//   356 looks the named selection up: result = the engine's error
// 28, 29, 75 and 76 answer 0 (the engine reports a set it cannot make);
// 28, 29 and 74 to 76 follow the quiet-section rule, 354 to 356 do not.
#pragma once
