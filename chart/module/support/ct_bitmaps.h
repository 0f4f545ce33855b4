// One-bit bitmaps of the module, what a port draws into, drawing into a
// bitmap through a port of its own, and the screen's colour table.
//
// A bitmap is the platform's one-bit pixel map (set bits ink); its storage is
// its own and never moves while it lives.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/tbx_port_bits.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_raster.h"
#include "platform/tbx_types.h"

// A zeroed one-bit bitmap over rect; false (and *out empty) when its rows
// would pass 8190 bytes or it cannot be had.
bool CtNewBitMap(TbxPixMap* out, const TbxRect& rect);
// Frees the bitmap's storage; its row bytes become 0.
void CtDisposeBitMapStorage(TbxPixMap* bitMap);

// What port draws into: its own raster (image null) or an image.
void CtGetPortBits(TbxPort port, TbxPortBits* out);
// Points port at bits (null image: its own raster again).
void CtSetPortBits(TbxPort port, const TbxPortBits& bits);

// Opens a plain port with the caller's text and pen state, clipped to the
// bitmap's bounds and pointed at the bitmap, calls draw(a, b) in it, then
// makes the caller's port current again and closes the plain one.  What
// draw painted is the bitmap's ink.  Nothing is drawn when the port cannot
// be made.
using CtClippedDraw = void (*)(void* a, void* b);
void CtDrawClipped(void* a, TbxPixMap* bitMap, void* b, CtClippedDraw draw);

// The colours of a pixel map's indexes: none for direct depths (16, 32).
using CtColorTable = std::vector<uint32_t>;
// With colour drawing: a pixel map of no pixels at the deepest screen's
// depth, and that screen's colour table in *out (2^depth entries of the
// fixed table for 8 bits or fewer).  Without: a one-bit map and black and
// white.
TbxPixMap CtScreenColorTable(CtColorTable* out);
