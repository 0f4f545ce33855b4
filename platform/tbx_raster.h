// Pixel buffers of the drawing layer.
//
// A raster is what a port draws into: ARGB32 pixels, row after row, with no
// padding.  A pixel map is an outside image of depth 1, 2, 4, 8, 16 or 32 in
// big-endian rows of rowBytes (the classic layout resources and pictures use):
// depth 1 is a bitmap whose set bits are ink, depths 2 to 8 index the fixed
// colour table, 16 is 5-5-5 RGB and 32 is xRGB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/tbx_types.h"

// Neither side of a raster or pixel map may pass this, nor its bytes 64 MB.
constexpr int32_t kTbxMaxPixelSide = 15000;
constexpr int64_t kTbxMaxPixelBytes = int64_t(64) << 20;

struct TbxRaster {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
  uint32_t* Row(int32_t y) { return pixels.data() + size_t(y) * size_t(width); }
  const uint32_t* Row(int32_t y) const { return pixels.data() + size_t(y) * size_t(width); }
  uint32_t At(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Makes raster width by height pixels of fill; kMemFullErr (-108) for a side
// over the limit or more bytes than allowed, kParamErr for a negative side.
OSErr TbxRasterAllocate(TbxRaster* raster, int32_t width, int32_t height, uint32_t fill);

struct TbxPixMap {
  int16_t depth = 1;
  int32_t rowBytes = 0;
  TbxRect bounds{};  // its coordinates; the size is the image's
  std::vector<uint8_t> data;
  int32_t Width() const { return bounds.right - bounds.left; }
  int32_t Height() const { return bounds.bottom - bounds.top; }
};

// Makes an empty (zero) pixel map of bounds and depth, rows padded to even
// bytes; kParamErr for an unknown depth or inverted bounds, kMemFullErr past
// the limits.
OSErr TbxPixMapNew(TbxPixMap* map, const TbxRect& bounds, int16_t depth);
// True when rowBytes holds a row of depth and data holds every row: the check
// every pixel map made from outside bytes passes before it is read.
bool TbxPixMapValid(const TbxPixMap& map);
// The pixel at (x, y) from the top left, 0 <= x < Width(), 0 <= y < Height():
// for depth 1 the bit (0 or 1), else the ARGB32 colour.
uint32_t TbxPixMapGet(const TbxPixMap& map, int32_t x, int32_t y);
void TbxPixMapSet(TbxPixMap* map, int32_t x, int32_t y, uint32_t value);
