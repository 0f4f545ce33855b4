// The drawing calls of tbx_draw.h: pen settings, and each shape verb handed
// to the current port's drawing procedures (tbx_procs.h).
#include <algorithm>

#include "platform/tbx_draw.h"
#include "platform/tbx_port_state.h"
#include "platform/tbx_procs.h"

namespace {

using tbx::PortRecord;

constexpr TbxPattern kBlackPattern{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};

// The Fill calls paint with a pattern of their own: the port's fill pattern.
void SetFillPattern(const TbxPattern& pattern) {
  if (PortRecord* p = tbx::CurrentPortRecord()) p->fillPat = pattern;
}

}  // namespace

// --- Pen -----------------------------------------------------------------------

void TbxPenSizeSet(int16_t width, int16_t height) {
  if (PortRecord* p = tbx::CurrentPortRecord()) {
    p->penSize = TbxPoint{std::max<int16_t>(height, 0), std::max<int16_t>(width, 0)};
  }
}
void TbxPenStateGet(TbxPenState* out) {
  *out =
      TbxPenState{{0, 0}, {1, 1}, kTbxPatCopy, {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}};
  if (const PortRecord* p = tbx::CurrentPortRecord())
    *out = TbxPenState{p->pen, p->penSize, p->penMode, p->penPat};
}
void TbxPenStateSet(const TbxPenState& state) {
  if (PortRecord* p = tbx::CurrentPortRecord()) {
    p->pen = state.position;
    p->penSize = TbxPoint{std::max<int16_t>(state.size.v, 0), std::max<int16_t>(state.size.h, 0)};
    p->penMode = int16_t(state.mode & 15);
    p->penPat = state.pattern;
  }
}
void TbxPenMode(int16_t mode) {
  if (PortRecord* p = tbx::CurrentPortRecord()) p->penMode = int16_t(mode & 15);
}
void TbxPenPat(const TbxPattern& pattern) {
  if (PortRecord* p = tbx::CurrentPortRecord()) p->penPat = pattern;
}
void TbxBackPat(const TbxPattern& pattern) {
  if (PortRecord* p = tbx::CurrentPortRecord()) p->bkPat = pattern;
}
void TbxPenReset() {
  if (PortRecord* p = tbx::CurrentPortRecord()) {
    p->penSize = TbxPoint{1, 1};
    p->penMode = kTbxPatCopy;
    p->penPat = kBlackPattern;
  }
}
void TbxPenHide() {
  if (PortRecord* p = tbx::CurrentPortRecord()) p->penVisible = false;
}
void TbxPenShow() {
  if (PortRecord* p = tbx::CurrentPortRecord()) p->penVisible = true;
}

void TbxPenLineTo(int16_t h, int16_t v) { tbx::CurrentProcs().line(TbxPoint{v, h}); }

void TbxLine(int16_t dh, int16_t dv) {
  const TbxPoint pen = TbxPenPosition();
  TbxPenLineTo(int16_t(pen.h + dh), int16_t(pen.v + dv));
}

// --- Shapes --------------------------------------------------------------------

void TbxRectFrame(const TbxRect& rect) { tbx::CurrentProcs().rect(kTbxFrame, rect); }
void TbxRectPaint(const TbxRect& rect) { tbx::CurrentProcs().rect(kTbxPaint, rect); }
void TbxRectErase(const TbxRect& rect) { tbx::CurrentProcs().rect(kTbxErase, rect); }
void TbxRectInvert(const TbxRect& rect) { tbx::CurrentProcs().rect(kTbxInvert, rect); }
void TbxRectFill(const TbxRect& rect, const TbxPattern& pattern) {
  SetFillPattern(pattern);
  tbx::CurrentProcs().rect(kTbxFill, rect);
}

