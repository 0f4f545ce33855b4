// The cursor drawn over a composed screen, as a person would see it.
#include "platform/tbx_screen_cursor.h"

#include "platform/tbx_cursors.h"
#include "platform/tbx_windows.h"

namespace {

constexpr int kSide = 16;
constexpr uint32_t kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu;

// The arrow, 16 rows of data then of mask; its hot spot is (1, 1).
constexpr uint16_t kArrowData[kSide] = {0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00,
                                        0x7E00, 0x7F00, 0x7F80, 0x7C00, 0x6C00, 0x4600,
                                        0x0600, 0x0300, 0x0300, 0x0000};
constexpr uint16_t kArrowMask[kSide] = {0xC000, 0xE000, 0xF000, 0xF800, 0xFC00, 0xFE00,
                                        0xFF00, 0xFF80, 0xFFC0, 0xFFE0, 0xFE00, 0xEF00,
                                        0xCF00, 0x8780, 0x0780, 0x0380};

bool Bit(const TbxPixMap& map, int x, int y) {
  const size_t at = size_t(y) * size_t(map.rowBytes) + size_t(x / 8);
  return at < map.data.size() && ((map.data[at] >> (7 - x % 8)) & 1) != 0;
}

}  // namespace

void TbxScreenDrawCursor(TbxRaster* screen) {
  if (!screen) return;
  const TbxCursor* cursor = TbxCursorCurrent();
  const TbxPoint mouse = TbxNativeCursorPos();
  const TbxPoint hot = cursor ? cursor->hotSpot : TbxPoint{1, 1};
  for (int y = 0; y < kSide; ++y) {
    const int sy = mouse.v - hot.v + y;
    if (sy < 0 || sy >= screen->height) continue;
    for (int x = 0; x < kSide; ++x) {
      const int sx = mouse.h - hot.h + x;
      if (sx < 0 || sx >= screen->width) continue;
      const bool ink = cursor ? Bit(cursor->data, x, y) : ((kArrowData[y] >> (15 - x)) & 1) != 0;
      const bool mask = cursor ? Bit(cursor->mask, x, y) : ((kArrowMask[y] >> (15 - x)) & 1) != 0;
      uint32_t& pixel = screen->Row(sy)[sx];
      // Ink in the mask is black, the rest of the mask white, ink outside it
      // inverts what is under it.
      if (mask) {
        pixel = ink ? kBlack : kWhite;
      } else if (ink) {
        pixel = (pixel & 0xFF000000u) | (~pixel & 0x00FFFFFFu);
      }
    }
  }
}
