#include "chart/draw/axes/ct_plot.h"

#include <algorithm>
#include <cmath>

#include "chart/draw/axes/ct_axis_draw.h"
#include "chart/draw/axes/ct_label_text.h"
#include "chart/draw/axes/ct_primitives.h"
#include "chart/draw/axes/ct_rects.h"
#include "chart/module/data/ct_chart_proc_support.h"
#include "chart/module/data/ct_chart_rec.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/support/ct_colors.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_port_support.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_ports.h"

namespace {

// A closed four-cornered face through the pen-offset line operations.
TbxPolygon Face(CtArea* area, TbxPoint a, TbxPoint b, TbxPoint c, TbxPoint d) {
  TbxPolygonOpen();
  CtMoveTo(area, a.h, a.v);
  CtLineTo(area, b.h, b.v);
  CtLineTo(area, c.h, c.v);
  CtLineTo(area, d.h, d.v);
  CtLineTo(area, a.h, a.v);
  return TbxPolygonClose();
}

TbxPoint Pt(int32_t h, int32_t v) { return TbxPoint{int16_t(v), int16_t(h)}; }

}  // namespace

void CtDrawPlotFill(CtArea* area, TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  const CtFlatTail* t = CtFlatOf(chart);
  if (c == nullptr || t == nullptr || t->plotFill.kind == kCtStyleNone) return;
  CtPenAndColour saved;
  CtSavePenAndColour(area, &saved);
  const TbxRect& p = c->plotRect;
  TbxPattern pattern;
  if (CtSetFillStyle(area, t->plotFill, &pattern)) {
    TbxRectFill(TbxRect{p.top, p.left, int16_t(p.bottom + 1), int16_t(p.right + 1)}, pattern);
    const int16_t dh = t->depthH, dv = t->depthV;
    if (dh != 0 || dv != 0) {
      TbxPolygonFill(Face(area, Pt(p.right, p.top), Pt(p.right + dh, p.top + dv),
                          Pt(p.right + dh, p.bottom + dv), Pt(p.right, p.bottom)),
                     pattern);
      TbxPolygonFill(Face(area, Pt(p.left, p.bottom), Pt(p.left + dh, p.bottom + dv),
                          Pt(p.right + dh, p.bottom + dv), Pt(p.right, p.bottom)),
                     pattern);
    }
  }
  CtRestorePenAndColour(area, saved);
}

void CtDrawPlotFrame(CtArea* area, bool horizontal, TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  const CtFlatTail* t = CtFlatOf(chart);
  if (c == nullptr || t == nullptr || t->plotLine.fill.kind == kCtStyleNone) return;
  const double span = (c->valueMax.get() - c->valueMin.get()) * c->pixelsPerUnit.get();
  const int32_t d =
      std::isfinite(span) ? int32_t(std::clamp(std::trunc(span), -32000.0, 32000.0)) : 0;
  const bool reversed = t->axes[1].reversed != 0;
  TbxRect r = c->plotRect;
  if (!horizontal) {
    if (reversed) r.bottom = int16_t(r.top + d);
    else r.top = int16_t(r.bottom - d);
  } else {
    if (reversed) r.left = int16_t(r.right - d);
    else r.right = int16_t(r.left + d);
  }
  CtPenAndColour saved;
  CtSavePenAndColour(area, &saved);
  CtSetLineStyle(area, nullptr, t->plotLine);
  CtOutlineRect(area, r);
  const int16_t dh = t->depthH, dv = t->depthV;
  if (dh != 0 || dv != 0) {
    const int16_t y = dv > 0 ? r.bottom : r.top;
    const int16_t x = dh < 1 ? r.left : r.right;
    TbxPolygonFrame(Face(area, Pt(r.left, y), Pt(r.left + dh, y + dv), Pt(r.right + dh, y + dv),
                         Pt(r.right, y)));
    TbxPolygonFrame(Face(area, Pt(x, r.top), Pt(x + dh, r.top + dv), Pt(x + dh, r.bottom + dv),
                         Pt(x, r.bottom)));
  }
  if (area->editor.recordingPicture) {
    CtSetLineWidth(area, 1, 1);
    CtSetPenSize(area, 1, 1);
  }
  CtRestorePenAndColour(area, saved);
}

