// The XY scatter chart (chart type 8; type 80 is the same chart made with
// shared X values and becomes type 8 at its creation): points (x, y) with
// a marker each, joined in data order by lines or arrows, and a
// least-squares regression line per plotted series.  Its horizontal axis
// is a second value axis whose scale is kept in the type block; it is laid
// out and drawn by the flat value-axis code through the X descriptor, the
// X fields put in the value fields' place for the call (CtXYAxisView).
// CtXYProc answers the chart messages.  May yield: the options dialog
// runs in the host.
#pragma once

#include <cstdint>

#include "chart/module/data/ct_chart_rec.h"
#include "chart/module/document/ct_area.h"
#include "platform/tbx_types.h"

#pragma pack(push, 2)
struct CtXYData {
  uint8_t xScale;  // 0 numbers, 1 logarithmic, 2 dates
  uint8_t spare1;
  int16_t xValueCross;
  uint8_t xAutoMin, xAutoMax, xAutoMinor, xAutoMajor;
  CtReal10 xDataMin, xDataMax, xMin, xMax;
  int16_t xMinorDateUnit;
  CtReal10 xMinorUnit;
  int16_t xMajorDateUnit;
  CtReal10 xMajorUnit;
  CtReal10 xPixelsPerUnit;
  CtReal10 xCatCross;
  TbxHandle regressions;  // CtXYRegression per plotted series; never stored
  uint8_t sharedX;        // X values are the categories
  uint8_t spare97;
  int32_t scratch98, scratch102;  // 0
  uint8_t pointStyle;             // 0 none, 1 circle, 2 square, 3 star
  uint8_t lineStyle;              // 0 none, 1 line, 2 arrow
  uint8_t showRegression;
  uint8_t spare109;
};
struct CtXYRegression {
  double slope;
  uint8_t vertical, spare;  // the X values do not vary
  double intercept;
  double xMean;
};
#pragma pack(pop)
static_assert(sizeof(CtXYData) == 110 && sizeof(CtXYRegression) == 26);

int16_t CtXYProc(CtArea* area, int16_t message, intptr_t argument, int32_t* result,
                 TbxHandle chart);

CtXYData* CtXYOf(TbxHandle chart);

// While a view lives the X descriptor's fields and the value axis' swap
// places, so that the value-axis code of a horizontal chart lays out and
// draws the X axis.
class CtXYAxisView {
 public:
  explicit CtXYAxisView(TbxHandle chart);
  ~CtXYAxisView();
  CtXYAxisView(const CtXYAxisView&) = delete;
  CtXYAxisView& operator=(const CtXYAxisView&) = delete;

 private:
  TbxHandle chart_;
};

// Plotted series: one per series with shared X values, else one per pair.
int32_t CtXYPlottedCount(TbxHandle chart);
// The X and Y arrays of plotted series p (1-based) and the points it plots
// (as many as the first series holds, and no more than both arrays hold).
bool CtXYSeriesArrays(TbxHandle chart, int32_t p, TbxHandle* x, TbxHandle* y);
int32_t CtXYPointCount(TbxHandle chart, int32_t p);
// A point's values on their axes (log10 on a logarithmic axis); raw reads
// them as numbers.
bool CtXYPointValues(CtArea* area, TbxHandle chart, int32_t p, int32_t i, bool raw, double* x,
                     double* y);
// The pixel of values on the plot (limited at the near edges unless free).
TbxPoint CtXYPosition(TbxHandle chart, double x, double y, bool free);

// The check of the data (message 3 and creation): 66 for an array type the
// chart cannot plot, 29 for no series to plot; store keeps the kinds.
int16_t CtXYCheck(TbxHandle chart, bool sharedX, bool store);
void CtXYDataRanges(CtArea* area, TbxHandle chart);
// The regression list of the data; null when off or without memory.
void CtXYBuildRegressions(CtArea* area, TbxHandle chart);
bool CtXYRegressionEnds(TbxHandle chart, int32_t p, double ends[4]);

void CtXYLayout(CtArea* area, TbxHandle chart, int16_t width, int16_t height);
void CtXYRelayout(CtArea* area, TbxHandle chart);
void CtXYFitFrame(CtArea* area, TbxHandle chart);
void CtXYComputeFrame(CtArea* area, TbxHandle chart);

// The points: mode 0 draw, 1 handles of plotted series *series, 2 hit test
// (the series into *series, the point into *hit when given).
struct CtXYHit {
  int16_t point, series;
  TbxRect rect;
};
void CtXYDrawPoints(CtArea* area, int16_t mode, TbxPoint point, int16_t* series, CtXYHit* hit,
                    TbxHandle chart);
// The two wings of an arrowhead at tip coming from previous; false when
// both are one position (the direction is undefined).
bool CtXYArrowPoints(TbxPoint previous, TbxPoint tip, TbxPoint* left, TbxPoint* right);
void CtXYLabels(TbxHandle chart, CtArea* area, int16_t mode, TbxRect* rect, TbxPoint point,
                int16_t* index);
void CtXYDraw(CtArea* area, TbxHandle chart);
int32_t CtXYHitTest(CtArea* area, TbxHandle chart, TbxPoint point);
void CtXYDrawSelection(CtArea* area, TbxHandle chart);

// Message 10 on the host form "CT_XYOptions"; true when accepted.
bool CtXYOptionsDialog(TbxHandle chart, CtArea* area);
