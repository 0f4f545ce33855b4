#include "chart/module/editor/ct_zoom.h"

#include <algorithm>
#include <cstdlib>

#include "chart/module/document/ct_area_drawing.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/editor/ct_editor_services.h"
#include "chart/module/editor/ct_scrolling.h"
#include "chart/module/editor/ct_tool_clicks.h"
#include "chart/module/editor/ct_tools.h"
#include "chart/module/editor/ct_view_layout.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_port_support.h"
#include "chart/module/support/ct_text.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_regions.h"

namespace {

constexpr int32_t kEntrySize = 12;
constexpr int32_t kHeader = 2;
constexpr double kPaperAllowance = 1.125;  // 72 pixels, in units of 64 pixels

struct ZoomEntry {
  int32_t zoom, h, v;
};

int16_t Count(const CtArea* area) {
  const TbxHandle memory = area->layout.zoomMemory;
  if (CtHandleSize(memory) < kHeader) return 0;
  int16_t count = 0;
  CtBlockMove(CtHandleData(memory), &count, kHeader);
  // A count the block cannot hold is cut to what it holds.
  const int32_t room = (CtHandleSize(memory) - kHeader) / kEntrySize;
  return int16_t(std::clamp<int32_t>(count, 0, room));
}

ZoomEntry EntryAt(const CtArea* area, int16_t i) {
  ZoomEntry e{};
  const auto* bytes = static_cast<const uint8_t*>(CtHandleData(area->layout.zoomMemory));
  CtBlockMove(bytes + kHeader + i * kEntrySize, &e, kEntrySize);
  return e;
}

void PutEntry(CtArea* area, int16_t i, const ZoomEntry& e) {
  auto* bytes = static_cast<uint8_t*>(CtHandleData(area->layout.zoomMemory));
  CtBlockMove(&e, bytes + kHeader + i * kEntrySize, kEntrySize);
}

void PutCount(CtArea* area, int16_t count) {
  CtBlockMove(&count, CtHandleData(area->layout.zoomMemory), kHeader);
}

int16_t Find(const CtArea* area, TbxFixed zoom) {
  const int16_t count = Count(area);
  for (int16_t i = 0; i < count; ++i)
    if (EntryAt(area, i).zoom == zoom) return i;
  return -1;
}

// R(a): |a| to the nearest multiple of step, halves toward zero, sign kept.
int32_t RoundToStep(int32_t a, int32_t step) {
  if (step <= 0) return a;
  const int64_t magnitude = std::llabs(int64_t(a));
  int64_t d = step >> 1;
  while (d < magnitude) d += step;
  const int64_t rounded = d - (step >> 1);
  return int32_t(a < 0 ? -rounded : rounded);
}

}  // namespace

void CtZoomAt(CtArea* area, int32_t h, int32_t v, TbxFixed factor, TbxFixed zoom) {
  if (factor == 0) factor = TbxFixedDivide(zoom, area->view.zoom);
  if (zoom == 0) zoom = TbxFixedMultiply(factor, area->view.zoom);
  if (zoom <= 0) return;
  if (zoom == kCtZoomOne) CtSetZoom(area, zoom);
  else CtScaleZoom(area, factor);
  CtPositionView(area, true, true, h, v);
  CtSetZoom(area, zoom);
  CtZoomChanged(area);
}

void CtZoomTo(CtArea* area, int32_t h, int32_t v, TbxFixed zoom) {
  int32_t oh = 0, ov = 0;
  if (CtRememberedZoomView(area, zoom, &oh, &ov)) {
    CtSetZoom(area, zoom);
    CtPositionView(area, true, false, oh, ov);
    CtZoomChanged(area);
    return;
  }
  CtZoomAt(area, h, v, 0, zoom);
}

void CtRememberZoomView(CtArea* area) {
  if (!area->layout.zoomMemory) {
    area->layout.zoomMemory = CtNewHandleLocked(kHeader);
    if (!area->layout.zoomMemory) return;
  }
  const ZoomEntry now{area->view.zoom, area->view.docOriginH, area->view.docOriginV};
  const int16_t at = Find(area, now.zoom);
  if (at >= 0) {
    PutEntry(area, at, now);
    return;
  }
  const int16_t count = Count(area);
  if (count >= kCtZoomMemoryLimit) return;
  if (CtResizeHandleZeroed(area->layout.zoomMemory, kHeader + (count + 1) * kEntrySize) != 0)
    return;
  PutEntry(area, count, now);
  PutCount(area, int16_t(count + 1));
}

void CtClearZoomMemory(CtArea* area) {
  if (CtHandleSize(area->layout.zoomMemory) >= kHeader) PutCount(area, 0);
}

bool CtRememberedZoomView(const CtArea* area, TbxFixed zoom, int32_t* h, int32_t* v) {
  const int16_t at = Find(area, zoom);
  if (at < 0) return false;
  const ZoomEntry e = EntryAt(area, at);
  *h = e.h;
  *v = e.v;
  return true;
}

