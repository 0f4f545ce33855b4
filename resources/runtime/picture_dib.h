// Device-independent bitmaps handed over by the picture library: their
// header's colour-table and image sizes, and their drawing.
//
// Block layout (little-endian): a 40-byte header, the colour table, the
// pixel rows (each padded to 32 bits; bottom-up for a positive height).
//   0  4  header size (at least 40)      14 2  bits per pixel
//   4  4  width (pixels, above 0)        16 4  compression (3: bit fields)
//   8  4  height (negative: top-down)    20 4  image size (0: to be computed)
//   12 2  planes                         32 4  colours used (0: by depth)
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// The colour table's bytes: colours used * 4; else 8, 64 or 1024 for 1, 4 or
// 8 bits per pixel, 12 for 16 and 32 bits with bit fields, 0 otherwise.
int64_t DibColorTableBytes(int16_t bitCount, uint32_t compression, uint32_t colorsUsed);
// The bytes of the pixel rows: each row of width * bitCount bits padded to
// 32 bits, times the height's magnitude.
int64_t DibImageBytes(int32_t width, int32_t height, int16_t bitCount);

// Checks the header at data (size bytes) against the block and fills in a
// zero image size; the bitmap's width, height and depth.  False (nothing
// changed) for a damaged header or a table and rows that do not fit.
bool DibPrepareHeader(uint8_t* data, int32_t size, int32_t* width, int32_t* height,
                      int16_t* bitCount);

// Draws the bitmap held in block (a memory handle the library gave; it is
// disposed here in every case) into the current port at rect: unscaled when
// rect has the bitmap's size, else stretched.  A zero image size in the
// header is filled in first.  kParamErr (nothing drawn) for a header that is
// damaged or whose table and rows do not fit in the block; kNilHandleErr for
// no block.
OSErr QTDrawDIB(TbxHandle block, const TbxRect& rect);
