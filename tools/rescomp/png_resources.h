// Resources made from PNG images drawn for the project: what the resource
// source's png field compiles to (doc/formats/resource_source.md).
//
// A pixel is inside the image's shape (an icon's or cursor's mask) when its
// alpha is at least half; it is ink (the set bit of one-bit images) when it
// is inside and dark: its luminance below half.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/tbx_raster.h"
#include "platform/tbx_types.h"

namespace rescomp {

// Appends to *data the bytes of a resource of type made from image (its
// alpha in each pixel's top byte):
//   'PICT' a picture of the image's frame drawing its pixels (masked by its
//          shape when some pixels are transparent);
//   'cicn' a colour icon: pixels through a table of the image's colours (at
//          most 256; transparent pixels count as white), mask, one-bit icon;
//   'ICN#' a 32 by 32 icon, then its mask;
//   'SICN' the 16 by 16 icons stacked top to bottom in a 16 pixel wide image;
//   'CURS' a 16 by 16 cursor's data and mask (the hot spot, two int16
//          fields, follows in the source).
// False with a message in *error for another type or an image of the wrong
// size or with too many colours.
bool PngResource(TbxResType type, const TbxRaster& image, std::vector<uint8_t>* data,
                 std::string* error);

}  // namespace rescomp
