#include "chart/module/support/ct_offscreen_images.h"

#include <algorithm>

#include "chart/module/entry/ct_globals.h"
#include "chart/module/support/ct_bitmaps.h"
#include "chart/module/support/ct_port_support.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_port_bits.h"
#include "platform/tbx_ports.h"

namespace {

struct Routine {
  CtImageDraw draw;
  void* data;
  TbxRect rect;
};

void DrawRoutine(void* a, void* /*b*/) {
  const Routine* r = static_cast<const Routine*>(a);
  TbxPortClipRect(r->rect);
  TbxForeColorIndexed(33);
  r->draw(r->data);
}

int16_t ScratchDepth() { return gCtGlobals ? gCtGlobals->scratchDepth : 0; }

bool Inside(const TbxPixMap& map, const TbxRect& r) {
  return r.left >= map.bounds.left && r.top >= map.bounds.top && r.right <= map.bounds.right &&
         r.bottom <= map.bounds.bottom && r.left <= r.right && r.top <= r.bottom;
}

bool GetBit(const TbxPixMap& m, int32_t bit, int32_t row) {
  return (m.data[size_t(row) * size_t(m.rowBytes) + size_t(bit / 8)] >> (7 - bit % 8)) & 1;
}
void PutBit(TbxPixMap* m, int32_t bit, int32_t row, bool on) {
  uint8_t& b = m->data[size_t(row) * size_t(m->rowBytes) + size_t(bit / 8)];
  const uint8_t mask = uint8_t(0x80 >> (bit % 8));
  b = on ? uint8_t(b | mask) : uint8_t(b & ~mask);
}

bool Combine(int16_t mode, bool src, bool dst) {
  switch (mode & 3) {
    case 0: return src;
    case 1: return src || dst;
    case 2: return src != dst;
    default: return dst && !src;
  }
}

// The rows as bits: every horizontal coordinate times the depth, both
// rectangles moved to their images' origins.
bool CopyBits(const TbxPixMap& source, TbxPixMap* dest, const TbxRect& srcRect,
              const TbxRect& dstRect, int16_t mode, const TbxPixMap* mask) {
  if (source.depth != dest->depth) return false;
  const int32_t depth = source.depth;
  const int32_t w = std::min(srcRect.right - srcRect.left, dstRect.right - dstRect.left);
  const int32_t h = std::min(srcRect.bottom - srcRect.top, dstRect.bottom - dstRect.top);
  const bool masked = mask && mask->depth == 1 && TbxPixMapValid(*mask) && mask->Width() >= w &&
                      mask->Height() >= h;
  for (int32_t y = 0; y < h; ++y) {
    const int32_t sy = srcRect.top - source.bounds.top + y;
    const int32_t dy = dstRect.top - dest->bounds.top + y;
    for (int32_t x = 0; x < w; ++x) {
      if (masked && !TbxPixMapGet(*mask, x, y)) continue;
      const int32_t sx = (srcRect.left - source.bounds.left + x) * depth;
      const int32_t dx = (dstRect.left - dest->bounds.left + x) * depth;
      for (int32_t k = 0; k < depth; ++k)
        PutBit(dest, dx + k, dy,
               Combine(mode, GetBit(source, sx + k, sy), GetBit(*dest, dx + k, dy)));
    }
  }
  return true;
}

}  // namespace

bool CtDrawIntoImage(CtArea* /*area*/, TbxPixMap* image, const TbxRect& rect, CtImageDraw draw,
                     void* data) {
  if (!image || !draw || !TbxPixMapValid(*image)) return false;
  Routine routine{draw, data, rect};
  if (image->depth == 1) {
    CtDrawClipped(&routine, image, nullptr, &DrawRoutine);
    return true;
  }
  if (image->depth != ScratchDepth()) return false;
  if (!TbxPortExists(gCtGlobals->scratchPort)) CtOpenScratchPort();
  const TbxPort scratch = gCtGlobals->scratchPort;
  if (!TbxPortExists(scratch)) return false;
  const TbxPort caller = TbxPortGet();
  CtTextState text{};
  TbxPenState pen{};
  CtSaveTextState(&text);
  TbxPenStateGet(&pen);
  TbxPortBits own{};
  CtGetPortBits(scratch, &own);
  if (TbxPortSetBits(scratch, TbxPortBits{image, image->rowBytes, image->bounds}) != kNoErr)
    return false;
  TbxPortSet(scratch);
  const TbxRegion clip = TbxPortGetClip();
  CtRestoreTextState(text);
  TbxPenStateSet(pen);
  DrawRoutine(&routine, nullptr);
  TbxPortSetClip(clip);
  CtSetPortBits(scratch, own);
  TbxPortSet(caller);
  return true;
}

bool CtCopyImageToPort(CtArea* /*area*/, const TbxPixMap& image, const TbxRect& srcRect,
                       const TbxRect& dstRect, int16_t mode, const TbxPixMap* mask) {
  const bool colour = gCtGlobals && gCtGlobals->colorDrawing;
  if (image.depth != 1 && !(colour && image.depth == ScratchDepth())) return false;
  return TbxPixelsCopy(TbxPixelSourceOfMap(image), srcRect, dstRect, mode, nullptr, mask) == kNoErr;
}

bool CtCopyImage(CtArea* /*area*/, const TbxPixMap& source, TbxPixMap* dest, const TbxRect& srcRect,
                 const TbxRect& dstRect, int16_t mode, const TbxPixMap* mask) {
  if (!dest || !TbxPixMapValid(source) || !TbxPixMapValid(*dest)) return false;
  if (!Inside(source, srcRect) || !Inside(*dest, dstRect)) return false;
  const bool sameSize = srcRect.right - srcRect.left == dstRect.right - dstRect.left &&
                        srcRect.bottom - srcRect.top == dstRect.bottom - dstRect.top;
  if (source.depth > 1 && !sameSize) {
    // The platform's pixel maps share the screen's fixed colour table, so
    // a port pointed at dest copies and scales with it.
    const TbxPort caller = TbxPortGet();
    TbxPort port = 0;
    if (TbxOffscreenNew(TbxRect{0, 0, 1, 1}, dest->depth, &port) != kNoErr || port == 0)
      return false;
    bool done = false;
    if (TbxPortSetBits(port, TbxPortBits{dest, dest->rowBytes, dest->bounds}) == kNoErr) {
      TbxPortSet(port);
      TbxPortClipRect(dest->bounds);
      TbxPixelsCopy(TbxPixelSourceOfMap(source), srcRect, dstRect, mode, nullptr, mask);
      TbxPortSetBits(port, TbxPortBits{});
      done = true;
    }
    TbxPortSet(caller);
    TbxPortDispose(port);
    return done;
  }
  return CopyBits(source, dest, srcRect, dstRect, mode, mask);
}
