// The layout of a 3-D chart: the plot at its size, the view, the value
// scale over the projected height of the box's front-left edge, and the
// drawn extent of plot, labels, titles and legend; the fit of the plot to
// the chart's bounds.
#include <algorithm>
#include <cstring>

#include "chart/draw/axes/ct_axis_layout.h"
#include "chart/draw/axes/ct_legend.h"
#include "chart/draw/axes/ct_rects.h"
#include "chart/draw/axes/ct_value_scale.h"
#include "chart/draw/charts3d/ct_3d.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/support/ct_port_support.h"

namespace {

// Ticks of the value axis at least this far apart, in pixels.
constexpr double kMinTickSpacing = 16;
constexpr int16_t kMinPlot = 10;
// The largest 3-D plot side: the box's 16.16 coordinates, turned and
// summed, then stay well inside 32 bits.
constexpr int16_t kMaxPlot = 8191;

bool MeasureValueLabels(void* context, CtArea* area, const CtScaleParams&, TbxRect* rect) {
  const TbxHandle chart{uint32_t(reinterpret_cast<uintptr_t>(context))};
  bool hit = false;
  Ct3DValueLabels(area, kCt3DBounds, &hit, TbxPoint{}, rect, chart);
  // Value labels of a 3-D chart stand one below the other: they overlap
  // when two neighbours share rows.
  return hit;
}

void ScaleParams(CtChartRec* c, Ct3DTail* t, CtScaleParams* p) {
  *p = CtScaleParams{};
  p->flat = 0;
  p->scaleKind = c->valueScale;
  p->autoMin = c->autoMin;
  p->autoMax = c->autoMax;
  p->autoMinor = c->autoMinor;
  p->autoMajor = c->autoMajor;
  p->dataMin = c->dataMin.get();
  p->dataMax = c->dataMax.get();
  p->valueMin = &c->valueMin;
  p->valueMax = &c->valueMax;
  p->minorDateUnit = &c->minorDateUnit;
  p->minorUnit = &c->minorUnit;
  p->majorDateUnit = &c->majorDateUnit;
  p->majorUnit = &c->majorUnit;
  p->pixelsPerUnit = &c->pixelsPerUnit;
  p->valueAxis = &t->axes[1];
  p->valueGrid = t->grids[1];
  p->valueLabels = &t->axisLabels[1];
}

void ScaleValueAxis(CtArea* area, TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  Ct3DTail* t = Ct3DOf(chart);
  const Ct3DView& v = t->view;
  const double length = TbxFixedToReal(v.corners[kC0].v) - TbxFixedToReal(v.corners[kC1].v);
  CtScaleParams params{};
  ScaleParams(c, t, &params);
  const CtLabelMeasure measure{MeasureValueLabels, reinterpret_cast<void*>(uintptr_t(chart.id))};
  TbxRect measured{};
  CtComputeScale(area, &measure, &measured, std::max(length, 1.0), kMinTickSpacing, &params);
}

}  // namespace

void Ct3DValueRange(CtArea* area, TbxHandle chart) {
  if (CtChartRec* c = CtChartOf(chart)) CtComputeValueRange(area, 0, c);
}

void Ct3DLayout(CtArea* area, TbxHandle chart, int16_t width, int16_t height) {
  CtChartRec* c = CtChartOf(chart);
  Ct3DTail* t = Ct3DOf(chart);
  if (c == nullptr || t == nullptr) return;
  width = std::clamp(width, kMinPlot, kMaxPlot);
  height = std::clamp(height, kMinPlot, kMaxPlot);
  c->plotRect = TbxRect{0, 0, height, width};
  std::memset(&t->view, 0, sizeof t->view);
  Ct3DSetupView(area, chart);
  ScaleValueAxis(area, chart);
  Ct3DBounds(area, chart);
  CtChartOf(chart)->needsLayout = 1;
}

void Ct3DRelayout(CtArea* area, TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  if (c == nullptr) return;
  const TbxRect p = c->plotRect;
  Ct3DLayout(area, chart, std::max<int16_t>(int16_t(p.right - p.left), kMinPlot),
             std::max<int16_t>(int16_t(p.bottom - p.top), kMinPlot));
}

void Ct3DBounds(CtArea* area, TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  Ct3DTail* t = Ct3DOf(chart);
  if (c == nullptr || t == nullptr) return;
  TbxRect e = c->plotRect;
  bool hit = false;
  TbxRect r{};
  const int16_t catFreq = Ct3DCategoryLabels(area, kCt3DBounds, &hit, TbxPoint{}, &r, chart);
  c = CtChartOf(chart);
  if (c->autoCatLabelFreq) c->catLabelFreq = uint8_t(catFreq);
  CtUniteRect(r, &e);
  Ct3DValueLabels(area, kCt3DBounds, &hit, TbxPoint{}, &r, chart);
  CtUniteRect(r, &e);
  const int16_t serFreq = Ct3DSeriesLabels(area, kCt3DBounds, &hit, TbxPoint{}, &r, chart);
  c = CtChartOf(chart);
  if (c->autoSerLabelFreq) c->serLabelFreq = uint8_t(serFreq);
  CtUniteRect(r, &e);
  for (int16_t i = 0; i < 3; ++i) {
    Ct3DAxisTitle(i, chart, &r, area, false);
    CtUniteRect(r, &e);
  }
  c = CtChartOf(chart);
  if (c->legend.shown) {
    CtDrawLegend(area, false, chart);
    c = CtChartOf(chart);
    CtPlaceLegend(e, c);
    const TbxRect legend = CtLegendRect(*c);
    const int16_t grow = CtLabelFrame(c->legend.frame);
    CtUniteRect(TbxRect{int16_t(legend.top - grow), int16_t(legend.left - grow),
                        int16_t(legend.bottom + grow), int16_t(legend.right + grow)},
                &e);
  }
  CtChartOf(chart)->frame = e;
}

void Ct3DFitFrame(CtArea* area, TbxHandle chart) {
  int16_t frameW = 0, frameH = 0, boundsW = 0, boundsH = 0;
  const CtChartRec* c = CtChartOf(chart);
  if (c == nullptr || Ct3DOf(chart) == nullptr) return;
  if (CtRectEmpty(c->bounds)) return;
  CtGetFrameSizes(area, &frameW, &frameH, &boundsW, &boundsH, chart);
  c = CtChartOf(chart);
  const int16_t plotW = int16_t(c->plotRect.right - c->plotRect.left);
  const int16_t plotH = int16_t(c->plotRect.bottom - c->plotRect.top);
  // The margins are what labels, titles and legend take around the plot.
  int16_t w = plotW, h = plotH;
  if (frameW != boundsW) w = std::max<int16_t>(int16_t(boundsW - (frameW - plotW)), kMinPlot);
  if (frameH != boundsH) h = std::max<int16_t>(int16_t(boundsH - (frameH - plotH)), kMinPlot);
  if (w != plotW || h != plotH) Ct3DLayout(area, chart, w, h);
}
