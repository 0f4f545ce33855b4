// The event mask a field or variable object gets when its stored form has
// none: one table of this program, by variable sub-kind (fields use 0).
//
//   every object        1 load
//   enterable (0, 1),   14 leaving, 15 entering, 20 data change,
//   combo box (25)      17 before and 28 after keystroke
//   clickable kinds     4 click
//   lists, arrays       4 click, 13 double click, 31 selection changed
//   (6, 23)
//   bevel buttons       4 click, 38 and 39 the menu events
//   (18-20)
//   splitter (29)       4 click
//   plug-in areas       4 click, 13 double click
//   (10, 11)
#pragma once

#include <cstdint>

// The two 32-bit words: bit n of word n / 32 enables form event n.
void DefaultEventMask(int32_t subKind, uint32_t out[2]);