void CtClipToPlot(CtArea* area, const TbxRegion& region, TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  const CtFlatTail* t = CtFlatOf(chart);
  if (c == nullptr || t == nullptr) return;
  const TbxRect& p = c->plotRect;
  const TbxRect r{p.top, p.left, int16_t(p.bottom + 1), int16_t(p.right + 1)};
  const int16_t dh = t->depthH, dv = t->depthV;
  if (dh == 0 && dv == 0) return CtClipRectToRgn(area, r, region);
  // The plot and its shifted copy joined at their corners: the hull of
  // the two rectangles.
  TbxPolygonOpen();
  const int16_t top = std::min<int16_t>(r.top, int16_t(r.top + dv));
  const int16_t bottom = std::max<int16_t>(r.bottom, int16_t(r.bottom + dv));
  const int16_t left = std::min<int16_t>(r.left, int16_t(r.left + dh));
  const int16_t right = std::max<int16_t>(r.right, int16_t(r.right + dh));
  // A shift up and right leaves the top-left and bottom-right corners cut.
  const bool sameSign = (dh > 0) == (dv > 0);
  if (sameSign) {
    TbxPenMoveTo(left, top);
    TbxPenLineTo(int16_t(dh > 0 ? r.right : r.right + dh), top);
    TbxPenLineTo(right, int16_t(dv > 0 ? r.top + dv : r.top));
    TbxPenLineTo(right, bottom);
    TbxPenLineTo(int16_t(dh > 0 ? r.left + dh : r.left), bottom);
    TbxPenLineTo(left, int16_t(dv > 0 ? r.bottom : r.bottom + dv));
    TbxPenLineTo(left, top);
  } else {
    TbxPenMoveTo(int16_t(dh > 0 ? r.left + dh : r.left), top);
    TbxPenLineTo(right, top);
    TbxPenLineTo(right, int16_t(dh > 0 ? r.bottom + dv : r.bottom));
    TbxPenLineTo(int16_t(dh > 0 ? r.right : r.right + dh), bottom);
    TbxPenLineTo(left, bottom);
    TbxPenLineTo(left, int16_t(dh > 0 ? r.top : r.top + dv));
    TbxPenLineTo(int16_t(dh > 0 ? r.left + dh : r.left), top);
  }
  const TbxPolygon hull = TbxPolygonClose();
  TbxPortSetClip(TbxRegionIntersect(TbxPolygonRegion(hull), region));
}

void CtDrawAxisTitle(CtArea* area, bool horizontal, bool draw, int16_t title, TbxRect* rect,
                     TbxHandle chart) {
  *rect = TbxRect{};
  CtFlatTail* t = CtFlatOf(chart);
  if (t == nullptr || title < 0 || title > 1) return;
  CtTitleRec& rec = t->axisTitles[title];
  if (rec.block.position == 0) return;
  TbxColor48 colour{};
  CtGetForeColor(&colour);
  CtTextState text;
  CtSaveTextState(&text);
  CtSetTextStyle(area, rec.block.text);
  TbxFontMetrics m{};
  TbxFontGetMetrics(&m);
  const auto* chars = static_cast<const unsigned char*>(CtHandleData(rec.text));
  int32_t length = 0;
  if (chars != nullptr && CtHandleSize(rec.text) > 0)
    length = std::min<int32_t>(chars[0], CtHandleSize(rec.text) - 1);
  CtLabelTextBlock b{};
  b.area = area;
  b.draw = draw;
  b.style = &rec.block;
  b.reference = rec.block.rect;
  b.ascent = m.ascent;
  b.lineHeight = int16_t(m.ascent + m.descent);
  const bool acrossH = (title == 0) != horizontal;  // centred horizontally
  const TbxRect& r = rec.block.rect;
  const TbxFixed midH = (TbxFixed(r.left) << 16) + ((TbxFixed(r.right) - r.left) << 15);
  const TbxFixed midV = (TbxFixed(r.top) << 16) + ((TbxFixed(r.bottom) - r.top) << 15);
  b.centreH = acrossH ? midH : kCtNoCentre;
  b.centreV = acrossH ? kCtNoCentre : midV;
  if (length > 0) CtDrawLabelString(&b, chars + 1, length);
  *rect = b.out;
  CtRestoreTextState(text);
  CtSetForeColor(colour);
}
