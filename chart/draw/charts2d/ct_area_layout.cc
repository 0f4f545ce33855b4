// The area chart's layout: the axes around the plot with the depth of
// every layer, and the frame of every part with the legend.
#include "chart/draw/axes/ct_layout_axes.h"
#include "chart/draw/charts2d/ct_area.h"
#include "chart/draw/charts2d/ct_column.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/support/ct_memory.h"

CtAreaData* CtAreaOfChart(TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  if (c == nullptr || !c->isFlat || c->chartType != 1 ||
      CtHandleSize(chart) < kCtFlatRecordSize + int32_t(sizeof(CtAreaData)))
    return nullptr;
  return reinterpret_cast<CtAreaData*>(reinterpret_cast<uint8_t*>(c) + kCtFlatRecordSize);
}

bool CtAreaStacked(TbxHandle chart) {
  const CtAreaData* d = CtAreaOfChart(chart);
  const CtChartRec* c = CtChartOf(chart);
  return d != nullptr && d->stackMode != 0 && CtSeriesCount(c->seriesValues) > 1;
}

CtAreaScaledDepth::CtAreaScaledDepth(TbxHandle chart) : chart_(chart) {
  CtFlatTail* t = CtFlatOf(chart);
  if (t == nullptr || CtAreaOfChart(chart) == nullptr || CtAreaStacked(chart)) return;
  const int32_t m = CtSeriesCount(CtChartOf(chart)->seriesValues);
  h_ = t->depthH;
  v_ = t->depthV;
  t->depthH = int16_t(h_ * m);
  t->depthV = int16_t(v_ * m);
  scaled_ = true;
}

CtAreaScaledDepth::~CtAreaScaledDepth() {
  if (!scaled_) return;
  if (CtFlatTail* t = CtFlatOf(chart_)) {
    t->depthH = h_;
    t->depthV = v_;
  }
}

void CtAreaLayout(CtArea* area, TbxHandle chart, int16_t width, int16_t height) {
  CtChartRec* c = CtChartOf(chart);
  const CtAreaData* d = CtAreaOfChart(chart);
  if (c == nullptr || d == nullptr) return;
  c->plotRect = TbxRect{0, 0, height, width};
  {
    CtAreaScaledDepth depth(chart);
    if (d->horizontal) CtLayoutAxesH(area, chart);
    else CtLayoutAxes(area, chart);
    CtFlatComputeFrame(area, chart, nullptr);
  }
  CtChartOf(chart)->needsLayout = 1;
}

void CtAreaRelayout(CtArea* area, TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  if (c == nullptr) return;
  CtAreaLayout(area, chart, int16_t(c->plotRect.right - c->plotRect.left),
               int16_t(c->plotRect.bottom - c->plotRect.top));
}

void CtAreaFitFrame(CtArea* area, TbxHandle chart) {
  const CtAreaData* d = CtAreaOfChart(chart);
  if (d == nullptr) return;
  int16_t w = 0, h = 0;
  bool changed = false;
  {
    // The measure counts the layers' depth as the layout does.
    CtAreaScaledDepth depth(chart);
    changed = CtLayoutPart(area, d->horizontal != 0, &w, &h, chart);
  }
  if (changed) CtAreaLayout(area, chart, w, h);
}

void CtAreaComputeFrame(CtArea* area, TbxHandle chart) {
  CtAreaScaledDepth depth(chart);
  CtFlatComputeFrame(area, chart, nullptr);
}
