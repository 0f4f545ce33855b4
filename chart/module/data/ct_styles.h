// The style records of chart parts and shapes, kept byte for byte as the
// chart document stores them (as they lie in memory, 2-byte packing).
//
//   CtFillStyle  14  0 kind (0 none, 1 solid, 2 pattern), 1 spare,
//                    2 packed colour 0xRRGGBB00, 6 the 8x8 pattern (kind 2)
//                    or a 16-bit intensity at its start (kind 1: non-zero is
//                    the all-ones pattern, 0 the empty one)
//   CtLineStyle  16  a CtFillStyle, then 14 the width in document units
//   CtTextStyle  10  0 font, 2 size, 4 face bits, 5 spare, 6 packed colour
//   CtFormatRef   6  0 date format (1..6, 0 none), 1 time format (1..5),
//                    2 handle of the format text (length-prefixed) or none
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/tbx_types.h"

#pragma pack(push, 2)

struct CtFillStyle {
  uint8_t kind;
  uint8_t spare;
  uint32_t color;
  uint8_t pattern[8];
};

struct CtLineStyle {
  CtFillStyle fill;
  int16_t width;
};

struct CtTextStyle {
  int16_t font;
  int16_t size;
  uint8_t face;
  uint8_t spare;
  uint32_t color;
};

struct CtFormatRef {
  uint8_t dateFormat;
  uint8_t timeFormat;
  TbxHandle text;
};

#pragma pack(pop)

static_assert(sizeof(CtFillStyle) == 14 && sizeof(CtLineStyle) == 16);
static_assert(sizeof(CtTextStyle) == 10 && sizeof(CtFormatRef) == 6);

enum : uint8_t { kCtStyleNone = 0, kCtStyleSolid = 1, kCtStylePattern = 2 };

// The intensity of a solid style: the first 16 bits of its pattern field.
inline int16_t CtStyleIntensity(const CtFillStyle& s) {
  int16_t v;
  std::memcpy(&v, s.pattern, 2);
  return v;
}
inline void CtSetStyleIntensity(CtFillStyle* s, int16_t v) { std::memcpy(s->pattern, &v, 2); }

// Kind 1, colour, intensity; the width only for line styles.
inline CtFillStyle CtSolidFill(uint32_t color, int16_t intensity) {
  CtFillStyle s{};
  s.kind = kCtStyleSolid;
  s.color = color;
  CtSetStyleIntensity(&s, intensity);
  return s;
}
inline CtLineStyle CtSolidLine(uint32_t color, int16_t intensity, int16_t width) {
  return CtLineStyle{CtSolidFill(color, intensity), width};
}
inline CtTextStyle CtDefaultTextStyle() { return CtTextStyle{1, 9, 0, 0, 0}; }

// Copies of unaligned records out of and into a block.
template <class T>
T CtLoad(const void* base, int32_t offset) {
  T v;
  std::memcpy(&v, static_cast<const uint8_t*>(base) + offset, sizeof v);
  return v;
}
template <class T>
void CtStore(void* base, int32_t offset, const T& v) {
  std::memcpy(static_cast<uint8_t*>(base) + offset, &v, sizeof v);
}
