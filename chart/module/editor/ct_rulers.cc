#include "chart/module/editor/ct_rulers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "chart/module/document/ct_area_drawing.h"
#include "chart/module/document/ct_geometry.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_input.h"
#include "platform/tbx_ports.h"

namespace {

constexpr int32_t kMinMajorPixels = 24;
constexpr int32_t kExtraUnits = 18432;  // 18 pixels beyond each end
constexpr TbxFixed kMinPart = 3 << 16;  // a subdivision at least 3 pixels wide
constexpr int16_t kLabelSize = 9;
constexpr int16_t kXorMode = 10;
const TbxPattern kHMarkPattern{{0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0}};
const TbxPattern kVMarkPattern{{0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}};

// Subdivision ticks between two positions (16.16 port pixels).
void Subdivide(TbxFixed a, TbxFixed b, int32_t n, int level, std::vector<CtRulerTick>* out) {
  if (n < 2) return;
  if (n % 2 == 0) {
    const TbxFixed half = (b - a) / 2;
    if (half < kMinPart) return;
    const int16_t length = level == 0 ? 8 : level == 1 ? 5 : 2;
    out->push_back(CtRulerTick{int16_t(CtFixedRound(a + half)), length, false, 0});
    Subdivide(a, a + half, n / 2, level + 1, out);
    Subdivide(a + half, b, n / 2, level + 1, out);
    return;
  }
  const TbxFixed part = (b - a) / n;
  if (part < kMinPart) return;
  for (int32_t i = 1; i < n; ++i)
    out->push_back(CtRulerTick{int16_t(CtFixedRound(a + i * part)), 2, false, 0});
}

// The port position (16.16) of a document coordinate along the ruler.
TbxFixed Along(CtArea* area, bool horizontal, int32_t doc) {
  return horizontal ? CtDocToFixedH(area, doc) : CtDocToFixedV(area, doc);
}

void SaveText(int16_t* font, int16_t* size, int16_t* face) {
  TbxPortTextSettings(font, size, face);
}

void DrawTicks(CtArea* area, bool horizontal, const TbxRect& r) {
  std::vector<CtRulerTick> ticks;
  CtRulerTicks(area, horizontal, r, &ticks);
  for (const CtRulerTick& t : ticks) {
    if (horizontal) {
      const int16_t from = t.major ? r.top : int16_t(r.bottom - t.length);
      TbxPenMoveTo(t.at, from);
      TbxPenLineTo(t.at, int16_t(r.bottom - 1));
    } else {
      const int16_t from = t.major ? r.left : int16_t(r.right - t.length);
      TbxPenMoveTo(from, t.at);
      TbxPenLineTo(int16_t(r.right - 1), t.at);
    }
    if (!t.major) continue;
    char text[16];
    const int n = std::snprintf(text, sizeof text, "%d", int(t.label));
    if (horizontal) {
      TbxPenMoveTo(int16_t(t.at - 1 - TbxStringWidth(text, n)), int16_t(r.top + 8));
    } else {
      TbxPenMoveTo(int16_t(r.left + 1), int16_t(t.at - 1));
    }
    TbxDrawText(text, 0, int16_t(n));
  }
}

void DrawRuler(CtArea* area, bool horizontal, const TbxRect& r) {
  const TbxRegion clip = TbxPortGetClip();
  int16_t font = 0, size = 0, face = 0;
  SaveText(&font, &size, &face);
  TbxPenState pen{};
  TbxPenStateGet(&pen);
  TbxPenReset();
  TbxTextFont(TbxFontGetAppFont());
  TbxTextSize(kLabelSize);
  TbxTextFace(0);
  TbxPortClipRect(r);
  TbxRectErase(r);
  DrawTicks(area, horizontal, r);
  // The inner edges.
  if (horizontal) {
    TbxPenMoveTo(r.left, int16_t(r.bottom - 1));
    TbxPenLineTo(int16_t(r.right - 1), int16_t(r.bottom - 1));
    TbxPenMoveTo(r.left, r.top);
    TbxPenLineTo(r.left, int16_t(r.bottom - 1));
  } else {
    TbxPenMoveTo(int16_t(r.right - 1), r.top);
    TbxPenLineTo(int16_t(r.right - 1), int16_t(r.bottom - 1));
    TbxPenMoveTo(r.left, r.top);
    TbxPenLineTo(int16_t(r.right - 1), r.top);
  }
  TbxPortSetClip(clip);
  TbxTextFont(font);
  TbxTextSize(size);
  TbxTextFace(face);
  TbxPenStateSet(pen);
}

void XorLine(const TbxPattern& pattern, int16_t h1, int16_t v1, int16_t h2, int16_t v2) {
  TbxPenState pen{};
  TbxPenStateGet(&pen);
  TbxPenReset();
  TbxPenMode(kXorMode);
  TbxPenPat(pattern);
  TbxPenMoveTo(h1, v1);
  TbxPenLineTo(h2, v2);
  TbxPenStateSet(pen);
}

}  // namespace

