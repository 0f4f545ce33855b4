#include "chart/module/editor/ct_area_frame.h"

#include <algorithm>

#include "chart/module/document/ct_area_drawing.h"
#include "chart/module/document/ct_chart_object.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/document/ct_text_editing.h"
#include "chart/module/editor/ct_scrolling.h"
#include "chart/module/editor/ct_view_layout.h"
#include "chart/module/editor/ct_zoom.h"
#include "platform/tbx_controls.h"

namespace {

constexpr int16_t kRefitInset = 10;

void Offset(TbxRect* r, int16_t dh, int16_t dv) {
  r->top = int16_t(r->top + dv), r->bottom = int16_t(r->bottom + dv);
  r->left = int16_t(r->left + dh), r->right = int16_t(r->right + dh);
}

// Moves a control without drawing it on the way.
void MoveQuietly(uint32_t control, int16_t dh, int16_t dv) {
  if (control == 0) return;
  const bool visible = TbxControlIsVisible(control);
  TbxControlSetVisibility(control, false, false);
  const TbxRect r = TbxControlRect(control);
  TbxControlMove(control, int16_t(r.left + dh), int16_t(r.top + dv));
  TbxControlSetVisibility(control, visible, false);
}

void RecomputeFrame(CtArea* area) {
  CtAreaDrawRect(*area, area->layout.stripShown != 0 && area->kind == kCtAreaForm, &area->frame);
}

}  // namespace

void CtMoveAreaFrame(CtArea* area) {
  const TbxRect before = area->frame;
  RecomputeFrame(area);
  const int16_t dh = int16_t(area->frame.left - before.left);
  const int16_t dv = int16_t(area->frame.top - before.top);
  if (dh != 0 || dv != 0) {
    CtViewLayout& l = area->layout;
    Offset(&l.chartButton, dh, dv);
    for (TbxRect& r : l.toolButtons) Offset(&r, dh, dv);
    MoveQuietly(area->hScroll, dh, dv);
    MoveQuietly(area->vScroll, dh, dv);
  }
  CtComputeContentRect(area);
  CtComputeRulerRects(area);
  // The text being edited keeps its place in the document: its record's
  // rectangles follow the port's new origin.
  if (area->editedText) CtSyncTextRects(area, area->editedText);
}

void CtResizeAreaFrame(CtArea* area) {
  RecomputeFrame(area);
  CtRelayoutWindow(area);
}

void CtRelayoutWindow(CtArea* area) {
  CtPlaceHorizontalBar(area);
  CtPlaceVerticalBar(area);
  CtRelayout(area);
  CtSetupScrollBars(area);
  CtClipToContent(area);
  CtRefitCharts(area, 2);
}

void CtRefitCharts(CtArea* area, uint8_t mode) {
  const CtLongRectState& d = area->editor.docBounds;
  CtLongRect target{d.top, d.left, d.bottom, d.right};
  if (mode != 3) {
    // The visible part, per axis no larger than the extent (v grows upward).
    CtLongRect visible{};
    CtPortToDocRect(area, area->contentRect, &visible);
    target.left = std::max(target.left, visible.left);
    target.right = std::min(target.right, visible.right);
    target.top = std::min(target.top, visible.top);
    target.bottom = std::max(target.bottom, visible.bottom);
  }
  TbxRect pixels{};
  CtDocToPortRect(area, target, &pixels);
  pixels.top = int16_t(pixels.top + kRefitInset), pixels.left = int16_t(pixels.left + kRefitInset);
  pixels.bottom = int16_t(pixels.bottom - kRefitInset);
  pixels.right = int16_t(pixels.right - kRefitInset);
  if (pixels.bottom <= pixels.top || pixels.right <= pixels.left) pixels = TbxRect{};
  CtLongRect bounds{};
  CtPortToDocRect(area, pixels, &bounds);
  if (CtRefitChartsInList(area, mode, bounds, area->objectList)) CtUpdateSelectionBounds(area);
}

void CtResetAreaView(CtArea* area) {
  CtClearZoomMemory(area);
  if (area->editor.zoomedToFit)
    CtZoomAt(area, area->view.docOriginH, area->view.docOriginV, 0, CtFitZoom(area));
  else CtPositionView(area, true, false, area->view.docOriginH, area->view.docOriginV);
}