TbxFixed CtFitZoom(CtArea* area) {
  const TbxRect& c = area->contentRect;
  const double contentW = TbxFixedToReal(CtPixelsToUnits(int16_t(c.right - c.left)));
  const double contentH = TbxFixedToReal(CtPixelsToUnits(int16_t(c.bottom - c.top)));
  const CtLongRect paper = CtPaperRect(area);
  const double paperW = TbxFixedToReal(paper.right - paper.left) + kPaperAllowance;
  const double paperH = TbxFixedToReal(paper.top - paper.bottom) + kPaperAllowance;
  if (contentW >= paperW && contentH >= paperH) return kCtZoomOne;
  const double fit = std::min(contentW / paperW, contentH / paperH);
  return std::min(TbxRealToFixed(std::max(fit, 0.0)), kCtZoomOne);
}

void CtSetViewZoom(CtArea* area, TbxFixed zoom, bool keepCentre, int32_t h, int32_t v) {
  if (zoom <= 0) return;
  CtMarkChanged(area);
  if (zoom != kCtZoomOne && (area->editedText || area->editor.tool == kCtToolText))
    CtChooseTool(area, kCtToolArrow);
  CtRememberZoomView(area);
  if (keepCentre) CtPortToDocHV(area, CtViewCentre(area), &h, &v);
  area->editor.zoomedToFit = zoom == CtFitZoom(area) ? 1 : 0;
  CtZoomTo(area, h, v, zoom);
  if (CtEditor().refresh_menus != nullptr) CtEditor().refresh_menus(area);
}

void CtZoomToFit(CtArea* area) { CtSetViewZoom(area, CtFitZoom(area), true, 0, 0); }

void CtZoomText(TbxFixed zoom, TbxPString out) {
  CtRealToText(TbxFixedToReal(zoom) * 100.0, 1, out);
  CtTrimZeros(out);
}

void CtDrawZoomBox(CtArea* area) {
  const TbxRegion clip = TbxPortGetClip();
  TbxRect box = CtZoomBoxRect(area);
  TbxPortSetClip(TbxRegion::FromRect(box));
  TbxPenMoveTo(box.left, box.top);
  TbxPenLineTo(int16_t(box.right - 1), box.top);
  box.top++, box.left++, box.bottom--, box.right--;
  TbxPortSetClip(TbxRegion::FromRect(box));
  TbxRectErase(box);
  uint8_t text[256];
  CtZoomText(area->view.zoom, text);
  const int16_t font = TbxFontGetAppFont();
  CtTextState saved;
  CtSaveTextState(&saved);
  TbxTextFont(font);
  TbxTextSize(9);
  TbxTextFace(0);
  const int16_t width =
      TbxTextWidthOf(font, 9, 0, reinterpret_cast<const char*>(text + 1), text[0]);
  const int16_t boxWidth = int16_t(box.right - box.left);
  const int16_t h =
      width > boxWidth ? int16_t(box.left + 1) : int16_t(box.left + (boxWidth - width) / 2);
  const int16_t w = area->scrollBarWidth > 0 ? area->scrollBarWidth : 16;
  TbxPenMoveTo(h, int16_t(box.bottom - (w - 9) / 2));
  TbxDrawText(reinterpret_cast<const char*>(text), 1, text[0]);
  CtRestoreTextState(saved);
  TbxPortSetClip(clip);
}

void CtInvalidateZoomBox(CtArea* area) { CtInvalidateRect(area, CtZoomBoxRect(area)); }

void CtZoomChanged(CtArea* area) {
  if (CtEditor().zoom_button != nullptr)
    CtEditor().zoom_button(area, area->view.zoom == kCtZoomOne);
  if (area->layout.hBarShown && area->layout.zoomBoxShown &&
      (area->kind == kCtAreaForm || area->kind == kCtAreaWindow))
    CtDrawZoomBox(area);
}

int32_t CtRulerZeroH(const CtArea* area) {
  return area->editor.docBounds.left + area->layout.gridOriginH;
}

int32_t CtRulerZeroV(const CtArea* area) {
  return area->editor.docBounds.top - area->layout.gridOriginV;
}

void CtSnapToGrid(const CtArea* area, int32_t h, int32_t v, int32_t* outH, int32_t* outV) {
  const int32_t step = area->editor.gridStep;
  const int32_t zh = CtRulerZeroH(area), zv = CtRulerZeroV(area);
  *outH = zh + RoundToStep(h - zh, step);
  *outV = zv - RoundToStep(zv - v, step);
}

void CtGridPoint(CtArea* area, TbxPoint point, TbxFixed* outH, TbxFixed* outV) {
  if (!area->editor.gridSnap) {
    *outH = CtIntToFixed(point.h);
    *outV = CtIntToFixed(point.v);
    return;
  }
  int32_t h = 0, v = 0;
  CtPortToDocHV(area, point, &h, &v);
  CtSnapToGrid(area, h, v, &h, &v);
  *outH = CtDocToFixedH(area, h);
  *outV = CtDocToFixedV(area, v);
}
