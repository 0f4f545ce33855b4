// Statistics of a numeric field: sum, average, maximum and minimum over the
// records of a table's current selection or over the subrecords of a
// subtable of the current record (1 to 4), and the standard deviation,
// variance and sum of squares over the subrecords of a subtable (26 to 28).
//
// A field reference with a subfield path designates a subfield of a subtable
// of the current record; the subrecords walked are those of the subtable's
// current sub-selection.  Over the selection an indexed field is aggregated
// through its index; any other numeric field is read record by record (with
// the table's read-access check), so the result is never left undefined.
#pragma once

#include <cstdint>

struct CommandFrame;

void CmdFieldAggregate(CommandFrame* f, int16_t);  // 1 sum, 2 average, 3 maximum, 4 minimum
void CmdSubfieldSpread(CommandFrame* f, int16_t);  // 26 deviation, 27 variance, 28 sum of squares
