// Drawing a 3-D chart (message 5), its hit test (message 16), the
// selection feedback of the parts the engine owns (message 7) and the
// data point under the mouse (message 35).
#include <algorithm>

#include "chart/draw/axes/ct_legend.h"
#include "chart/draw/axes/ct_primitives.h"
#include "chart/draw/axes/ct_rects.h"
#include "chart/draw/charts2d/ct_column.h"
#include "chart/draw/charts3d/ct_3d.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/data/ct_chart_proc_support.h"
#include "chart/module/support/ct_colors.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_port_support.h"
#include "chart/module/support/ct_text.h"
#include "platform/tbx_draw.h"

namespace {

int32_t Part(int16_t kind, int32_t item) { return (int32_t(kind) << 16) | (item & 0xFFFF); }

// The type's data in hit mode with a plain black pen.
int32_t TypeHit(CtArea* area, Ct3DTypeDraw draw, TbxPoint point, Ct3DHitRecord* record,
                TbxHandle chart) {
  CtPenAndColour saved;
  CtSavePenAndColour(area, &saved);
  TbxPenReset();
  CtSetForeColorLong(0);
  int32_t element = 0;
  draw(area, kCt3DHit, point, &element, record, chart);
  CtRestorePenAndColour(area, saved);
  return element;
}

}  // namespace

void Ct3DDraw(CtArea* area, Ct3DTypeDraw draw, TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  if (c == nullptr || Ct3DOf(chart) == nullptr) return;
  TbxRegion* clip = CtNewClipRegion();
  CtTextState text;
  CtSaveTextState(&text);
  CtPenAndColour pen;
  CtSavePenAndColour(area, &pen);
  TbxPenReset();
  CtSetForeColorLong(0);
  const TbxRegion saved = clip != nullptr ? *clip : TbxPortGetClip();
  CtClipRectToRgn(area, c->frame, saved);
  for (int16_t wall = 0; wall < 3; ++wall) Ct3DDrawWall(wall, chart, area);
  bool hit = false;
  Ct3DSeriesGrid(area, chart, kCt3DDraw, &hit, TbxPoint{});
  Ct3DCategoryGrid(area, chart, kCt3DDraw, &hit, TbxPoint{});
  Ct3DValueGrid(area, chart, kCt3DDraw, &hit, TbxPoint{}, 0);
  Ct3DValueGrid(area, chart, kCt3DDraw, &hit, TbxPoint{}, 1);
  TbxRect r{};
  Ct3DCategoryLabels(area, kCt3DDraw, &hit, TbxPoint{}, &r, chart);
  Ct3DValueLabels(area, kCt3DDraw, &hit, TbxPoint{}, &r, chart);
  Ct3DSeriesLabels(area, kCt3DDraw, &hit, TbxPoint{}, &r, chart);
  for (int16_t i = 0; i < 3; ++i) Ct3DAxisTitle(i, chart, &r, area, true);
  int32_t element = 0;
  Ct3DHitRecord record{};
  if (draw != nullptr) draw(area, kCt3DDraw, TbxPoint{}, &element, &record, chart);
  if (CtChartOf(chart)->legend.shown) CtDrawLegend(area, true, chart);
  CtRestoreClipRegion(&clip);
  CtRestorePenAndColour(area, pen);
  CtRestoreTextState(text);
}

