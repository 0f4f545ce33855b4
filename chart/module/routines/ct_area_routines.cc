#include "chart/module/routines/ct_area_routines.h"

#include "chart/module/routines/ct_errors.h"

int16_t CtGetPendingEvent(CtArea* area, int32_t* result, CtRoutineParams /*params*/) {
  const int16_t phase = area->eventPhase;
  // Phases run from 1 to 32: a phase outside them has no bit to report.
  *result = phase >= 1 && phase <= 32 ? int32_t(uint32_t(1) << (phase - 1)) : 0;
  return kCtOk;
}
