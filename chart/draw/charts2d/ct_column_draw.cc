// The column chart's drawing: axes, the bars (flat, or with their side
// faces when a depth shift is set), the data value labels and the legend,
// and the selection feedback of its parts.
#include <algorithm>

#include "chart/draw/axes/ct_axis_draw.h"
#include "chart/draw/axes/ct_label_text.h"
#include "chart/draw/axes/ct_legend.h"
#include "chart/draw/axes/ct_plot.h"
#include "chart/draw/axes/ct_primitives.h"
#include "chart/draw/axes/ct_rects.h"
#include "chart/draw/axes/ct_value_labels.h"
#include "chart/draw/charts2d/ct_column.h"
#include "chart/draw/charts2d/ct_flat_proc.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/data/ct_chart_proc_support.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/support/ct_colors.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_port_support.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_ports.h"

namespace {

void FlatBars(CtArea* area, const CtChartRec& c, TbxHandle rects) {
  CtPenAndColour saved;
  CtSavePenAndColour(area, &saved);
  const int32_t n = CtArrayCount(c.categories);
  const int32_t m = CtSeriesCount(c.seriesValues);
  int32_t k = 0;
  for (int32_t i = 1; i <= n; ++i) {
    for (int32_t j = 1; j <= m; ++j) {
      const TbxRect* r = CtRectListAt(rects, ++k);
      if (r == nullptr) break;
      const CtFillStyle fill = CtSeriesFill(c.seriesFills, j);
      TbxPattern pattern;
      if (CtSetFillStyle(area, fill, &pattern)) TbxRectFill(*r, pattern);
      const CtLineStyle line = CtSeriesLine(c.seriesLines, j);
      if (line.fill.kind != kCtStyleNone) {
        CtSetLineStyle(area, nullptr, line);
        CtOutlineRect(area, *r);
        CtFlatLineWidthReset(area);
      }
    }
  }
  CtFlatLineWidthReset(area);
  CtRestorePenAndColour(area, saved);
}

TbxPoint Pt(int32_t h, int32_t v) { return TbxPoint{int16_t(v), int16_t(h)}; }

// A side face joining an edge of the back (a, b) to the same edge moved by
// the depth shift, through the pen offsets.
TbxPolygon Face(CtArea* area, TbxPoint a, TbxPoint b, int16_t dh, int16_t dv) {
  TbxPolygonOpen();
  CtMoveTo(area, a.h, a.v);
  CtLineTo(area, int16_t(a.h + dh), int16_t(a.v + dv));
  CtLineTo(area, int16_t(b.h + dh), int16_t(b.v + dv));
  CtLineTo(area, b.h, b.v);
  CtLineTo(area, a.h, a.v);
  return TbxPolygonClose();
}

struct DepthBar {
  TbxRect back;
  bool horizontalFace, verticalFace;
};

void DrawDepthBar(CtArea* area, const DepthBar& bar, int16_t dh, int16_t dv,
                  const CtFillStyle& fill, const CtLineStyle& line) {
  const TbxRect& r = bar.back;
  const int16_t y = dv > 0 ? r.top : r.bottom;
  const int16_t x = dh > 0 ? r.left : r.right;
  const TbxPolygon top = Face(area, Pt(r.left, y), Pt(r.right, y), dh, dv);
  const TbxPolygon side = Face(area, Pt(x, r.top), Pt(x, r.bottom), dh, dv);
  const TbxRect front = CtOffsetRect(r, dh, dv);
  TbxPattern pattern;
  if (CtSetFillStyle(area, fill, &pattern)) {
    if (bar.horizontalFace) TbxPolygonFill(top, pattern);
    if (bar.verticalFace) TbxPolygonFill(side, pattern);
    TbxRectFill(front, pattern);
  }
  if (line.fill.kind != kCtStyleNone) {
    CtSetLineStyle(area, nullptr, line);
    if (bar.horizontalFace) TbxPolygonFrame(top);
    if (bar.verticalFace) TbxPolygonFrame(side);
    CtOutlineRect(area, front);
    CtFlatLineWidthReset(area);
  }
}

// Of a stacked category, the one bar whose end face shows: the smallest
// top (upright) or the smallest left (horizontal).
int32_t StackTop(TbxHandle rects, int32_t category, int32_t m, bool horizontal) {
  int32_t best = 0, bestAt = 0x7FFFFFFF;
  for (int32_t j = 1; j <= m; ++j) {
    const TbxRect* r = CtRectListAt(rects, (category - 1) * m + j);
    if (r == nullptr || CtRectEmpty(*r)) continue;
    const int32_t at = horizontal ? r->left : r->top;
    if (at < bestAt) bestAt = at, best = j;
  }
  return best;
}

void DepthBars(CtArea* area, const CtChartRec& c, const CtFlatTail& t, const CtColumnData& d) {
  CtPenAndColour saved;
  CtSavePenAndColour(area, &saved);
  const int16_t dh = t.depthH, dv = t.depthV;
  const int32_t n = CtArrayCount(c.categories);
  const int32_t m = CtSeriesCount(c.seriesValues);
  const bool horizontal = d.horizontal != 0;
  const bool catReversed = t.axes[0].reversed != 0;
  bool forward = false;
  if (!horizontal) forward = dh > 0 ? catReversed : !catReversed;
  else forward = dv > 0 ? !catReversed : catReversed;
  const bool limited = d.stackMode != 0 && m > 1;
  for (int32_t step = 0; step < n; ++step) {
    const int32_t i = forward ? step + 1 : n - step;
    const int32_t top = limited ? StackTop(d.rects, i, m, horizontal) : 0;
    for (int32_t s = 0; s < m; ++s) {
      const int32_t j = forward ? s + 1 : m - s;
      const TbxRect* r = CtRectListAt(d.rects, (i - 1) * m + j);
      if (r == nullptr) continue;
      DepthBar bar{*r, true, true};
      if (limited && !horizontal) bar.horizontalFace = j == top;
      if (limited && horizontal) bar.verticalFace = j == top;
      DrawDepthBar(area, bar, dh, dv, CtSeriesFill(c.seriesFills, j),
                   CtSeriesLine(c.seriesLines, j));
    }
  }
  CtFlatLineWidthReset(area);
  CtRestorePenAndColour(area, saved);
}

}  // namespace

