// PNG files of rasters: any port, offscreen world or pixel map can be written
// as an 8-bit RGB image and read back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/tbx_raster.h"
#include "platform/tbx_types.h"

// Writes raster to path (beside it first, renamed into place when complete),
// as 8-bit RGB, or RGBA when some pixel is not opaque (alpha in the top
// byte): kIOErr when the file cannot be written.
OSErr TbxPngWrite(const TbxRaster& raster, const std::string& path);
// Reads any PNG into raster as opaque ARGB32: kFnfErr for no file, kIOErr for
// one that is not a PNG or is damaged, kMemFullErr past the raster limits.
OSErr TbxPngRead(const std::string& path, TbxRaster* raster);
// Decodes the PNG in data, keeping each pixel's alpha in its top byte (0
// transparent ... 0xFF opaque): kIOErr for bytes that are not a whole PNG.
OSErr TbxPngDecode(const uint8_t* data, size_t size, TbxRaster* raster);
// A pixel map as a raster: a one-bit map's ink in fore, the rest in back.
OSErr TbxRasterFromPixMap(const TbxPixMap& map, uint32_t fore, uint32_t back, TbxRaster* raster);
