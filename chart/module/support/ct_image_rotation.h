// Images turned by any angle, pixel by pixel, at every depth (1, 2, 4, 8,
// 16 and 32 bits), the geometry that sizes a turned image, the ink of a
// 1-bit image, and quarter turns of 1-bit images for turned text.  Images
// are the platform's pixel maps (rows of big-endian pixels, the leftmost
// in the high bits).  May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "platform/tbx_fixed.h"
#include "platform/tbx_raster.h"
#include "platform/tbx_types.h"

// The bounds of the set pixels of a 1-bit image (in its coordinates);
// empty when none is set or the image is not 1 bit deep.
void CtInkBounds(TbxRect* out, const TbxPixMap& bitmap);
// Moves each side of rect by the distance between the image's bounds and
// its ink bounds; unchanged when the image has no ink.
void CtTrimToInk(TbxRect* rect, const TbxPixMap& bitmap);

struct CtRotationSteps {
  TbxFixed columnH, columnV;  // one destination column to the right
  TbxFixed rowH, rowV;        // one destination row down
  TbxFixed startH, startV;
  TbxRect turned;  // the turned image's bounds (centred on 0, 0)
};
// The geometry of turning a source rectangle by angle degrees (16.16).
void CtRotationGeometry(CtArea* area, TbxFixed angle, const TbxRect& source, CtRotationSteps* out);
// (h cos + v sin, h sin - v cos) of Part of the module's geometry: the
// vertical coordinate flipped, 16.16 coordinates and 2.30 factors.
void CtRotatePoint(TbxFixed* h, TbxFixed* v, TbxFract cos, TbxFract sin);

// Turns srcRect of source (any depth) by angle into a new image of the
// same depth; false (out left empty) when it cannot be made.
bool CtRotateImage(CtArea* area, TbxFixed angle, const TbxRect& srcRect, const TbxPixMap& source,
                   TbxPixMap* out);
// srcRect of image scaled (nearest pixel) to w x h at the same depth.
bool CtScaleImage(const TbxPixMap& image, const TbxRect& srcRect, int16_t w, int16_t h,
                  TbxPixMap* out);
// Quarter turn of a 1-bit image: direction 0 clockwise (the top row
// becomes the right column), 1 the mirror turn.
bool CtRotateBitMap1(const TbxPixMap& source, int16_t direction, TbxPixMap* out);
