// The routines that read and change one part of a chart through its type:
// the line, fill and text of a part, the selected part, value labels, the
// type's own options, a picture chart's series pictures and pie slices.
//
// Parameter 1 of each is a chart object reference.  A part is a part code
// (integer) and an item (long), passed to the chart type as they are; a
// type that does not answer a message gives 55.
#pragma once

#include <cstdint>

#include "chart/module/routines/ct_dispatch.h"

// 35, 89: part, item, pattern index (1..36), colour, width (real pixels).
int16_t CtSetPartLineAttr(CtArea* area, int32_t* result, CtRoutineParams params);
int16_t CtGetPartLineAttr(CtArea* area, int32_t* result, CtRoutineParams params);
// 36, 90: part, item, pattern index, colour.
int16_t CtSetPartFillAttr(CtArea* area, int32_t* result, CtRoutineParams params);
int16_t CtGetPartFillAttr(CtArea* area, int32_t* result, CtRoutineParams params);
// 37, 91: part, item, font, size, style (0..31), colour.
int16_t CtSetPartTextAttr(CtArea* area, int32_t* result, CtRoutineParams params);
int16_t CtGetPartTextAttr(CtArea* area, int32_t* result, CtRoutineParams params);
// 50: out part code, out item.
int16_t CtGetSelectedPart(CtArea* area, int32_t* result, CtRoutineParams params);
// 108, 109: position 0..10, content 1..5, orientation 0..3, format.
int16_t CtGetValueLabels(CtArea* area, int32_t* result, CtRoutineParams params);
int16_t CtSetValueLabels(CtArea* area, int32_t* result, CtRoutineParams params);
// 86, 87: an array of reals, integers or longs: the type's option list.
int16_t CtGetTypeOptions(CtArea* area, int32_t* result, CtRoutineParams params);
int16_t CtSetTypeOptions(CtArea* area, int32_t* result, CtRoutineParams params);
// 96: part, item; *result a copy of the part's picture with the host's 6
// trailing bytes, 0 when it has none.
int16_t CtGetPartPicture(CtArea* area, int32_t* result, CtRoutineParams params);
// 97: part, item, a host picture (17 bytes or more, else 8) that becomes
// the series' picture of a picture chart.
int16_t CtSetPartPicture(CtArea* area, int32_t* result, CtRoutineParams params);
// 94: entry number (from 1); the result slot holds a text record (16-bit
// length, handle) that gets a copy of the entry's text, empty for an entry
// the legend does not have.
int16_t CtGetLegendText(CtArea* area, int32_t* result, CtRoutineParams params);
// 95: entry number, the new text (a text record); nothing for an entry the
// legend does not have.
int16_t CtSetLegendText(CtArea* area, int32_t* result, CtRoutineParams params);
// 116, 117: content bits, tip box flag, mode, value mode (integers), the
// value format, the X format and a third text of at most 15 characters.
int16_t CtGetTips(CtArea* area, int32_t* result, CtRoutineParams params);
int16_t CtSetTips(CtArea* area, int32_t* result, CtRoutineParams params);
// 98: slice number (0 every slice), offset in percent; pie charts only.
int16_t CtSetSliceOffset(CtArea* area, int32_t* result, CtRoutineParams params);
