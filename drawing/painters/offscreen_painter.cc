#include "drawing/painters/offscreen_painter.h"

#include <algorithm>

#include "drawing/looks/look_handler.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_transfer.h"

TbxPort VOffscreenPainter::MakeWorld(int32_t width, int32_t height, int16_t depth) {
  if (width <= 0 || height <= 0) return 0;
  TbxPort world = 0;
  if (TbxOffscreenNew(TbxRectOf(0, 0, width, height), depth, &world) != kNoErr) return 0;
  return world;
}

VOffscreenPainter::VOffscreenPainter(int32_t width, int32_t height, int16_t depth)
    : VPainter(MakeWorld(width, height, depth)), world_(GetTargetPort()) {}

VOffscreenPainter::~VOffscreenPainter() {
  if (world_) TbxPortDispose(world_);
}

int32_t VOffscreenPainter::SetBlendOption(int32_t value) {
  const int32_t previous = blend_;
  blend_ = std::clamp(value, 0, 255);
  return previous;
}

void VOffscreenPainter::CopyToPainter(const VShape& source, VPainter& target,
                                      const VShape& destination, int16_t mode) {
  const TbxRaster* from = TbxPortRaster(world_);
  if (!from || source.IsEmpty() || destination.IsEmpty()) return;
  const TbxRect srcRect =
      ToPort(source.GetLeft(), source.GetTop(), source.GetRight(), source.GetBottom());
  // The target's origin and clip apply (CopyPixels).
  TbxPixelSource pixels = TbxPixelSourceOfPort(world_);
  TbxRect from_rect = srcRect;
  TbxRaster blended;
  if (mode == kOffscreenBlend) {
    // The source scaled onto the destination's size, each pixel blended with
    // the target's pixel under it.
    const TbxRaster* under = TbxPortRaster(target.GetPort());
    const int32_t w = destination.GetWidth(), h = destination.GetHeight();
    if (!under || TbxRasterAllocate(&blended, w, h, kTbxArgbWhite) != kNoErr) return;
    const VPoint o = target.GetOrigin();
    const TbxRect portRect = pixels.bounds;
    for (int32_t y = 0; y < h; ++y) {
      const int32_t sy =
          srcRect.top - portRect.top + int32_t(int64_t(y) * (srcRect.bottom - srcRect.top) / h);
      const int32_t ty = destination.GetTop() + o.v + y;
      for (int32_t x = 0; x < w; ++x) {
        const int32_t sx =
            srcRect.left - portRect.left + int32_t(int64_t(x) * (srcRect.right - srcRect.left) / w);
        const int32_t tx = destination.GetLeft() + o.h + x;
        if (sx < 0 || sy < 0 || sx >= from->width || sy >= from->height) continue;
        const uint32_t s = from->At(sx, sy) & 0xFFFFFF;
        const uint32_t d = (tx >= 0 && ty >= 0 && tx < under->width && ty < under->height)
                               ? under->At(tx, ty) & 0xFFFFFF
                               : s;
        blended.Row(y)[x] = kTbxOpaque | BlendColors(s, d, blend_);
      }
    }
    pixels = TbxPixelSource{&blended, nullptr, TbxRect{0, 0, int16_t(h), int16_t(w)}};
    from_rect = pixels.bounds;
  }
  target.CopyPixels(pixels, from_rect, destination);
}
