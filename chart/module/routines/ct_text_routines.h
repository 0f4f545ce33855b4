// The routines about the text being edited: its selection, starting the
// editing of a text object with a range selected, and replacing a range
// by a reference to a record field or a variable of the host.
#pragma once

#include <cstdint>

#include "chart/module/routines/ct_dispatch.h"

// 100: out start, end (integers) of the edited text's selection; 46 and
// -32000 when no text is being edited.
int16_t CtGetTextSelection(CtArea* area, int32_t* result, CtRoutineParams params);
// 101: 1 a text object reference or -3 (the text being edited), 2 start,
// 3 end (0 <= start <= end, else 58).  Another text than the edited one
// becomes the only selected object and is edited.
int16_t CtSetTextSelection(CtArea* area, int32_t* result, CtRoutineParams params);
// 102: 1 a text object reference or -3, 2 start, 3 end, 4 table, 5 field
// (integers), 6 format (string).  The field must be one the host knows
// and not a picture or BLOB (54).  A format of one or two digits naming 1
// to 29, or equal to one of the module's display format names, takes that
// format (19 to 24 a date format, 25 to 29 a time format) and its name.
int16_t CtInsertFieldReference(CtArea* area, int32_t* result, CtRoutineParams params);
// 103: 1 a text object reference or -3, 2 start, 3 end, 4 the variable's
// name, 5 format (strings).
int16_t CtInsertVariableReference(CtArea* area, int32_t* result, CtRoutineParams params);
