// The picture chart's drawing: the axes, each bar painted with its series'
// picture (once, stretched or repeated) and framed, the data value labels,
// and the legend with the pictures in its keys.
#include <algorithm>

#include "chart/draw/axes/ct_axis_draw.h"
#include "chart/draw/axes/ct_legend.h"
#include "chart/draw/axes/ct_plot.h"
#include "chart/draw/axes/ct_primitives.h"
#include "chart/draw/axes/ct_rects.h"
#include "chart/draw/charts2d/ct_flat_proc.h"
#include "chart/draw/charts2d/ct_picture.h"
#include "chart/module/data/ct_chart_proc_support.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/support/ct_colors.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_port_support.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"

namespace {

// Where copies start along one side and how many cover the bar: align 0
// at the low edge, 1 centred (a repeat moves back by whole steps while it
// starts inside), 2 at the high edge (a repeat runs toward the low one).
struct Run {
  int32_t start, step, count;
};

Run RunOf(int32_t low, int32_t high, int32_t own, uint8_t fit, uint8_t align) {
  const int32_t length = high - low;
  const int32_t size = fit == 1 ? length : own;
  Run r{low, size, 1};
  if (align == 1) r.start = low + length / 2 - size / 2;
  if (align == 2) r.start = high - size;
  if (fit != 2) return r;
  if (align == 1) {
    while (r.start > low) r.start -= size;
  }
  if (align == 2) {
    r.step = -size;
    r.count = (r.start + size - low + size - 1) / size;
    return r;
  }
  r.count = (high - r.start + size - 1) / size;
  return r;
}

}  // namespace

void CtPictureFillBar(CtArea* area, TbxHandle picture, const TbxRect& bar,
                      const CtPictureData& settings) {
  TbxRect frame{};
  if (!TbxPictureGetFrame(picture, &frame) || CtRectEmpty(bar)) return;
  const int32_t pw = frame.right - frame.left, ph = frame.bottom - frame.top;
  // A picture of no width or height has nothing to repeat.
  if (pw <= 0 || ph <= 0) return;
  const Run across = RunOf(bar.left, bar.right, pw, settings.fitH, settings.alignH);
  const Run down = RunOf(bar.top, bar.bottom, ph, settings.fitV, settings.alignV);
  if (across.step == 0 || down.step == 0) return;
  TbxRegion* clip = CtNewClipRegion();
  CtClipRectToRgn(area, bar, clip != nullptr ? *clip : TbxPortGetClip());
  const int32_t w = std::abs(across.step), h = std::abs(down.step);
  for (int32_t a = 0; a < across.count; ++a)
    for (int32_t b = 0; b < down.count; ++b) {
      const int32_t left = across.start + a * across.step, top = down.start + b * down.step;
      TbxPictureDraw(picture,
                     TbxRect{int16_t(top), int16_t(left), int16_t(top + h), int16_t(left + w)});
    }
  CtRestoreClipRegion(&clip);
}

namespace {

void DrawBars(CtArea* area, TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  const CtPictureData* d = CtPictureOf(chart);
  CtPenAndColour saved;
  CtSavePenAndColour(area, &saved);
  const int32_t n = CtArrayCount(c->categories);
  const int32_t m = CtSeriesCount(c->seriesValues);
  int32_t k = 0;
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t j = 1; j <= m; ++j) {
      const TbxRect* r = CtRectListAt(d->column.rects, ++k);
      if (r == nullptr) break;
      if (const TbxHandle picture = CtPictureAt(d->pictures, j))
        CtPictureFillBar(area, picture, *r, *CtPictureOf(chart));
      const CtLineStyle line = CtSeriesLine(c->seriesLines, j);
      if (line.fill.kind != kCtStyleNone) {
        CtSetLineStyle(area, nullptr, line);
        CtOutlineRect(area, *r);
        CtFlatLineWidthReset(area);
      }
    }
  CtFlatLineWidthReset(area);
  CtRestorePenAndColour(area, saved);
}

bool PictureKey(CtArea* /*area*/, const TbxRect& key, int32_t entry, TbxHandle chart) {
  const CtPictureData* d = CtPictureOf(chart);
  const TbxHandle picture = d != nullptr ? CtPictureAt(d->pictures, entry) : TbxHandle{};
  if (!picture) return false;
  TbxPictureDraw(picture, key);
  return true;
}

}  // namespace

void CtPictureLegend(CtArea* area, bool draw, TbxHandle chart) {
  CtDrawLegendWithKeys(area, draw, chart, &PictureKey);
}

void CtPictureDraw(CtArea* area, TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  const CtFlatTail* t = CtFlatOf(chart);
  const CtPictureData* d = CtPictureOf(chart);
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
  if (d->column.horizontal) CtDrawAxesH(area, chart);
  else CtDrawAxes(area, chart);
  CtClipToPlot(area, saved, chart);
  if (d->column.rects) DrawBars(area, chart);
  CtClipRectToRgn(area, c->frame, saved);
  if (t->valueLabelPos != 0) {
    TbxRect r{};
    int16_t index = 0;
    CtColumnLabels(area, 0, &r, TbxPoint{}, &index, chart);
  }
  if (c->legend.shown) CtPictureLegend(area, true, chart);
  CtRestoreClipRegion(&clip);
  CtRestorePenAndColour(area, pen);
  CtRestoreTextState(text);
}
