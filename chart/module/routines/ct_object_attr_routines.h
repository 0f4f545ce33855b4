// The routines that read and set the text, line and fill attributes of a
// document's objects, of the area's defaults that new objects take (-2)
// or, for texts, of the text being edited (-3).
//
// Pattern indexes: 1 none, 2 solid background, 3 solid foreground, 4..36
// the area's table.  Colours are references 0x00BBGGRR (negative: none
// given).  Widths are reals in pixels, 0 to 16.  A get-routine writes
// -32000 into what the objects do not share.
#pragma once

#include <cstdint>

#include "chart/module/routines/ct_dispatch.h"

// 69: out font, size, style, colour, justification (0 left, 1 centre, 2
// right); 52 when no object is a text.
int16_t CtGetTextAttributes(CtArea* area, int32_t* result, CtRoutineParams params);
// 70: font (above 0), size (4 or more), style (0..31), colour,
// justification (0..2); other values leave the attribute; 45 when none
// is given.
int16_t CtSetTextAttributes(CtArea* area, int32_t* result, CtRoutineParams params);
// 71: out pattern index, colour, width (-1.0 where none or mixed); 36 or
// 52 only when all three fail.
int16_t CtGetLineAttributes(CtArea* area, int32_t* result, CtRoutineParams params);
// 72: pattern index, colour, width.
int16_t CtSetLineAttributes(CtArea* area, int32_t* result, CtRoutineParams params);
// 73: out pattern index, colour.
int16_t CtGetFillAttributes(CtArea* area, int32_t* result, CtRoutineParams params);
// 74: pattern index, colour.
int16_t CtSetFillAttributes(CtArea* area, int32_t* result, CtRoutineParams params);
// 118: arrays of ids, patterns, colours and widths: routine 72 for each
// element; 119 likewise without widths (routine 74).  The arrays must
// agree on their count (35) and hold their elements (-109).
int16_t CtSetLineAttributesFromArrays(CtArea* area, int32_t* result, CtRoutineParams params);
int16_t CtSetFillAttributesFromArrays(CtArea* area, int32_t* result, CtRoutineParams params);