void CtRulerTicks(CtArea* area, bool horizontal, const TbxRect& r, std::vector<CtRulerTick>* out) {
  out->clear();
  const CtEditorState& e = area->editor;
  int64_t step = e.rulerB > 0 ? e.rulerB : 51200;
  int64_t label = e.rulerA;
  while (CtUnitsToPixelsLong(area, int32_t(step)) < kMinMajorPixels && step < (int64_t(1) << 30)) {
    step *= 2;
    label *= 2;
  }
  // The visible range in document units, from the zero point.
  int32_t first = 0, last = 0, zero = 0;
  if (horizontal) {
    first = CtPortToDocH(area, r.left) - kExtraUnits;
    last = CtPortToDocH(area, r.right) + kExtraUnits;
    zero = e.docBounds.left + e.rulerOriginH;
  } else {
    // v grows upward: the ruler's top is the larger coordinate.
    first = CtPortToDocV(area, r.bottom) - kExtraUnits;
    last = CtPortToDocV(area, r.top) + kExtraUnits;
    zero = e.docBounds.top - e.rulerOriginV;
  }
  auto floorDiv = [](int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  const int64_t k0 = floorDiv(int64_t(first) - zero, step);
  const int64_t k1 = floorDiv(int64_t(last) - zero, step) + 1;
  for (int64_t k = k0; k <= k1 && k - k0 < 4096; ++k) {
    const int64_t at = zero + k * step;
    const TbxFixed p = Along(area, horizontal, int32_t(at));
    const TbxFixed q = Along(area, horizontal, int32_t(horizontal ? at + step : at - step));
    const int64_t count = horizontal ? k : -k;
    out->push_back(
        CtRulerTick{int16_t(CtFixedRound(p)), 0, true, int32_t(std::llabs(count * label))});
    (void)count;
    Subdivide(p < q ? p : q, p < q ? q : p, e.rulerDivisions, 0, out);
  }
}

void CtDrawHRuler(CtArea* area, const TbxRect& rect) { DrawRuler(area, true, rect); }
void CtDrawVRuler(CtArea* area, const TbxRect& rect) { DrawRuler(area, false, rect); }

void CtDrawHRulerMark(CtArea* area, bool inRuler, bool acrossContent) {
  const CtEditorState& e = area->editor;
  const TbxRect& r = area->layout.hRulerRect;
  const int16_t h = e.hRulerMark;
  if ((!inRuler && !acrossContent) || h <= r.left || h >= r.right) return;
  const int16_t bottom = int16_t(area->contentRect.bottom - 1);
  if (inRuler) XorLine(kHMarkPattern, h, r.top, h, acrossContent ? bottom : int16_t(r.bottom - 1));
  else XorLine(kHMarkPattern, h, r.bottom, h, bottom);
}

void CtDrawVRulerMark(CtArea* area, bool inRuler, bool acrossContent) {
  const CtEditorState& e = area->editor;
  const TbxRect& r = area->layout.vRulerRect;
  const int16_t v = e.vRulerMark;
  if ((!inRuler && !acrossContent) || v <= r.top || v >= r.bottom) return;
  const int16_t right = int16_t(area->contentRect.right - 1);
  if (inRuler) XorLine(kVMarkPattern, r.left, v, acrossContent ? right : int16_t(r.right - 1), v);
  else XorLine(kVMarkPattern, r.right, v, right, v);
}

void CtFollowRulerMarks(CtArea* area, TbxPoint point, bool inRuler, bool acrossContent) {
  CtEditorState& e = area->editor;
  if (!area->layout.hRulerShown && !area->layout.vRulerShown) return;
  if (point.h != e.hRulerMark) {
    CtDrawHRulerMark(area, inRuler, acrossContent);
    e.hRulerMark = point.h;
    CtDrawHRulerMark(area, inRuler, acrossContent);
  }
  if (point.v != e.vRulerMark) {
    CtDrawVRulerMark(area, inRuler, acrossContent);
    e.vRulerMark = point.v;
    CtDrawVRulerMark(area, inRuler, acrossContent);
  }
}

void CtBeginOutlineDrawing(CtArea* area) { --area->editor.drawMode; }
void CtEndOutlineDrawing(CtArea* area) { ++area->editor.drawMode; }

void CtSetRulerZero(CtArea* area, bool droppedInCorner, int16_t h, int16_t v) {
  CtEditorState& e = area->editor;
  bool set = false;
  if (droppedInCorner) {
    e.rulerOriginH = e.rulerOriginV = 0;
    set = true;
  } else {
    const TbxRect& c = area->contentRect;
    if (h > c.left && h < c.right) {
      e.rulerOriginH = CtPortToDocH(area, h) - e.docBounds.left;
      set = true;
    }
    if (v > c.top && v < c.bottom) {
      e.rulerOriginV = e.docBounds.top - CtPortToDocV(area, v);
      set = true;
    }
  }
  if (!set) return;
  CtInvalidateRect(area, area->layout.hRulerRect);
  CtInvalidateRect(area, area->layout.vRulerRect);
}

void CtClickRulerCorner(CtArea* area, TbxPoint point) {
  CtEditorState& e = area->editor;
  const TbxRect& box = area->layout.cornerBox;
  const bool inBox = [&](TbxPoint p) {
    return p.h >= box.left && p.h < box.right && p.v >= box.top && p.v < box.bottom;
  }(point);
  if (!inBox || e.rulerOriginLocked) return;
  // The two marks become guides across the content while the button is
  // held.
  CtDrawHRulerMark(area, true, false);
  CtDrawVRulerMark(area, true, false);
  TbxPoint mouse = point;
  CtFollowRulerMarks(area, mouse, true, true);
  while (TbxMouseButtonHeld()) {
    TbxMouseGetLocal(&mouse);
    CtFollowRulerMarks(area, mouse, true, true);
  }
  TbxMouseGetLocal(&mouse);
  CtDrawHRulerMark(area, true, true);
  CtDrawVRulerMark(area, true, true);
  CtDrawHRulerMark(area, true, false);
  CtDrawVRulerMark(area, true, false);
  const bool dropped =
      mouse.h >= box.left && mouse.h < box.right && mouse.v >= box.top && mouse.v < box.bottom;
  CtSetRulerZero(area, dropped, mouse.h, mouse.v);
}
