// The application font: its number and size, chosen at start-up, and the
// line height that goes with them (ascent + descent + leading).  New
// hierarchical lists take the font; a list row of height 0 takes the line
// height.
#pragma once

#include <cstdint>

extern int16_t AppFontNumber;
extern int16_t AppFontSize;
extern int16_t AppLineHeight;

// Sets the font and computes the line height from its metrics.
void SetAppFont(int16_t number, int16_t size);
