// Area routines of the core: the pending event of an area.
#pragma once

#include <cstdint>

#include "chart/module/routines/ct_dispatch.h"

// Routine 17: *result = 1 shifted left by (eventPhase - 1), 0 when the area
// has no pending event phase.
int16_t CtGetPendingEvent(CtArea* area, int32_t* result, CtRoutineParams params);
