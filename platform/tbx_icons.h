// Patterns, icons and cursors decoded from their resource bytes.
//
// Every length, count and index is checked against the bytes given before
// anything is read: a damaged resource answers kParamErr and nothing else.
// Icons come out as one-bit pixel maps (tbx_raster.h), set bits ink.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/tbx_ports.h"
#include "platform/tbx_raster.h"
#include "platform/tbx_types.h"

// 'PAT ': eight rows of one byte.
OSErr TbxPatternDecode(const uint8_t* data, size_t size, TbxPattern* pattern);
// 'PAT#': a big-endian count, then the patterns; index counts from 1.
OSErr TbxPatternListDecode(const uint8_t* data, size_t size, int16_t index, TbxPattern* pattern);
// 'ICN#': a 32 by 32 icon and its mask, 128 bytes each.
OSErr TbxIconListDecode(const uint8_t* data, size_t size, TbxPixMap* icon, TbxPixMap* mask);
// 'SICN': 16 by 16 icons of 32 bytes each; index counts from 1.
OSErr TbxSmallIconDecode(const uint8_t* data, size_t size, int16_t index, TbxPixMap* icon);

struct TbxCursor {
  TbxPixMap data;
  TbxPixMap mask;
  TbxPoint hotSpot{0, 0};
};
// 'CURS': 16 by 16 data and mask, then the hot spot (v, h) inside them.
OSErr TbxCursorDecode(const uint8_t* data, size_t size, TbxCursor* cursor);

struct TbxColorIcon {
  TbxPixMap pixels;  // depth 32: the icon's colours through its own table
  TbxPixMap mask;    // depth 1
  TbxPixMap bitmap;  // depth 1: the icon for one-bit screens
};
// 'cicn': a pixel map record, mask and bitmap records, the icon data field,
// then the mask rows, the bitmap rows, the colour table and the pixel rows.
// Depths 1, 2, 4 and 8; each pixel value must have an entry of the table.
OSErr TbxColorIconDecode(const uint8_t* data, size_t size, TbxColorIcon* icon);
