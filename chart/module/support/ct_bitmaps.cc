#include "chart/module/support/ct_bitmaps.h"

#include "chart/module/entry/ct_globals.h"
#include "chart/module/support/ct_port_support.h"
#include "chart/module/support/ct_surfaces.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_transfer.h"

bool CtNewBitMap(TbxPixMap* out, const TbxRect& rect) {
  *out = TbxPixMap{};
  int16_t rowBytes = 0;
  int32_t size = 0;
  if (!CtRowBytes(&rowBytes, &size, 1, rect)) return false;
  if (TbxPixMapNew(out, rect, 1) != kNoErr) {
    *out = TbxPixMap{};
    return false;
  }
  return true;
}

void CtDisposeBitMapStorage(TbxPixMap* bitMap) {
  bitMap->data.clear();
  bitMap->data.shrink_to_fit();
  bitMap->rowBytes = 0;
}

void CtGetPortBits(TbxPort port, TbxPortBits* out) {
  if (!TbxPortGetBits(port, out)) *out = TbxPortBits{};
}

void CtSetPortBits(TbxPort port, const TbxPortBits& bits) { TbxPortSetBits(port, bits); }

void CtDrawClipped(void* a, TbxPixMap* bitMap, void* b, CtClippedDraw draw) {
  if (!bitMap || !draw || !TbxPixMapValid(*bitMap)) return;
  const TbxPort caller = TbxPortGet();
  CtTextState text{};
  TbxPenState pen{};
  CtSaveTextState(&text);
  TbxPenStateGet(&pen);
  TbxPort plain = 0;
  if (TbxOffscreenNew(TbxRect{0, 0, 1, 1}, 1, &plain) != kNoErr || plain == 0) return;
  if (TbxPortSetBits(plain, TbxPortBits{bitMap, bitMap->rowBytes, bitMap->bounds}) == kNoErr) {
    TbxPortSet(plain);
    CtRestoreTextState(text);
    TbxPenStateSet(pen);
    TbxPortClipRect(bitMap->bounds);
    draw(a, b);
    TbxPortSetBits(plain, TbxPortBits{});
  }
  TbxPortSet(caller);
  TbxPortDispose(plain);
}

TbxPixMap CtScreenColorTable(CtColorTable* out) {
  out->clear();
  TbxPixMap map;
  int16_t depth = 1;
  if (gCtGlobals && gCtGlobals->colorDrawing) CtDeepestDevice(&depth);
  if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16 && depth != 32)
    depth = 32;
  TbxPixMapNew(&map, TbxRect{0, 0, 0, 0}, depth);
  if (depth == 1) {
    *out = {kTbxArgbWhite, kTbxArgbBlack};
  } else if (depth <= 8) {
    for (int32_t i = 0; i < (1 << depth); ++i) out->push_back(TbxArgbFromPaletteEntry(i));
  }
  return map;
}
