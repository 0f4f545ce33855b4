// The colour routines (78 to 81), which run without an area: the host's
// colour long (red in the low byte, green in the next, blue in the third)
// to and from 16-bit components, and the entries of the module's palette.
#pragma once

#include <cstdint>

#include "chart/module/routines/ct_dispatch.h"

// Routine 78: 0 red, 1 green, 2 blue (longs 0..65535, else 41); *result
// the colour long from the three high bytes, -32000 on error.
int16_t CtRGBToColor(CtArea* defaultArea, int32_t* result, CtRoutineParams params);
// Routine 79: 0 a colour long (negative: 42); 1, 2, 3 out the components
// (each 8-bit value times 257), -32000 on error.
int16_t CtColorToRGB(CtArea* defaultArea, int32_t* result, CtRoutineParams params);
// Routine 80: 0 an entry number (integer, from 1; else 43) of the palette
// (none: 61); *result its colour long, -32000 on error.
int16_t CtGetPaletteColor(CtArea* defaultArea, int32_t* result, CtRoutineParams params);
// Routine 81: 0 a colour long; *result the number of the first nearest
// palette entry (by the sum of the component differences), -32000 on
// error (61 no palette, 42 no entry).
int16_t CtGetPaletteIndex(CtArea* defaultArea, int32_t* result, CtRoutineParams params);
