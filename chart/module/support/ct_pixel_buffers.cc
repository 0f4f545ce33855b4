#include "chart/module/support/ct_pixel_buffers.h"

#include <cstring>

#include "chart/module/entry/ct_globals.h"
#include "chart/module/routines/ct_errors.h"
#include "chart/module/support/ct_colors.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_surfaces.h"
#include "platform/tbx_color_picker.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"

namespace {

// 'pltt': a 16-byte header holding the count, then 16-byte entries with
// the colour's three big-endian components first.
constexpr int32_t kPaletteHeader = 16;
constexpr int32_t kPaletteEntry = 16;
// The colour picker's prompt: item 4 of the dialog titles.
constexpr int16_t kColorPromptList = 14507, kColorPromptItem = 4;

bool PaletteColor(TbxHandle palette, int16_t entry, uint32_t* out) {
  const int32_t size = CtHandleSize(palette);
  const int32_t at = kPaletteHeader + kPaletteEntry * entry;
  if (entry < 0 || at + 6 > size) return false;
  const auto* bytes = static_cast<const uint8_t*>(CtHandleData(palette));
  const int16_t count = int16_t((bytes[0] << 8) | bytes[1]);
  if (entry >= count) return false;
  const TbxColor48 rgb = {uint16_t((bytes[at] << 8) | bytes[at + 1]),
                          uint16_t((bytes[at + 2] << 8) | bytes[at + 3]),
                          uint16_t((bytes[at + 4] << 8) | bytes[at + 5])};
  *out = CtPackColor(rgb);
  return true;
}

}  // namespace

int16_t CtNewPixelBuffer(bool /*allowTemp*/, int16_t depth, const TbxRect& rect,
                         CtPixelBuffer* out) {
  *out = CtPixelBuffer{};
  int16_t rowBytes = 0;
  int32_t size = 0;
  if (!CtRowBytes(&rowBytes, &size, depth, rect)) return kCtErrRowsTooWide;
  TbxHandle h = CtNewHandleLocked(size);
  if (!h) return TbxMemoryError();
  *out = CtPixelBuffer{h, size, 0, depth, rowBytes, rect};
  return 0;
}

void CtDisposePixelBuffer(CtPixelBuffer* buffer) {
  CtDisposeHandle(buffer->handle);
  *buffer = CtPixelBuffer{};
}

void CtLockPixelBuffer(CtPixelBuffer* buffer) { CtHLock(buffer->handle); }

void CtUnlockPixelBuffer(CtPixelBuffer* buffer) { CtHUnlock(buffer->handle); }

void* CtPixelBufferBits(const CtPixelBuffer& buffer) {
  if (!CtIsHandle(buffer.handle) || !(TbxHandleGetState(buffer.handle) & kTbxHandleLocked))
    return nullptr;
  return TbxHandleDeref(buffer.handle);
}

void CtCopyPixelBuffer(const CtPixelBuffer& in, CtPixelBuffer* out) {
  *out = in;
  out->handle = {};
  TbxHandle copy = in.handle;
  if (CtIsHandle(copy) && CtHandToHand(&copy) == 0) out->handle = copy;
}

bool CtAskColor(uint32_t packed, uint32_t* out) {
  *out = packed;
  uint8_t prompt[256] = {0};
  TbxStringListGetItem(prompt, kColorPromptList, kColorPromptItem);
  TbxColor48 start{}, chosen{};
  CtUnpackColor(packed, &start);
  if (!TbxColorPick(prompt, start, &chosen)) return false;
  *out = CtPackColor(chosen);
  return true;
}

bool CtColorOfMenuItem(int16_t item, uint32_t* out) {
  const CtGlobals* g = gCtGlobals;
  if (g == nullptr || item < 1) return false;
  if (g->screenColors <= 8) {
    if (item <= kCtClassicColorCount) {
      *out = g->classicColors[item - 1];
      return true;
    }
    return item == 8 && CtAskColor(*out, out);
  }
  return PaletteColor(g->palette, int16_t(item - 1), out);
}
