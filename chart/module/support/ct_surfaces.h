// Drawing surfaces of the module: pixel rows and the invisible window of
// areas made by routines.
#pragma once

#include <cstdint>

#include "platform/tbx_ports.h"
#include "platform/tbx_types.h"

// The chart's rows are at most 8190 bytes (0x1FFE) wide.
constexpr int32_t kCtMaxRowBytes = 0x1FFE;

// Row bytes = 2 x ((width x depth - 1) / 16, toward 0) + 2 and size = row
// bytes x height; false (both still written) when the rows are wider than
// 8190 bytes.
bool CtRowBytes(int16_t* rowBytes, int32_t* size, int16_t depth, const TbxRect& rect);

// The invisible drawing surface of an area made by a routine: an offscreen
// port of 1000 x 1000 pixels (the hidden window far off the screen, at
// (31000, 31000, 32000, 32000), that the module would otherwise open).
// 0 and *out set; 60 when it cannot be made (*out 0).
int16_t CtNewOffscreenWindow(TbxPort* out);
void CtDisposeOffscreenWindow(TbxPort port);
