#include "chart/module/support/ct_colors.h"

#include "chart/module/entry/ct_globals.h"
#include "platform/tbx_ports.h"

namespace {

struct ClassicColor {
  int16_t number;
  TbxColor48 rgb;
};

// White first: black is also the answer for every unknown number.
constexpr ClassicColor kClassicColors[] = {
    {kCtClassicWhite, {0xFFFF, 0xFFFF, 0xFFFF}},  {kCtClassicBlack, {0, 0, 0}},
    {kCtClassicYellow, {0xFC00, 0xF37D, 0x052F}}, {kCtClassicMagenta, {0xF2D7, 0x0856, 0x84EC}},
    {kCtClassicRed, {0xDD6B, 0x08C2, 0x06A2}},    {kCtClassicCyan, {0x0241, 0xAB54, 0xEAFF}},
    {kCtClassicGreen, {0x0000, 0x8000, 0x11B0}},  {kCtClassicBlue, {0x0000, 0x0000, 0xD400}},
};

bool SameColor(const TbxColor48& a, const TbxColor48& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

bool ColorDrawing() { return gCtGlobals == nullptr || gCtGlobals->colorDrawing; }

}  // namespace

void CtUnpackColor(uint32_t packed, TbxColor48* out) {
  out->red = uint16_t(((packed >> 24) & 0xFF) * 257);
  out->green = uint16_t(((packed >> 16) & 0xFF) * 257);
  out->blue = uint16_t(((packed >> 8) & 0xFF) * 257);
}

uint32_t CtPackColor(const TbxColor48& rgb) {
  return (uint32_t(rgb.red >> 8) << 24) | (uint32_t(rgb.green >> 8) << 16) |
         (uint32_t(rgb.blue >> 8) << 8);
}

void CtClassicColorRGB(int16_t number, TbxColor48* out) {
  *out = {0, 0, 0};
  for (const ClassicColor& c : kClassicColors)
    if (c.number == number) *out = c.rgb;
}

int16_t CtClassicColorOf(const TbxColor48& rgb) {
  for (const ClassicColor& c : kClassicColors)
    if (SameColor(c.rgb, rgb)) return c.number;
  return 0;
}

uint32_t CtClassicColorPacked(int16_t number) {
  TbxColor48 rgb;
  CtClassicColorRGB(number, &rgb);
  return CtPackColor(rgb);
}

void CtGetForeColor(TbxColor48* out) {
  const TbxPortColor color = TbxPortForeColor();
  if (color.source == TbxColorSource::kClassic) CtClassicColorRGB(int16_t(color.index), out);
  else *out = color.rgb;
}

uint32_t CtGetForeColorLong() {
  TbxColor48 rgb;
  CtGetForeColor(&rgb);
  return CtPackColor(rgb);
}

void CtSetForeColor(const TbxColor48& rgb) {
  if (ColorDrawing()) {
    TbxRGBForeColor(rgb);
    return;
  }
  const int16_t classic = CtClassicColorOf(rgb);
  TbxForeColorIndexed(classic != 0 ? int32_t(classic) : int32_t(kCtClassicBlack));
}

void CtSetForeColorLong(uint32_t packed) {
  TbxColor48 rgb;
  CtUnpackColor(packed, &rgb);
  CtSetForeColor(rgb);
}

void CtSetBlackForeColor() {
  if (ColorDrawing()) TbxRGBForeColor({0, 0, 0});
  else TbxForeColorIndexed(kCtClassicBlack);
}
