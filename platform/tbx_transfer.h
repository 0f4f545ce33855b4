// Transfer modes and colours of the drawing layer on ARGB32 pixels.
//
// Drawn pixels are opaque: alpha 0xFF over 8-bit red, green and blue.
// The sixteen modes: 0-7 the source modes (srcCopy ... notSrcBic), 8-15 the
// same rules for patterns (patCopy ... notPatBic).  With a one-bit source or
// pattern, a set bit is ink: Copy paints ink in the fore colour and the rest
// in the back colour, Or paints only the ink, Xor inverts the pixels under the
// ink (so the same drawing twice restores them), Bic paints the ink in the back
// colour; the Not modes do the same with the bits inverted.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

enum TbxTransferMode : int16_t {
  kTbxSrcCopy = 0,
  kTbxSrcOr = 1,
  kTbxSrcXor = 2,
  kTbxSrcBic = 3,
  kTbxNotSrcCopy = 4,
  kTbxNotSrcOr = 5,
  kTbxNotSrcXor = 6,
  kTbxNotSrcBic = 7,
  kTbxPatCopy = 8,
  kTbxPatOr = 9,
  kTbxPatXor = 10,
  kTbxPatBic = 11,
  kTbxNotPatCopy = 12,
  kTbxNotPatOr = 13,
  kTbxNotPatXor = 14,
  kTbxNotPatBic = 15,
};

constexpr uint32_t kTbxOpaque = 0xFF000000u;
constexpr uint32_t kTbxArgbBlack = 0xFF000000u;
constexpr uint32_t kTbxArgbWhite = 0xFFFFFFFFu;

// The pixel a one-bit source (ink or not) makes over dest in mode (only its
// low three bits count: source and pattern modes share the rules).
inline uint32_t TbxTransferBit(int16_t mode, bool ink, uint32_t dest, uint32_t fore,
                               uint32_t back) {
  if (mode & 4) ink = !ink;
  switch (mode & 3) {
    case 0: return ink ? fore : back;
    case 1: return ink ? fore : dest;
    case 2: return ink ? (dest ^ 0x00FFFFFFu) | kTbxOpaque : dest;
    default: return ink ? back : dest;
  }
}

// The pixel a colour source pixel makes over dest.  Colours combine as ink:
// black is full ink and white none, so Or keeps the darker of each component
// bit, Xor with black inverts and with white leaves dest, and Copy colours
// the source by the fore colour (ink) and the back colour (paper).
inline uint32_t TbxTransferColor(int16_t mode, uint32_t src, uint32_t dest, uint32_t fore,
                                 uint32_t back) {
  if (mode & 4) src = ~src;
  src &= 0x00FFFFFFu;
  dest &= 0x00FFFFFFu;
  uint32_t out;
  switch (mode & 3) {
    case 0: out = (~src & fore) | (src & back); break;
    case 1: out = dest & src; break;
    case 2: out = ~(dest ^ src); break;
    default: out = dest | ~src; break;
  }
  return (out & 0x00FFFFFFu) | kTbxOpaque;
}

// An RGB colour of 16-bit components as an opaque ARGB32 pixel.
inline uint32_t TbxArgbFromColor48(const TbxColor48& c) {
  return kTbxOpaque | (uint32_t(c.red >> 8) << 16) | (uint32_t(c.green >> 8) << 8) |
         uint32_t(c.blue >> 8);
}
inline TbxColor48 TbxColor48FromArgb(uint32_t p) {
  return TbxColor48{uint16_t(((p >> 16) & 0xFF) * 257), uint16_t(((p >> 8) & 0xFF) * 257),
                    uint16_t((p & 0xFF) * 257)};
}

// The classic colour constants (33 black, 30 white, 205 red, 341 green, 409
// blue, 273 cyan, 137 magenta, 69 yellow); any other value is black.
uint32_t TbxArgbFromClassic(int32_t classic);
// The entry of the fixed 256-colour table: a 6x6x6 cube from white (0) down,
// then ramps of red, green, blue and grey, and black (255).  Outside: black.
uint32_t TbxArgbFromPaletteEntry(int32_t entry);