void TbxRoundRectFrame(const TbxRect& rect, int16_t ow, int16_t oh) {
  tbx::CurrentProcs().r_rect(kTbxFrame, rect, ow, oh);
}
void TbxRoundRectPaint(const TbxRect& rect, int16_t ow, int16_t oh) {
  tbx::CurrentProcs().r_rect(kTbxPaint, rect, ow, oh);
}
void TbxRoundRectErase(const TbxRect& rect, int16_t ow, int16_t oh) {
  tbx::CurrentProcs().r_rect(kTbxErase, rect, ow, oh);
}
void TbxRoundRectInvert(const TbxRect& rect, int16_t ow, int16_t oh) {
  tbx::CurrentProcs().r_rect(kTbxInvert, rect, ow, oh);
}
void TbxRoundRectFill(const TbxRect& rect, int16_t ow, int16_t oh, const TbxPattern& pattern) {
  SetFillPattern(pattern);
  tbx::CurrentProcs().r_rect(kTbxFill, rect, ow, oh);
}

void TbxOvalFrame(const TbxRect& rect) { tbx::CurrentProcs().oval(kTbxFrame, rect); }
void TbxOvalPaint(const TbxRect& rect) { tbx::CurrentProcs().oval(kTbxPaint, rect); }
void TbxOvalErase(const TbxRect& rect) { tbx::CurrentProcs().oval(kTbxErase, rect); }
void TbxOvalInvert(const TbxRect& rect) { tbx::CurrentProcs().oval(kTbxInvert, rect); }
void TbxOvalFill(const TbxRect& rect, const TbxPattern& pattern) {
  SetFillPattern(pattern);
  tbx::CurrentProcs().oval(kTbxFill, rect);
}

void TbxArcFrame(const TbxRect& rect, int16_t start, int16_t arc) {
  tbx::CurrentProcs().arc(kTbxFrame, rect, start, arc);
}
void TbxArcPaint(const TbxRect& rect, int16_t start, int16_t arc) {
  tbx::CurrentProcs().arc(kTbxPaint, rect, start, arc);
}
void TbxArcErase(const TbxRect& rect, int16_t start, int16_t arc) {
  tbx::CurrentProcs().arc(kTbxErase, rect, start, arc);
}
void TbxArcInvert(const TbxRect& rect, int16_t start, int16_t arc) {
  tbx::CurrentProcs().arc(kTbxInvert, rect, start, arc);
}
void TbxArcFill(const TbxRect& rect, int16_t start, int16_t arc, const TbxPattern& pattern) {
  SetFillPattern(pattern);
  tbx::CurrentProcs().arc(kTbxFill, rect, start, arc);
}

void TbxPolygonFrame(const TbxPolygon& polygon) { tbx::CurrentProcs().poly(kTbxFrame, polygon); }
void TbxPolygonPaint(const TbxPolygon& polygon) { tbx::CurrentProcs().poly(kTbxPaint, polygon); }
void TbxPolygonErase(const TbxPolygon& polygon) { tbx::CurrentProcs().poly(kTbxErase, polygon); }
void TbxPolygonInvert(const TbxPolygon& polygon) { tbx::CurrentProcs().poly(kTbxInvert, polygon); }
void TbxPolygonFill(const TbxPolygon& polygon, const TbxPattern& pattern) {
  SetFillPattern(pattern);
  tbx::CurrentProcs().poly(kTbxFill, polygon);
}

void TbxRegionFrame(const TbxRegion& region) { tbx::CurrentProcs().rgn(kTbxFrame, region); }
void TbxRegionPaint(const TbxRegion& region) { tbx::CurrentProcs().rgn(kTbxPaint, region); }
void TbxRegionErase(const TbxRegion& region) { tbx::CurrentProcs().rgn(kTbxErase, region); }
void TbxRegionInvert(const TbxRegion& region) { tbx::CurrentProcs().rgn(kTbxInvert, region); }
void TbxRegionFill(const TbxRegion& region, const TbxPattern& pattern) {
  SetFillPattern(pattern);
  tbx::CurrentProcs().rgn(kTbxFill, region);
}
