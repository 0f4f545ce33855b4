// Pointing a port at an outside image.
//
// A port draws into its own ARGB32 raster.  Pointed at a pixel map it draws
// into that image instead: the image's pixels become the port's raster (its
// bounds the port's rectangle and visible region) and go back into the image,
// in the image's depth, when the port is pointed elsewhere or back at its own
// raster.  The caller keeps the image alive and unmoved while the port points
// at it and points the port back before disposing of either.
#pragma once

#include <cstdint>

#include "platform/tbx_ports.h"
#include "platform/tbx_raster.h"
#include "platform/tbx_types.h"

// What a port draws into: image null is the port's own raster.
struct TbxPortBits {
  TbxPixMap* image = nullptr;
  int32_t rowBytes = 0;
  TbxRect bounds{};
};

// The port's bits; false for an unknown port.
bool TbxPortGetBits(TbxPort port, TbxPortBits* out);
// Points the port at bits.image (null: back at its own raster); the port's
// rectangle becomes the image's bounds.  kParamErr for an unknown port or an image that is not
// valid; kMemFullErr when the raster cannot be made (the port then keeps its bits).
OSErr TbxPortSetBits(TbxPort port, const TbxPortBits& bits);
// The index of the colour of the fixed table's first 2^depth entries
// nearest to an ARGB32 pixel (depths 2 to 8).
uint32_t TbxNearestTableIndex(uint32_t argb, int16_t depth);
