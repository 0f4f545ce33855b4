// Area routines of the core: the pending event of an area.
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
