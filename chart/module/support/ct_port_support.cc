#include "chart/module/support/ct_port_support.h"

#include <algorithm>
#include <cstring>

#include "chart/module/document/ct_area.h"
#include "chart/module/entry/ct_globals.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_surfaces.h"
#include "chart/module/support/ct_text.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_scrap.h"
#include "platform/tbx_text.h"

namespace {

void PenPattern(uint32_t word) {
  TbxPattern p;
  for (int i = 0; i < 8; ++i) p.rows[i] = uint8_t(word >> (24 - 8 * (i % 4)));
  TbxPenPat(p);
}

int32_t Overlap(const TbxRect& a, const TbxRect& b) {
  const int32_t h = std::min(a.right, b.right) - std::max(a.left, b.left);
  const int32_t v = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
  return h > 0 && v > 0 ? h * v : 0;
}

}  // namespace

void CtSaveTextState(CtTextState* out) {
  int16_t font = 0, size = 0, face = 0;
  TbxPortTextSettings(&font, &size, &face);
  *out = CtTextState{font, uint8_t(face), 0, size, 0};
}

void CtRestoreTextState(const CtTextState& in) {
  TbxTextFont(in.font);
  TbxTextFace(in.face);
  TbxTextSize(in.size);
}

void CtGetPenPattern(uint8_t out[8]) {
  TbxPenState pen;
  TbxPenStateGet(&pen);
  std::memcpy(out, pen.pattern.rows, 8);
}

void CtPenPatBlack() { PenPattern(0xFFFFFFFF); }
void CtPenPatGray() { PenPattern(0xAA55AA55); }
void CtPenPatLightGray() { PenPattern(0x77DD77DD); }
void CtWhitePattern(uint8_t out[8]) { std::memset(out, 0, 8); }
void CtBlackPattern(uint8_t out[8]) { std::memset(out, 0xFF, 8); }

TbxRegion* CtNewClipRegion() { return new TbxRegion(TbxPortGetClip()); }

void CtRestoreClipRegion(TbxRegion** saved) {
  if (saved == nullptr || *saved == nullptr) return;
  TbxPortSetClip(**saved);
  delete *saved;
  *saved = nullptr;
}

void CtClipToPort() { TbxPortSetClip(TbxRegion::FromRect(TbxPortRect())); }

TbxDevice CtDeepestDevice(int16_t* depth) {
  TbxDevice deepest = 0;
  int16_t best = 0;
  for (TbxDevice d = TbxDeviceListFirst(); d != 0; d = TbxDeviceListNext(d)) {
    TbxRect bounds;
    int16_t dd = 0;
    if (TbxDeviceGetInfo(d, &bounds, &dd) && dd > best) {
      best = dd;
      deepest = d;
    }
  }
  if (depth != nullptr) *depth = best;
  return deepest;
}

int32_t CtDeviceColors(TbxDevice device) {
  TbxRect bounds;
  int16_t depth = 0;
  if (device == 0 || !TbxDeviceGetInfo(device, &bounds, &depth) || depth < 1) return 2;
  return depth >= 31 ? 0x7FFFFFFF : int32_t(1) << depth;
}

TbxDevice CtDeviceForRect(const TbxRect& rect) {
  TbxDevice best = 0;
  int32_t most = 0;
  for (TbxDevice d = TbxDeviceListFirst(); d != 0; d = TbxDeviceListNext(d)) {
    TbxRect bounds;
    int16_t depth = 0;
    if (!TbxDeviceGetInfo(d, &bounds, &depth)) continue;
    const int32_t overlap = Overlap(rect, bounds);
    if (overlap > most) {
      most = overlap;
      best = d;
    }
  }
  return best != 0 ? best : TbxDeviceGetMain();
}

void CtReadScreenColors() {
  const int32_t colors = CtDeviceColors(TbxDeviceGetMain());
  gCtGlobals->screenColors = int16_t(std::min<int32_t>(colors, 256));
}

