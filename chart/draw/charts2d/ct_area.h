// The area chart (chart type 1): for each series the region between its
// line of values and the baseline, upright or horizontal, overlapping,
// stacked or stacked to 100 %, flat or in layers with depth.  Categories
// sit on the tick marks.  No geometry is kept: every draw and hit test
// computes the points again.  CtAreaProc answers the chart messages; its
// type block (CtAreaData) follows the chart record's flat part.
// May yield: the options dialog runs in the host.
#pragma once

#include <cstdint>
#include <vector>

#include "chart/module/data/ct_chart_rec.h"
#include "chart/module/document/ct_area.h"
#include "platform/tbx_types.h"

struct CtAreaData {
  uint8_t horizontal;
  uint8_t stackMode;  // 0 overlapping, 1 stacked, 2 stacked to 100 %
};
static_assert(sizeof(CtAreaData) == 2);

int16_t CtAreaProc(CtArea* area, int16_t message, intptr_t argument, int32_t* result,
                   TbxHandle chart);

CtAreaData* CtAreaOfChart(TbxHandle chart);

// True when the series stack: a stack mode and more than one series.
bool CtAreaStacked(TbxHandle chart);
// While a scope lives, an overlapping chart's depth shifts are multiplied
// by its series count (each series is a layer of its own).
class CtAreaScaledDepth {
 public:
  explicit CtAreaScaledDepth(TbxHandle chart);
  ~CtAreaScaledDepth();
  CtAreaScaledDepth(const CtAreaScaledDepth&) = delete;
  CtAreaScaledDepth& operator=(const CtAreaScaledDepth&) = delete;

 private:
  TbxHandle chart_;
  int16_t h_ = 0, v_ = 0;
  bool scaled_ = false;
};

void CtAreaLayout(CtArea* area, TbxHandle chart, int16_t width, int16_t height);
void CtAreaRelayout(CtArea* area, TbxHandle chart);
void CtAreaFitFrame(CtArea* area, TbxHandle chart);
void CtAreaComputeFrame(CtArea* area, TbxHandle chart);

// Where series b (1-based) lies at the current layout: the two ends of
// its baseline and a point per category, the depth shift included.
struct CtAreaShape {
  TbxPoint start, end;
  std::vector<TbxPoint> points;
};
bool CtAreaSeriesShape(CtArea* area, int32_t series, TbxHandle chart, CtAreaShape* out);

// One series (1-based): mode 0 draws it, 1 its selection handles, 2 its
// outline only (for a region the caller records).
void CtAreaDrawSeries(CtArea* area, int16_t mode, int32_t series, TbxHandle chart);
void CtAreaDraw(CtArea* area, TbxHandle chart);
int32_t CtAreaHitTest(CtArea* area, TbxHandle chart, TbxPoint point);
void CtAreaDrawSelection(CtArea* area, TbxHandle chart);

// Message 10 on the host form "ct_AreaChartOptions"; true when accepted.
bool CtAreaOptionsDialog(TbxHandle chart, CtArea* area);
