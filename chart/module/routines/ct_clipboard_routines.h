// The clipboard routines (82, 83), which run without an area: a host
// picture onto the system clipboard and the clipboard's picture back.
#pragma once

#include <cstdint>

#include "chart/module/routines/ct_dispatch.h"

// Routine 82: 0 a host picture (its handle; the last 6 bytes are the
// host's).  The clipboard is emptied and the module's own copy dropped;
// a picture of at least 10 bytes goes on as 'PICT'.  Always succeeds.
int16_t CtPutClipboardPicture(CtArea* defaultArea, int32_t* result, CtRoutineParams params);
// Routine 83: *result a new host picture (the 'PICT' data and 6 zero
// bytes) the caller owns; 44 and 0 when the clipboard holds no picture.
int16_t CtGetClipboardPicture(CtArea* defaultArea, int32_t* result, CtRoutineParams params);
