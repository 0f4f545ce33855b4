// Colours by value and by index: 0xRRGGBB values, the standard colours, and
// the application palette (the 'pltt' resource 1010).
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// Each byte of a 0xRRGGBB value times 257 (nothing for a null out).
void LongToRGBColor(int32_t rgb, TbxColor48* out);
// The three bytes of a 0xRRGGBB value (null outs are passed over).
void RGBSplit(int32_t rgb, uint8_t* red, uint8_t* green, uint8_t* blue);
// Palette entry index as 0xRRGGBB from the high bytes of its components; a
// negative index or one past the end takes the last entry; 0 when the palette
// resource is missing or holds no entry.  The palette is loaded on first use
// and kept.
int32_t PaletteColor(int32_t index);
// Forgets the loaded palette (the next PaletteColor loads it again).
void PaletteColorReset();
// Colour indexes to 0xRRGGBB: fore 0-7 the standard eight, 1000 gives -1,
// others palette entry index - 256; back 2-7 the standard eight, 0 white and 1
// black (the two swapped), 1001 gives -2, others palette entry index - 256.
void ColorIndexesToRGB(int32_t fore, int32_t back, int32_t* foreRGB, int32_t* backRGB);
// Standard colour 0-16 as 0xRRGGBB (no colour-table object in this system);
// -1 for any other number.
int32_t StandardColor(int32_t number);
