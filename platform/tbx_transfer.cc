// The classic colour constants and the fixed colour table.
#include "platform/tbx_transfer.h"

uint32_t TbxArgbFromClassic(int32_t classic) {
  switch (classic) {
    case 30: return kTbxArgbWhite;
    case 69: return 0xFFFFFF00u;   // yellow
    case 137: return 0xFFFF00FFu;  // magenta
    case 205: return 0xFFFF0000u;  // red
    case 273: return 0xFF00FFFFu;  // cyan
    case 341: return 0xFF00FF00u;  // green
    case 409: return 0xFF0000FFu;  // blue
    default: return kTbxArgbBlack;
  }
}

uint32_t TbxArgbFromPaletteEntry(int32_t entry) {
  if (entry < 0 || entry > 255) return kTbxArgbBlack;
  if (entry < 215) {
    // Each component steps FF, CC, 99, 66, 33, 00.
    const uint32_t r = 0xFF - (entry / 36) * 0x33;
    const uint32_t g = 0xFF - (entry / 6 % 6) * 0x33;
    const uint32_t b = 0xFF - (entry % 6) * 0x33;
    return kTbxOpaque | (r << 16) | (g << 8) | b;
  }
  if (entry == 255) return kTbxArgbBlack;
  // Ten steps a ramp, skipping the cube's levels.
  static constexpr uint8_t kRamp[10] = {0xEE, 0xDD, 0xBB, 0xAA, 0x88, 0x77, 0x55, 0x44, 0x22, 0x11};
  const int32_t ramp = (entry - 215) / 10;
  const uint32_t level = kRamp[(entry - 215) % 10];
  switch (ramp) {
    case 0: return kTbxOpaque | (level << 16);
    case 1: return kTbxOpaque | (level << 8);
    case 2: return kTbxOpaque | level;
    default: return kTbxOpaque | (level << 16) | (level << 8) | level;
  }
}
