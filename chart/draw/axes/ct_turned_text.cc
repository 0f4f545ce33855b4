// Turned text: the text is drawn upright into an offscreen port in the
// current port's font, and its ink, turned by a quarter turn, is painted
// into the current port as a region in the foreground colour.  A region
// draws the same on every port, a picture being recorded included.
#include <cstdint>

#include "chart/draw/axes/ct_label_text.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_raster.h"
#include "platform/tbx_regions.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;

// The ink of the text drawn upright at (0, ascent) in a port w x h.
TbxRegion UprightInk(const unsigned char* text, int32_t length, int16_t w, int16_t h,
                     int16_t ascent, uint8_t orientation) {
  int16_t font = 0, size = 0, face = 0;
  TbxPortTextSettings(&font, &size, &face);
  const TbxPort saved = TbxPortGet();
  TbxPort scratch = 0;
  if (TbxOffscreenNew(TbxRect{0, 0, h, w}, 1, &scratch) != 0 || scratch == 0) return TbxRegion{};
  TbxPortSet(scratch);
  TbxTextFont(font);
  TbxTextSize(size);
  TbxTextFace(face);
  TbxPenMoveTo(1, ascent);
  TbxStringDraw(reinterpret_cast<const char*>(text), length);
  TbxRegionBuilder ink;
  if (const TbxRaster* r = TbxPortRaster(scratch); r != nullptr) {
    for (int32_t y = 0; y < r->height && y < h; ++y)
      for (int32_t x = 0; x < r->width && x < w; ++x) {
        if ((r->At(x, y) | 0xFF000000u) == kWhite) continue;
        // 90 degrees reads upward: the text's start at the bottom.
        if (orientation == kCtOrientTurned90) ink.AddRect(w - 1 - x, y, w - x, y + 1);
        else ink.AddRect(x, h - 1 - y, x + 1, h - y);
      }
  }
  TbxPortSet(saved);
  TbxPortDispose(scratch);
  return ink.Build();
}

}  // namespace

void CtDrawTurnedText(CtArea* /*area*/, int16_t left, int16_t top, uint8_t orientation,
                      int16_t ascent, int16_t lineHeight, const unsigned char* text,
                      int32_t length) {
  if (length <= 0 || lineHeight <= 0) return;
  const int16_t w = int16_t(TbxStringWidth(reinterpret_cast<const char*>(text), length) + 2);
  const TbxRegion ink = UprightInk(text, length, w, lineHeight, ascent, orientation);
  if (ink.Empty()) return;
  TbxPenState pen{};
  TbxPenStateGet(&pen);
  TbxPenReset();
  TbxRegionPaint(TbxRegionOffset(ink, left, top));
  TbxPenStateSet(pen);
}
