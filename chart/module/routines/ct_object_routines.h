// The routines that look at and arrange a document's objects: a group's
// members, the objects' type, user value and bounds, the selection and the
// count of objects a reference names.
//
// Parameter 1 is an object reference: an id (searched through groups where
// a routine says so), 0 the selection, -1 every object; -2 names the area's
// defaults where a routine takes it.
#pragma once

#include <cstdint>

#include "chart/module/routines/ct_dispatch.h"

// 64: member number (from 1); *result the member's id (-32000 and 14
// outside the members).
int16_t CtGetGroupMember(CtArea* area, int32_t* result, CtRoutineParams params);
// 65: *result the type code common to the objects (36 when they differ).
int16_t CtGetObjectType(CtArea* area, int32_t* result, CtRoutineParams params);
// 66, 67: the user value (long) of the objects or, for -2, the default new
// objects take; 67 refuses -32000 with 45.
int16_t CtGetObjectUserValue(CtArea* area, int32_t* result, CtRoutineParams params);
int16_t CtSetObjectUserValue(CtArea* area, int32_t* result, CtRoutineParams params);
// 68: out left, top, right, bottom (reals, pixels from the area's origin)
// of the objects' common bounds.
int16_t CtGetObjectBounds(CtArea* area, int32_t* result, CtRoutineParams params);
// 75: 0 deselects, 2 toggles, any other value selects.
int16_t CtSelectObjects(CtArea* area, int32_t* result, CtRoutineParams params);
// 88: *result the number of objects the reference names.
int16_t CtCountObjects(CtArea* area, int32_t* result, CtRoutineParams params);
