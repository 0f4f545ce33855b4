// Cached bitmaps: a picture or an icon turned once into pixels, then drawn
// as often as needed, scaled, with a transparent colour and a transfer mode.
#pragma once

#include <cstdint>
#include <optional>

#include "drawing/geometry/vgeometry.h"
#include "kernel/values/object.h"
#include "platform/tbx_icons.h"
#include "platform/tbx_raster.h"
#include "platform/tbx_types.h"

// No transparent colour.
constexpr int64_t kNoTransparentColor = -1;

class VCachedBitmap : public VObject {
 public:
  VCachedBitmap() = default;
  // The pixels of a picture at its frame's size, drawn on white.  False for
  // a damaged picture or one that cannot be held (the bitmap is then empty).
  bool LoadPicture(TbxHandle picture);
  // A colour icon's pixels with its mask: only the mask's pixels are drawn.
  bool LoadColorIcon(const TbxColorIcon& icon);
  // The 'cicn' of that id from the resource chain; false when there is none
  // or it is damaged.
  bool LoadColorIconResource(int16_t id);
  bool IsEmpty() const { return pixels_.width == 0; }
  int32_t GetWidth() const { return pixels_.width; }
  int32_t GetHeight() const { return pixels_.height; }

  // Draws the bitmap into rect of the current port, scaled to it, in a source
  // transfer mode (0 copy, 1 or ...); pixels outside the mask and pixels of
  // the transparent colour (0x00RRGGBB; kNoTransparentColor for none) are
  // not drawn.
  void Draw(const VShape& rect, int64_t transparentColor, int16_t mode) const;

 private:
  TbxRaster pixels_;
  std::optional<TbxPixMap> mask_;
};
