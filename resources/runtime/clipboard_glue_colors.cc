// Colour conversions and the application palette.
//
// 'pltt' resource layout (big-endian, as the resource file stores it; the type
// is not turned around by the resource layer):
//   +0   2  entry count
//   +2  14  reserved
//   +16     entries, 16 bytes each: red, green, blue (16-bit), usage,
//           tolerance (16-bit), 6 private bytes
#include "resources/runtime/clipboard_glue_colors.h"

#include <vector>

#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"

namespace {

constexpr int16_t kPaletteId = 1010;
constexpr int32_t kHeaderSize = 16;
constexpr int32_t kEntrySize = 16;

// The eight classic colours: black, white, red, green, blue, cyan, magenta, yellow.
constexpr int32_t kStandardEight[8] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00,
                                       0x0000FF, 0x00FFFF, 0xFF00FF, 0xFFFF00};

constexpr int32_t kStandardColors[17] = {16777215, 15132390, 13421772, 11776947, 10066329, 8421504,
                                         6842472,  5066061,  3421236,  1710618,  0,        255,
                                         65280,    16711680, 65535,    16715775, 16776960};

bool gPaletteLoaded = false;
std::vector<int32_t> gPalette;  // the entries as 0xRRGGBB

void LoadPalette() {
  gPaletteLoaded = true;
  gPalette.clear();
  TbxHandle h = TbxResourceGet(TbxFourCC("pltt"), kPaletteId);
  int32_t size = TbxHandleGetSize(h);
  if (!h || size < kHeaderSize) return;
  const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(h));
  int32_t count = p[0] << 8 | p[1];
  // Only the entries the resource really holds.
  int32_t room = (size - kHeaderSize) / kEntrySize;
  if (count > room) count = room;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* e = p + kHeaderSize + i * kEntrySize;
    gPalette.push_back(e[0] << 16 | e[2] << 8 | e[4]);
  }
}

}  // namespace

void LongToRGBColor(int32_t rgb, TbxColor48* out) {
  if (!out) return;
  out->red = uint16_t(((rgb >> 16) & 0xFF) * 257);
  out->green = uint16_t(((rgb >> 8) & 0xFF) * 257);
  out->blue = uint16_t((rgb & 0xFF) * 257);
}

void RGBSplit(int32_t rgb, uint8_t* red, uint8_t* green, uint8_t* blue) {
  if (red) *red = uint8_t(rgb >> 16);
  if (green) *green = uint8_t(rgb >> 8);
  if (blue) *blue = uint8_t(rgb);
}

int32_t PaletteColor(int32_t index) {
  if (!gPaletteLoaded) LoadPalette();
  if (gPalette.empty()) {
    gPaletteLoaded = false;  // try again once the resource is there
    return 0;
  }
  if (index < 0 || index >= int32_t(gPalette.size())) index = int32_t(gPalette.size()) - 1;
  return gPalette[size_t(index)];
}

void PaletteColorReset() {
  gPaletteLoaded = false;
  gPalette.clear();
}

void ColorIndexesToRGB(int32_t fore, int32_t back, int32_t* foreRGB, int32_t* backRGB) {
  if (foreRGB) {
    if (fore >= 0 && fore <= 7) *foreRGB = kStandardEight[fore];
    else if (fore == 1000) *foreRGB = -1;
    else *foreRGB = PaletteColor(fore - 256);
  }
  if (backRGB) {
    if (back == 0 || back == 1) *backRGB = kStandardEight[1 - back];
    else if (back >= 2 && back <= 7) *backRGB = kStandardEight[back];
    else if (back == 1001) *backRGB = -2;
    else *backRGB = PaletteColor(back - 256);
  }
}

int32_t StandardColor(int32_t number) {
  if (number < 0 || number > 16) return -1;
  return kStandardColors[number];
}