int32_t Ct3DHitTest(CtArea* area, Ct3DTypeDraw draw, TbxPoint point, TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  Ct3DTail* t = Ct3DOf(chart);
  if (c == nullptr || t == nullptr) return 0;
  if (c->legend.shown && CtHitTestLegend(point, chart)) return Part(kCtPartLegend, 0);
  for (int16_t i = 0; i < 3; ++i)
    if (t->axisTitles[i].block.position != 0 && CtRectContains(t->axisTitles[i].block.rect, point))
      return Part(kCtPartAxisTitle, i);
  bool hit = false;
  TbxRect r{};
  for (int16_t j = 0; j < 3; ++j) {
    if (!CtRectContains(Ct3DOf(chart)->axisLabels[j].rect, point)) continue;
    if (j == 0) Ct3DCategoryLabels(area, kCt3DHit, &hit, point, &r, chart);
    if (j == 2) Ct3DSeriesLabels(area, kCt3DHit, &hit, point, &r, chart);
    if (j == 1 || hit) return Part(kCtPartAxisLabels, j);
  }
  Ct3DHitRecord record{};
  if (draw != nullptr)
    if (const int32_t e = TypeHit(area, draw, point, &record, chart); e != 0)
      return Part(kCtPartSeries, e);
  Ct3DCategoryGrid(area, chart, kCt3DHit, &hit, point);
  if (hit) return Part(kCtPartMajorGrid, 0);
  Ct3DSeriesGrid(area, chart, kCt3DHit, &hit, point);
  if (hit) return Part(kCtPartMajorGrid, 2);
  Ct3DValueGrid(area, chart, kCt3DHit, &hit, point, 1);
  if (hit) return Part(kCtPartMajorGrid, 1);
  Ct3DValueGrid(area, chart, kCt3DHit, &hit, point, 0);
  if (hit) return Part(kCtPartMinorGrid, 1);
  for (int16_t wall = 0; wall < 3; ++wall) {
    TbxPoint p[4];
    Ct3DWallPoints(Ct3DOf(chart)->view, wall, p);
    if (Ct3DPointInFace(point, 4, p)) return Part(kCtPartPlot, wall + 1);
  }
  return 0;
}

void Ct3DDrawSelection(CtArea* area, TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  Ct3DTail* t = Ct3DOf(chart);
  if (c == nullptr || t == nullptr) return;
  const int16_t item = c->selItem;
  bool hit = false;
  TbxRect r{};
  switch (c->selKind) {
    case kCtPartPlot:
      if (item >= 1 && item <= 3) {
        TbxPoint p[4];
        Ct3DWallPoints(t->view, int16_t(item - 1), p);
        Ct3DFaceHandles(area, 4, p);
      }
      break;
    case kCtPartLegend: CtDrawLegendHandles(area, chart); break;
    case kCtPartAxisLabels:
      if (item == 0) Ct3DCategoryLabels(area, kCt3DHandles, &hit, TbxPoint{}, &r, chart);
      if (item == 1) CtDrawRectHandles(area, t->axisLabels[1].rect);
      if (item == 2) Ct3DSeriesLabels(area, kCt3DHandles, &hit, TbxPoint{}, &r, chart);
      break;
    case kCtPartAxisTitle:
      if (item >= 0 && item <= 2) CtDrawRectHandles(area, t->axisTitles[item].block.rect);
      break;
    case kCtPartMajorGrid:
      if (item == 0) Ct3DCategoryGrid(area, chart, kCt3DHandles, &hit, TbxPoint{});
      if (item == 1) Ct3DValueGrid(area, chart, kCt3DHandles, &hit, TbxPoint{}, 1);
      if (item == 2) Ct3DSeriesGrid(area, chart, kCt3DHandles, &hit, TbxPoint{});
      break;
    case kCtPartMinorGrid:
      if (item == 1) Ct3DValueGrid(area, chart, kCt3DHandles, &hit, TbxPoint{}, 0);
      break;
    default: break;
  }
}

void Ct3DPointInfo(CtArea* area, TbxHandle chart, Ct3DTypeDraw draw, intptr_t argument) {
  auto* q = reinterpret_cast<CtDataPointQuery*>(argument);
  if (q == nullptr || draw == nullptr) return;
  Ct3DHitRecord record{};
  TypeHit(area, draw, q->point, &record, chart);
  q->category = record.category;
  q->series = record.series;
  q->rect = record.rect;
  if (q->category == 0 || q->series == 0) return;
  uint8_t text[256] = {0};
  CtDataPointLabel(area, chart, CtChartOf(chart)->tips, CtDataPoint{q->category, q->series}, text);
  CtSetHandlePString(text, &q->text);
}
