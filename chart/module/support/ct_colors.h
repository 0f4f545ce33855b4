// The chart's colours: packed colours 0xRRGGBB00 (documents and menus),
// colour references 0x00BBGGRR (the routine interface and the host), and the
// eight classic colours drawn where there is no colour drawing.
#pragma once

#include <cstdint>

#include "kernel/system/win32_utils_system.h"  // CtLongToRGB, shared with the forms and grids
#include "platform/tbx_types.h"

// The classic colour numbers.
enum : int16_t {
  kCtClassicWhite = 30,
  kCtClassicBlack = 33,
  kCtClassicYellow = 69,
  kCtClassicMagenta = 137,
  kCtClassicRed = 205,
  kCtClassicCyan = 273,
  kCtClassicGreen = 341,
  kCtClassicBlue = 409,
};

// 0xRRGGBB00 to and from three 16-bit components (each byte x 257; packing
// keeps each component's high byte).
void CtUnpackColor(uint32_t packed, TbxColor48* out);
uint32_t CtPackColor(const TbxColor48& rgb);
// The RGB of a classic colour number (any other number is black).
void CtClassicColorRGB(int16_t number, TbxColor48* out);
// The classic number whose RGB is exactly rgb; 0 when none is.
int16_t CtClassicColorOf(const TbxColor48& rgb);
uint32_t CtClassicColorPacked(int16_t number);

// The current port's foreground colour.
void CtGetForeColor(TbxColor48* out);
uint32_t CtGetForeColorLong();
// With colour drawing the RGB colour; otherwise the classic colour that
// matches exactly, black when none does.
void CtSetForeColor(const TbxColor48& rgb);
void CtSetForeColorLong(uint32_t packed);
void CtSetBlackForeColor();
