#include "drawing/pictures/cached_bitmap.h"

#include <vector>

#include "drawing/painters/vpainter.h"
#include "platform/handle_state_saver.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_transfer.h"

bool VCachedBitmap::LoadPicture(TbxHandle picture) {
  pixels_ = TbxRaster{};
  mask_.reset();
  TbxRect frame{};
  if (!TbxPictureGetFrame(picture, &frame) || frame.bottom <= frame.top ||
      frame.right <= frame.left)
    return false;
  const TbxRect bounds{0, 0, int16_t(frame.bottom - frame.top), int16_t(frame.right - frame.left)};
  TbxPort world = 0;
  if (TbxOffscreenNew(bounds, 32, &world) != kNoErr) return false;
  const TbxPort previous = TbxPortGet();
  TbxPortSet(world);
  const OSErr played = TbxPictureDraw(picture, bounds);
  TbxPortSet(previous);
  if (played == kNoErr) pixels_ = *TbxPortRaster(world);
  TbxPortDispose(world);
  return played == kNoErr;
}

bool VCachedBitmap::LoadColorIcon(const TbxColorIcon& icon) {
  pixels_ = TbxRaster{};
  mask_.reset();
  const int32_t w = icon.pixels.Width(), h = icon.pixels.Height();
  if (w <= 0 || h <= 0 || TbxRasterAllocate(&pixels_, w, h, kTbxArgbWhite) != kNoErr) return false;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      pixels_.Row(y)[x] = kTbxOpaque | TbxPixMapGet(icon.pixels, x, y);
  if (icon.mask.Width() == w && icon.mask.Height() == h) mask_ = icon.mask;
  return true;
}

bool VCachedBitmap::LoadColorIconResource(int16_t id) {
  const TbxHandle h = TbxResourceGet(TbxFourCC("cicn"), id);
  if (!h) return false;
  HandleStateSaver lock(h);
  TbxColorIcon icon;
  const uint8_t* data = lock.as<uint8_t>();
  if (!data || TbxColorIconDecode(data, size_t(TbxHandleGetSize(h)), &icon) != kNoErr) return false;
  return LoadColorIcon(icon);
}

void VCachedBitmap::Draw(const VShape& rect, int64_t transparentColor, int16_t mode) const {
  if (IsEmpty() || rect.IsEmpty()) return;
  const TbxRect srcRect{0, 0, int16_t(pixels_.height), int16_t(pixels_.width)};
  // What is drawn: the mask's pixels less those of the transparent colour.
  std::optional<TbxPixMap> mask = mask_;
  if (transparentColor >= 0) {
    if (!mask) {
      mask.emplace();
      if (TbxPixMapNew(&*mask, srcRect, 1) != kNoErr) return;
      for (int32_t y = 0; y < pixels_.height; ++y)
        for (int32_t x = 0; x < pixels_.width; ++x) TbxPixMapSet(&*mask, x, y, 1);
    }
    for (int32_t y = 0; y < pixels_.height; ++y)
      for (int32_t x = 0; x < pixels_.width; ++x)
        if ((pixels_.At(x, y) & 0xFFFFFF) == uint32_t(transparentColor))
          TbxPixMapSet(&*mask, x, y, 0);
  }
  VScreenPainter painter(TbxPortGet());
  painter.CopyPixels(TbxPixelSource{&pixels_, nullptr, srcRect}, srcRect, rect, mode,
                     mask ? &*mask : nullptr);
}
