// The routines about the text being edited: its selection, and starting
// the editing of a text object with a range selected.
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
