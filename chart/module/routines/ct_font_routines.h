// The font routines (84, 85), which run without an area: a font number's
// name and the number of a name.
#pragma once

#include <cstdint>

#include "chart/module/routines/ct_dispatch.h"

// Routine 84: 0 a font number (integer).  The result slot is a string
// buffer (256 bytes) that gets the name; a negative number or a number
// without a font gives an empty name and 64.
int16_t CtGetFontName(CtArea* defaultArea, int32_t* result, CtRoutineParams params);
// Routine 85: 0 a font name (string); *result its number, -32000 and 64
// when the font system knows no font of that name (a substitute font does
// not count).  Letter case does not matter.
int16_t CtGetFontNumber(CtArea* defaultArea, int32_t* result, CtRoutineParams params);
