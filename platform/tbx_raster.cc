// Pixel buffers: allocation under the size limits and pixel-map access.
#include "platform/tbx_raster.h"

#include "platform/tbx_transfer.h"

namespace {

bool WithinLimits(int64_t width, int64_t height, int64_t bytes) {
  return width <= kTbxMaxPixelSide && height <= kTbxMaxPixelSide && bytes <= kTbxMaxPixelBytes;
}

bool KnownDepth(int16_t depth) {
  return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16 || depth == 32;
}

}  // namespace

OSErr TbxRasterAllocate(TbxRaster* raster, int32_t width, int32_t height, uint32_t fill) {
  if (!raster || width < 0 || height < 0) return kParamErr;
  if (!WithinLimits(width, height, int64_t(width) * height * 4)) return kMemFullErr;
  raster->width = width;
  raster->height = height;
  raster->pixels.assign(size_t(width) * size_t(height), fill);
  return kNoErr;
}

OSErr TbxPixMapNew(TbxPixMap* map, const TbxRect& bounds, int16_t depth) {
  if (!map || !KnownDepth(depth) || bounds.right < bounds.left || bounds.bottom < bounds.top) {
    return kParamErr;
  }
  const int64_t width = bounds.right - bounds.left;
  const int64_t height = bounds.bottom - bounds.top;
  const int64_t row_bytes = (width * depth + 15) / 16 * 2;
  if (!WithinLimits(width, height, row_bytes * height)) return kMemFullErr;
  map->depth = depth;
  map->bounds = bounds;
  map->rowBytes = int32_t(row_bytes);
  map->data.assign(size_t(row_bytes * height), 0);
  return kNoErr;
}

bool TbxPixMapValid(const TbxPixMap& map) {
  if (!KnownDepth(map.depth) || map.bounds.right < map.bounds.left ||
      map.bounds.bottom < map.bounds.top || map.rowBytes < 0) {
    return false;
  }
  const int64_t width = map.Width(), height = map.Height();
  if (!WithinLimits(width, height, int64_t(map.rowBytes) * height)) return false;
  if (int64_t(map.rowBytes) * 8 < width * map.depth) return false;
  return int64_t(map.data.size()) >= int64_t(map.rowBytes) * height;
}

uint32_t TbxPixMapGet(const TbxPixMap& map, int32_t x, int32_t y) {
  const uint8_t* row = map.data.data() + size_t(y) * size_t(map.rowBytes);
  switch (map.depth) {
    case 32:
      return kTbxOpaque | (uint32_t(row[x * 4 + 1]) << 16) | (uint32_t(row[x * 4 + 2]) << 8) |
             row[x * 4 + 3];
    case 16: {
      const uint32_t v = (uint32_t(row[x * 2]) << 8) | row[x * 2 + 1];
      auto expand = [](uint32_t c) { return (c << 3) | (c >> 2); };
      return kTbxOpaque | (expand((v >> 10) & 31) << 16) | (expand((v >> 5) & 31) << 8) |
             expand(v & 31);
    }
    default: {
      const int32_t bit = x * map.depth;
      const uint32_t value = (row[bit / 8] >> (8 - map.depth - bit % 8)) & ((1u << map.depth) - 1);
      if (map.depth == 1) return value;
      // Smaller depths use the first entries of the table.
      return TbxArgbFromPaletteEntry(int32_t(value));
    }
  }
}

void TbxPixMapSet(TbxPixMap* map, int32_t x, int32_t y, uint32_t value) {
  uint8_t* row = map->data.data() + size_t(y) * size_t(map->rowBytes);
  switch (map->depth) {
    case 32:
      row[x * 4] = 0;
      row[x * 4 + 1] = uint8_t(value >> 16);
      row[x * 4 + 2] = uint8_t(value >> 8);
      row[x * 4 + 3] = uint8_t(value);
      return;
    case 16: {
      const uint32_t v =
          (((value >> 19) & 31) << 10) | (((value >> 11) & 31) << 5) | ((value >> 3) & 31);
      row[x * 2] = uint8_t(v >> 8);
      row[x * 2 + 1] = uint8_t(v);
      return;
    }
    default: {
      const int32_t bit = x * map->depth;
      const int shift = 8 - map->depth - bit % 8;
      const uint32_t mask = ((1u << map->depth) - 1) << shift;
      row[bit / 8] = uint8_t((row[bit / 8] & ~mask) | ((value << shift) & mask));
    }
  }
}
