// The routines about an area as a whole: its pending event, methods and
// event mask, input, options, bounds and document size, its flags, and the
// copy of one area's settings and objects into another.
#pragma once

#include <cstdint>

#include "chart/module/routines/ct_dispatch.h"

// Routine 17: *result = 1 shifted left by (eventPhase - 1), 0 when the area
// has no pending event phase.
int16_t CtGetPendingEvent(CtArea* area, int32_t* result, CtRoutineParams params);
// Routine 120: 1 a flag number (0 the save-directly flag, any other flag
// 1), 2 the value (stored as not 0).  Area reference -1 sets the module's
// default, which areas made afterwards copy.
int16_t CtSetAreaFlag(CtArea* defaultArea, int32_t* result, CtRoutineParams params);
// Routine 121: 1 a flag number, 2 out the flag (long 0 or 1).
int16_t CtGetAreaFlag(CtArea* defaultArea, int32_t* result, CtRoutineParams params);

// Routine 6 (direct): 0 the source area, 1 the destination (handles), 2
// what: 1 settings, 2 objects, 3 both (settings first).  1 when either is
// not an open area or what is another number.
int16_t CtCopyAreaContents(CtArea* defaultArea, int32_t* result, CtRoutineParams params);
// Routine 12: 1 visible part (not 0: the part shown, else the document),
// 2..5 out left, top, right, bottom in pixels from the ruler zero point.
int16_t CtGetAreaBounds(CtArea* area, int32_t* result, CtRoutineParams params);
// Routines 14 and 16 (direct): 0 the method name that runs on a routine's
// error, and on area events (cut to 31 characters; empty: none).
int16_t CtSetErrorMethod(CtArea* defaultArea, int32_t* result, CtRoutineParams params);
int16_t CtSetAreaEventMethod(CtArea* defaultArea, int32_t* result, CtRoutineParams params);
// Routine 15: 1 the event mask (long).
int16_t CtSetEventMask(CtArea* area, int32_t* result, CtRoutineParams params);
// Routine 18: 1 the area's command method name (cut to 31 characters).
int16_t CtSetAreaMethod(CtArea* area, int32_t* result, CtRoutineParams params);
// Routine 25: 1 accepts input, 2 expand (a placeholder area becomes a form
// area).
int16_t CtSetAreaInput(CtArea* area, int32_t* result, CtRoutineParams params);
// Routines 104 and 105: 1 page order across first, 2 ask before a type
// change that loses data, 3 default chart type, 4 ask to save.  105 leaves
// an option whose value is out of range.
int16_t CtGetAreaOptions(CtArea* area, int32_t* result, CtRoutineParams params);
int16_t CtSetAreaOptions(CtArea* area, int32_t* result, CtRoutineParams params);
// Routines 106 and 107: width, height (reals, pixels).  107 sets them only
// when each lies between 72 pixels and the largest document length.
int16_t CtGetDocumentSize(CtArea* area, int32_t* result, CtRoutineParams params);
int16_t CtSetDocumentSize(CtArea* area, int32_t* result, CtRoutineParams params);
