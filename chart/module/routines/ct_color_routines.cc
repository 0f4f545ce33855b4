#include "chart/module/routines/ct_color_routines.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "chart/module/entry/ct_globals.h"
#include "chart/module/routines/ct_routine_args.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"

namespace {

constexpr int16_t kErrBadComponent = 41, kErrBadColor = 42, kErrBadEntry = 43;
constexpr int16_t kErrNoPalette = 61;
constexpr int16_t kPaletteResource = 2000;

// One palette entry's 8-bit components.
struct Rgb {
  int32_t red, green, blue;
};

// The palette's entries: the module's own palette, else the 'pltt'
// resource 2000 (big-endian: a 16-byte header whose first word is the
// count, then 16-byte entries starting with the 48-bit colour).  False
// when there is none; entries past the block's end are not counted.
bool ReadPalette(std::vector<Rgb>* out) {
  out->clear();
  TbxHandle palette = gCtGlobals != nullptr ? gCtGlobals->palette : TbxHandle{};
  bool resource = false;
  if (!CtIsHandle(palette)) {
    palette = TbxResourceGet(TbxFourCC("pltt"), kPaletteResource);
    resource = true;
  }
  if (!CtIsHandle(palette)) return false;
  const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(palette));
  const int32_t size = TbxHandleGetSize(palette);
  const bool valid = p != nullptr && size >= 16;
  if (valid) {
    const int32_t declared = p[0] << 8 | p[1];
    const int32_t count = std::min(declared, (size - 16) / 16);
    for (int32_t i = 0; i < count; ++i) {
      const uint8_t* e = p + 16 + 16 * i;
      out->push_back(Rgb{e[0], e[2], e[4]});  // the high byte of each component
    }
  }
  if (resource) TbxResourceRelease(palette);
  return valid;
}

int32_t ColorLong(const Rgb& c) { return c.red | c.green << 8 | c.blue << 16; }

}  // namespace

int16_t CtRGBToColor(CtArea* /*defaultArea*/, int32_t* result, CtRoutineParams params) {
  *result = kCtUndefined;
  int32_t c[3];
  for (int i = 0; i < 3; ++i) {
    c[i] = CtReadLong(params[i]);
    if (c[i] < 0 || c[i] > 65535) return kErrBadComponent;
  }
  *result = ColorLong(Rgb{c[0] >> 8, c[1] >> 8, c[2] >> 8});
  return 0;
}

int16_t CtColorToRGB(CtArea* /*defaultArea*/, int32_t* result, CtRoutineParams params) {
  *result = 0;
  const int32_t color = CtReadLong(params[0]);
  for (int i = 0; i < 3; ++i) {
    const int32_t component = (color >> (8 * i)) & 0xFF;
    CtWriteLong(params[i + 1], color < 0 ? kCtUndefined : component * 257);
  }
  return color < 0 ? kErrBadColor : 0;
}

int16_t CtGetPaletteColor(CtArea* /*defaultArea*/, int32_t* result, CtRoutineParams params) {
  *result = kCtUndefined;
  std::vector<Rgb> entries;
  if (!ReadPalette(&entries)) return kErrNoPalette;
  const int16_t n = CtReadInteger(params[0]);
  if (n < 1 || n > int32_t(entries.size())) return kErrBadEntry;
  *result = ColorLong(entries[size_t(n - 1)]);
  return 0;
}

int16_t CtGetPaletteIndex(CtArea* /*defaultArea*/, int32_t* result, CtRoutineParams params) {
  *result = kCtUndefined;
  std::vector<Rgb> entries;
  if (!ReadPalette(&entries)) return kErrNoPalette;
  const int32_t color = CtReadLong(params[0]);
  const Rgb want{color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF};
  // The first entry closer than every earlier one wins, so of two equally
  // close entries the earlier is taken.
  int32_t best = 1024, found = 0;
  for (size_t i = 0; i < entries.size() && best > 0; ++i) {
    const Rgb& e = entries[i];
    const int32_t d =
        std::abs(e.red - want.red) + std::abs(e.green - want.green) + std::abs(e.blue - want.blue);
    if (d < best) {
      best = d;
      found = int32_t(i + 1);
    }
  }
  if (found == 0) return kErrBadColor;
  *result = found;
  return 0;
}