void CtColumnDraw(CtArea* area, TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  CtFlatTail* t = CtFlatOf(chart);
  CtColumnData* d = CtColumnOf(chart);
  if (c == nullptr || t == nullptr || d == nullptr) return;
  TbxRegion* clip = CtNewClipRegion();
  CtTextState text;
  CtSaveTextState(&text);
  CtPenAndColour pen;
  CtSavePenAndColour(area, &pen);
  TbxPenReset();
  CtSetForeColorLong(0);
  const TbxRegion saved = clip != nullptr ? *clip : TbxPortGetClip();
  CtClipRectToRgn(area, c->frame, saved);
  if (d->horizontal) CtDrawAxesH(area, chart);
  else CtDrawAxes(area, chart);
  CtClipToPlot(area, saved, chart);
  if (d->rects) {
    if (t->depthH == 0 && t->depthV == 0) FlatBars(area, *c, d->rects);
    else DepthBars(area, *c, *t, *d);
  }
  CtClipRectToRgn(area, c->frame, saved);
  if (t->valueLabelPos != 0) {
    TbxRect r{};
    int16_t index = 0;
    CtColumnLabels(area, 0, &r, TbxPoint{}, &index, chart);
  }
  if (c->legend.shown) CtDrawLegend(area, true, chart);
  CtRestoreClipRegion(&clip);
  CtRestorePenAndColour(area, pen);
  CtRestoreTextState(text);
}

void CtColumnLabels(CtArea* area, int16_t mode, TbxRect* rect, TbxPoint point, int16_t* index,
                    TbxHandle chart) {
  const CtColumnData* d = CtColumnOf(chart);
  if (d == nullptr) {
    if (mode == 2) *index = 0;
    if (mode == 3) *rect = TbxRect{};
    return;
  }
  CtRectListLabels(area, mode, rect, point, index, d->rects, d->horizontal != 0, chart);
}

void CtRectListLabels(CtArea* area, int16_t mode, TbxRect* rect, TbxPoint point, int16_t* index,
                      TbxHandle rects, bool horizontal, TbxHandle chart) {
  if (mode == 2) *index = 0;
  if (mode == 3) *rect = TbxRect{};
  const CtChartRec* c = CtChartOf(chart);
  const CtFlatTail* t = CtFlatOf(chart);
  if (c == nullptr || t == nullptr || !rects) return;
  const uint32_t colour = CtGetForeColorLong();
  CtTextState text;
  CtSaveTextState(&text);
  const int32_t n = CtArrayCount(c->categories);
  const int32_t m = CtSeriesCount(c->seriesValues);
  const int16_t dh = t->depthH, dv = t->depthV;
  int32_t k = 0;
  for (int32_t i = 1; i <= n; ++i) {
    for (int32_t j = 1; j <= m; ++j) {
      ++k;
      if (mode == 1 && j != *index) continue;
      const TbxRect* r = CtRectListAt(rects, k);
      if (r == nullptr) break;
      CtSetTextStyle(area, CtSeriesText(t->labelTexts, j));
      TbxFontMetrics metrics{};
      TbxFontGetMetrics(&metrics);
      TbxHandle label{};
      CtValueLabelText(area, &label, i, j, chart);
      if (!label) continue;
      const CtFillStyle fill = CtSeriesFill(t->labelFills, j);
      CtValueLabelPlace place{};
      place.area = area;
      place.horizontal = horizontal;
      place.draw = mode == 0;
      place.text = label;
      place.ascent = metrics.ascent;
      place.lineHeight = int16_t(metrics.ascent + metrics.descent);
      place.fill = &fill;
      place.point = CtOffsetRect(*r, dh, dv);
      place.defaultCoordinate = horizontal ? place.point.left : place.point.top;
      place.chart = chart;
      CtPlaceValueLabel(&place);
      CtDisposeHandle(label);
      if (mode == 1) CtDrawRectHandles(area, place.out);
      if (mode == 3) CtUniteRect(place.out, rect);
      if (mode == 2 && CtRectContains(place.out, point)) {
        *index = int16_t(j);
        CtRestoreTextState(text);
        CtSetForeColorLong(colour);
        return;
      }
    }
  }
  CtRestoreTextState(text);
  CtSetForeColorLong(colour);
}

void CtColumnDrawSelection(CtArea* area, TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  const CtFlatTail* t = CtFlatOf(chart);
  const CtColumnData* d = CtColumnOf(chart);
  if (c == nullptr || t == nullptr || d == nullptr) return;
  if (c->selKind == 8) {
    const int32_t n = CtArrayCount(c->categories);
    const int32_t m = CtSeriesCount(c->seriesValues);
    for (int32_t i = 1; i <= n && c->selItem >= 1 && c->selItem <= m; ++i)
      if (const TbxRect* r = CtRectListAt(d->rects, (i - 1) * m + c->selItem))
        CtDrawRectHandles(area, CtOffsetRect(*r, t->depthH, t->depthV));
  } else if (c->selKind == 9) {
    TbxRect r{};
    int16_t index = c->selItem;
    CtColumnLabels(area, 1, &r, TbxPoint{}, &index, chart);
  } else {
    CtDrawPartHandles(area, d->horizontal != 0, chart);
  }
}
