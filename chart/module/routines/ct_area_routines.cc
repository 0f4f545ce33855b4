#include "chart/module/routines/ct_area_routines.h"

#include "chart/module/entry/ct_globals.h"
#include "chart/module/routines/ct_errors.h"
#include "chart/module/routines/ct_routine_args.h"

int16_t CtGetPendingEvent(CtArea* area, int32_t* result, CtRoutineParams /*params*/) {
  const int16_t phase = area->eventPhase;
  // Phases run from 1 to 32: a phase outside them has no bit to report.
  *result = phase >= 1 && phase <= 32 ? int32_t(uint32_t(1) << (phase - 1)) : 0;
  return kCtOk;
}

namespace {

// The two document flags of the area that parameter 0 names, or the
// module's defaults for -1; null when no open area has that reference.
uint8_t* FlagsOf(CtRoutineParams params) {
  const int32_t reference = CtReadLong(params[0]);
  if (reference == -1) return gCtGlobals->templateFlags;
  const TbxHandle handle = CtAreaFromReference(reference);
  if (!handle || !CtIsOpenArea(handle)) return nullptr;
  return CtAreaOf(handle)->templateFlags;
}

}  // namespace

int16_t CtSetAreaFlag(CtArea* /*defaultArea*/, int32_t* /*result*/, CtRoutineParams params) {
  uint8_t* flags = FlagsOf(params);
  if (flags == nullptr) return kCtErrNoArea;
  flags[CtReadLong(params[1]) == 0 ? 0 : 1] = CtReadLong(params[2]) != 0 ? 1 : 0;
  return kCtOk;
}

int16_t CtGetAreaFlag(CtArea* /*defaultArea*/, int32_t* /*result*/, CtRoutineParams params) {
  const uint8_t* flags = FlagsOf(params);
  if (flags == nullptr) return kCtErrNoArea;
  CtWriteLong(params[2], flags[CtReadLong(params[1]) == 0 ? 0 : 1] != 0 ? 1 : 0);
  return kCtOk;
}