void CtOpenScratchPort() {
  CtGlobals* g = gCtGlobals;
  if (g->scratchPort != 0 && TbxPortExists(g->scratchPort)) TbxPortDispose(g->scratchPort);
  g->scratchPort = 0;
  int16_t depth = 32;
  if (g->colorDrawing) CtDeepestDevice(&depth);
  if (depth < 1) depth = 32;
  TbxPort port = 0;
  if (TbxOffscreenNew(TbxRect{0, 0, 1, 1}, depth, &port) == kNoErr) g->scratchPort = port;
  g->scratchDepth = depth;
}

int16_t CtFirstFreeMenuId() {
  for (int16_t id = 80; id < INT16_MAX; ++id)
    if (TbxMenuGet(id) == 0) return id;
  return 0;
}

int16_t CtGetClipboard(TbxResType type, TbxHandle* h) {
  *h = {};
  const int32_t length = TbxScrapDataLength(type);
  if (length == kNoTypeErr) return 0;
  if (length < 0) return int16_t(length);
  TbxHandle data = TbxHandleNew(0);
  if (!data) return TbxMemoryError();
  const int32_t got = TbxScrapGetData(data, type);
  if (got < 0) {
    TbxHandleDispose(data);
    return int16_t(got);
  }
  *h = data;
  return 0;
}

int16_t CtPutClipboard(TbxResType type, TbxHandle h) {
  if (!CtIsHandle(h)) return 0;
  const uint8_t state = TbxHandleGetState(h);
  TbxHandleLock(h);
  const OSErr error = TbxScrapPutData(TbxHandleGetSize(h), type, TbxHandleDeref(h));
  TbxHandleSetState(h, state);
  return error < 0 ? error : int16_t(0);
}

void CtDropTempWindow(CtArea* area) {
  if (area->ownWindowTemporary && area->kind != kCtAreaRoutine && area->ownWindow != 0) {
    CtDisposeOffscreenWindow(area->ownWindow);
    area->ownWindow = 0;
  }
  area->ownWindowTemporary = 0;
}

uint8_t CtUppercaseChar(uint8_t ch) {
  TbxStringUpcase(&ch, 1, 1);
  return ch;
}

void CtRealToText15(double x, int16_t digits, TbxPString out) {
  CtRealToText(x, digits, out);
  if (out[0] > 15) out[0] = 15;
}

void CtFixedToText15(TbxFixed f, int16_t digits, TbxPString out) {
  CtRealToText15(TbxFixedToReal(f), digits, out);
}

int16_t CtCopyHandleListRange(int16_t first, int16_t last, int16_t shift, TbxHandle list,
                              TbxHandle* out) {
  *out = {};
  if (first < 1) return 0;
  const int32_t size = CtHandleSize(list);
  int16_t count = 0;
  if (size >= 2) std::memcpy(&count, CtHandleData(list), 2);
  // The list is read only as far as its block holds entries.
  count = int16_t(std::clamp<int32_t>(count, 0, (size - 2) / 4));
  if (last > count) last = count;
  const int16_t taken = last >= first ? int16_t(last - first + 1) : 0;
  TbxHandle copy = CtNewHandleLocked(2 + 4 * int32_t(taken));
  if (!copy) return TbxMemoryError();
  std::memcpy(CtHandleData(copy), &taken, 2);
  for (int16_t i = 0; i < taken; ++i) {
    TbxHandle member;
    std::memcpy(&member, static_cast<uint8_t*>(CtHandleData(list)) + 2 + 4 * (first - 1 + i), 4);
    TbxHandle duplicate = member;
    if (CtIsHandle(member)) {
      const int16_t error = CtHandToHand(&duplicate);
      if (error != 0) {
        CtDisposeHandleList(&copy);
        return error;
      }
      if (CtHandleSize(duplicate) >= 2) {
        int16_t v;
        std::memcpy(&v, CtHandleData(duplicate), 2);
        v = int16_t(v - shift);
        std::memcpy(CtHandleData(duplicate), &v, 2);
      }
    } else {
      duplicate = {};
    }
    std::memcpy(static_cast<uint8_t*>(CtHandleData(copy)) + 2 + 4 * i, &duplicate, 4);
  }
  *out = copy;
  return 0;
}
