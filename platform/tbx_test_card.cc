// The drawing tests' test card and icon.
#include "platform/tbx_test_card.h"

#include <cstdlib>

#include "platform/tbx_draw.h"

namespace {
constexpr TbxPattern kGray{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
constexpr TbxPattern kStripes{{0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0}};
}  // namespace

void DrawTestCard() {
  const TbxPort port = TbxPortGet();
  const TbxPattern patterns[] = {*TbxQDPattern(TbxQDPatternKind::kDarkGray),
                                 *TbxQDPattern(TbxQDPatternKind::kGray),
                                 *TbxQDPattern(TbxQDPatternKind::kLightGray), kStripes};
  for (int i = 0; i < 5; ++i) {
    const int16_t x = int16_t(8 + i * 62);
    const TbxRect r{8, x, 50, int16_t(x + 54)};
    TbxPenSizeSet(int16_t(1 + i % 3), int16_t(1 + i % 2));
    switch (i) {
      case 0:
        TbxRectFrame(r);
        TbxRectFill(TbxRect{16, int16_t(x + 8), 42, int16_t(x + 46)}, patterns[0]);
        break;
      case 1:
        TbxRoundRectFrame(r, 20, 14);
        TbxRoundRectFill(TbxRect{16, int16_t(x + 8), 42, int16_t(x + 46)}, 12, 8, patterns[1]);
        break;
      case 2:
        TbxOvalFrame(r);
        TbxOvalFill(TbxRect{16, int16_t(x + 8), 42, int16_t(x + 46)}, patterns[2]);
        break;
      case 3:
        TbxArcFrame(r, 30, 240);
        TbxArcFill(r, 300, 60, patterns[3]);
        break;
      case 4: {
        TbxPenMoveTo(x, 50);
        TbxPolygonOpen();
        TbxPenLineTo(int16_t(x + 27), 8);
        TbxPenLineTo(int16_t(x + 54), 50);
        TbxPenLineTo(int16_t(x + 10), 24);
        TbxPenLineTo(int16_t(x + 44), 24);
        TbxPenLineTo(x, 50);
        const TbxPolygon star = TbxPolygonClose();
        TbxPolygonFill(star, patterns[1]);
        TbxPolygonFrame(star);
        break;
      }
    }
  }
  TbxPenReset();
  // The sixteen modes: a grey pattern or a striped port painted over halves of
  // white and black, in red on yellow.
  const TbxPort stripes = TbxPortNew(TbxRect{0, 0, 16, 16}, 0);
  TbxPortSet(stripes);
  TbxRectFill(TbxRect{0, 0, 16, 16}, kStripes);
  TbxPortSet(port);
  TbxRGBForeColor(TbxColor48{0xFFFF, 0, 0});
  TbxRGBBackColor(TbxColor48{0xFFFF, 0xFFFF, 0});
  for (int16_t mode = 0; mode < 16; ++mode) {
    const int16_t x = int16_t(8 + mode * 19), y = 64;
    const TbxRect cell{y, x, int16_t(y + 32), int16_t(x + 16)};
    TbxForeColorIndexed(33);
    TbxRectPaint(TbxRect{int16_t(y + 16), x, int16_t(y + 32), int16_t(x + 16)});
    TbxRGBForeColor(TbxColor48{0xFFFF, 0, 0});
    if (mode < 8) {
      TbxPixelsCopy(TbxPixelSourceOfPort(stripes), TbxRect{0, 0, 16, 16}, cell, mode, nullptr);
    } else {
      TbxPenMode(mode);
      TbxPenPat(kGray);
      TbxRectPaint(cell);
      TbxPenReset();
    }
  }
  TbxForeColorIndexed(409);
  const TbxRegion rgn = TbxRegionXor(TbxOvalRegion(TbxRect{110, 10, 190, 110}),
                                     TbxRegion::FromRect(TbxRect{130, 40, 170, 80}));
  TbxRegionFill(rgn, kGray);
  TbxPenSizeSet(2, 2);
  TbxRegionFrame(rgn);
  TbxPenReset();
  TbxForeColorIndexed(341);
  TbxArcPaint(TbxRect{110, 130, 190, 210}, -90, -120);
  TbxRoundRectInvert(TbxRect{110, 220, 190, 310}, 30, 30);
  TbxOvalErase(TbxRect{130, 240, 170, 290});
  TbxPortDispose(stripes);
}

TbxPixMap TestIcon() {
  TbxPixMap map;
  TbxPixMapNew(&map, TbxRect{0, 0, 32, 32}, 1);
  for (int y = 4; y < 28; ++y) {
    for (int x = 4; x < 28; ++x) {
      if (std::abs(x - y) > 2) TbxPixMapSet(&map, x, y, 1);
    }
  }
  return map;
}
