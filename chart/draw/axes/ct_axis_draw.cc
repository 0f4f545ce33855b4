#include "chart/draw/axes/ct_axis_draw.h"

#include <algorithm>
#include <cmath>

#include "chart/draw/axes/ct_date_steps.h"
#include "chart/draw/axes/ct_grids.h"
#include "chart/draw/axes/ct_label_text.h"
#include "chart/draw/axes/ct_plot.h"
#include "chart/draw/axes/ct_primitives.h"
#include "chart/draw/axes/ct_rects.h"
#include "chart/module/data/ct_calendar.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/support/ct_port_support.h"
#include "chart/module/support/ct_text.h"
#include "platform/tbx_fixed.h"

namespace {

// A damaged scale must not make a walk along the axis endless.
constexpr int32_t kMaxSteps = 100000;

struct Chart {
  CtChartRec* rec;
  CtFlatTail* tail;
};

bool Open(TbxHandle chart, Chart* out) {
  out->rec = CtChartOf(chart);
  out->tail = CtFlatOf(chart);
  return out->rec != nullptr && out->tail != nullptr;
}

// Where value v lies along the value axis; false once it leaves the plot.
bool ValuePosition(const Chart& c, bool horizontal, double v, int16_t* at) {
  const TbxRect& p = c.rec->plotRect;
  const int32_t d = CtValueOffset(*c.rec, v);
  const bool reversed = c.tail->axes[1].reversed != 0;
  int32_t pos = 0;
  if (!horizontal) pos = reversed ? p.top + d : p.bottom - d;
  else pos = reversed ? p.right - d : p.left + d;
  *at = int16_t(std::clamp<int32_t>(pos, -32000, 32000));
  return horizontal ? pos >= p.left && pos <= p.right : pos >= p.top && pos <= p.bottom;
}

// The next value of a walk by the major (or minor) step.
double NextValue(CtArea* area, const Chart& c, double v, int16_t dateUnit, double step,
                 bool clean) {
  if (c.rec->valueScale == kCtScaleDates)
    return double(CtDateAdvance(area, int32_t(v), dateUnit, int32_t(step)));
  const double next = v + step;
  return clean ? CtCleanReal(next) : next;
}

double FirstValue(const Chart& c) {
  const double v = c.rec->valueMin.get();
  return c.rec->valueScale == kCtScaleDates ? std::trunc(v) : v;
}

// A walk that moves (dates move by whole units, reals by a positive step).
bool StepMoves(const Chart& c, double step) {
  return std::isfinite(step) && (c.rec->valueScale == kCtScaleDates ? step >= 1 : step > 0);
}

// The label value at a value of the axis: the value, 10 to its power, or
// the date of a day number.
CtTypedValue LabelValue(CtArea* area, const Chart& c, double v) {
  CtTypedValue value{};
  if (c.rec->valueScale == kCtScaleDates) {
    value.type = kCtDate;
    DayNumberToDate(area, int32_t(v), &value.date[0], &value.date[1], &value.date[2]);
  } else {
    value.type = kCtReal;
    value.real = c.rec->valueScale == kCtScaleLog ? std::pow(10.0, v) : v;
  }
  return value;
}

void LabelMetrics(CtArea* area, const CtLabelBlock& block, int16_t* ascent, int16_t* line) {
  CtSetTextStyle(area, block.text);
  TbxFontMetrics m{};
  TbxFontGetMetrics(&m);
  *ascent = m.ascent;
  *line = int16_t(m.ascent + m.descent);
}

void AfterStyledLine(CtArea* area) {
  if (!area->editor.recordingPicture) return;
  CtSetLineWidth(area, 1, 1);
  CtSetPenSize(area, 1, 1);
}

void ValueLabels(CtArea* area, bool horizontal, bool draw, bool* overlap, TbxRect* rect,
                 TbxHandle chart) {
  *rect = TbxRect{};
  *overlap = false;
  Chart c;
  if (!Open(chart, &c)) return;
  CtLabelBlock& block = c.tail->axisLabels[1];
  if (block.position == 0) return;
  CtTextState text;
  CtSaveTextState(&text);
  CtLabelTextBlock b{};
  b.area = area;
  b.draw = draw;
  b.style = &block;
  LabelMetrics(area, block, &b.ascent, &b.lineHeight);
  const bool staggered = block.orientation == kCtOrientStaggered;
  const double step = c.rec->majorUnit.get();
  TbxRect previous{};
  double v = FirstValue(c);
  int16_t at = 0;
  for (int32_t n = 0; n < kMaxSteps && ValuePosition(c, horizontal, v, &at); ++n) {
    const CtTypedValue value = LabelValue(area, c, v);
    b.value = &value;
    b.reference = block.rect;
    if (staggered && draw && (n % 2) == 0)
      b.reference.top = int16_t(b.reference.top + b.lineHeight);
    b.widthLimit = 0;
    b.centreH = horizontal ? TbxFixed(at) << 16 : kCtNoCentre;
    b.centreV = horizontal ? kCtNoCentre : TbxFixed(at) << 16;
    CtDrawLabelText(&b);
    if (!CtRectEmpty(b.out)) {
      CtUniteRect(b.out, rect);
      if (CtRectsIntersect(b.out, previous)) {
        *overlap = true;
        if (c.rec->autoMajor) break;
      }
      previous = b.out;
    }
    if (!StepMoves(c, step)) break;
    v = NextValue(area, c, v, c.rec->majorDateUnit, step, !horizontal);
  }
  if (staggered && !draw && !CtRectEmpty(*rect))
    rect->bottom = int16_t(rect->bottom + b.lineHeight);
  CtRestoreTextState(text);
}

int16_t CategoryLabels(CtArea* area, bool horizontal, bool draw, TbxRect* rect, TbxHandle chart) {
  *rect = TbxRect{};
  Chart c;
  if (!Open(chart, &c)) return 1;
  CtLabelBlock& block = c.tail->axisLabels[0];
  if (block.position == 0) return 1;
  CtTextState text;
  CtSaveTextState(&text);
  CtLabelTextBlock b{};
  b.area = area;
  b.draw = draw;
  b.style = &block;
  LabelMetrics(area, block, &b.ascent, &b.lineHeight);
  const TbxRect& p = c.rec->plotRect;
  const int32_t n = std::max<int32_t>(CtArrayCount(c.rec->categories), 0);
  const int32_t k = c.tail->catOnTicks ? n - 1 : n;
  const int32_t extent = horizontal ? p.bottom - p.top : p.right - p.left;
  const TbxFixed step =
      k > 0 ? TbxFixedRatio(int16_t(extent), int16_t(std::min<int32_t>(k, 0x7FFF))) : 0;
  const bool reversed = c.tail->axes[0].reversed != 0;
  TbxFixed start = 0, delta = step;
  if (!horizontal) {
    const int16_t o = block.position == 1 ? c.tail->depthH : int16_t(0);
    start = TbxFixed(reversed ? p.right + o : p.left + o) << 16;
    if (reversed) delta = -step;
  } else {
    const int16_t o = block.position == 2 ? c.tail->depthV : int16_t(0);
    start = TbxFixed(reversed ? p.top + o : p.bottom + o) << 16;
    if (!reversed) delta = -step;
  }
  if (!c.tail->catOnTicks) start += delta / 2;
  int32_t f = c.rec->catLabelFreq == 0
                  ? 1
                  : std::min<int32_t>(c.rec->catLabelFreq, std::max<int32_t>(n, 1));
  if (!draw && c.rec->autoCatLabelFreq) f = 1;
  int32_t widest = 0;
  for (int32_t i = 1; i <= n; ++i) {
    CtTypedValue value{};
    if (!CtElementValue(c.rec->categories, i, &value)) continue;
    b.value = &value;
    b.reference = block.rect;
    if (!horizontal && block.orientation == kCtOrientStaggered && (i % 2) == 1)
      b.reference = CtOffsetRect(b.reference, 0, b.lineHeight);
    const TbxFixed at = start + TbxFixed(int64_t(delta) * (i - 1));
    b.widthLimit = int16_t(step >> 16);
    b.centreH = horizontal ? kCtNoCentre : at;
    b.centreV = horizontal ? at : kCtNoCentre;
    const bool shown = f == 1 || (((i - 1) % f) == 0 && n - i > f / 2) || i == n;
    b.draw = draw && shown;
    CtDrawLabelText(&b);
    if (!CtRectEmpty(b.out)) {
      CtUniteRect(b.out, rect);
      widest = std::max<int32_t>(widest, b.out.right - b.out.left);
    }
  }
  CtRestoreTextState(text);
  if (draw || !c.rec->autoCatLabelFreq || widest <= 0) return 1;
  const int32_t q = (p.right - p.left) / widest;
  if (q >= n) return 1;
  if (q == 0) return 255;
  return int16_t(uint8_t(n / q + 1));
}

void ValueAxis(CtArea* area, bool horizontal, TbxHandle chart) {
  Chart c;
  if (!Open(chart, &c)) return;
  const CtAxisRec& axis = c.tail->axes[1];
  if (axis.line.fill.kind == kCtStyleNone) return;
  const TbxRect& p = c.rec->plotRect;
  CtPenAndColour saved;
  CtSavePenAndColour(area, &saved);
  const int16_t w = CtSetLineStyle(area, nullptr, axis.line);
  if (!horizontal) {
    CtSetPenSize(area, w, 1);
    CtMoveTo(area, axis.position, p.top);
    CtLineTo(area, axis.position, p.bottom);
  } else {
    CtSetPenSize(area, 1, w);
    CtMoveTo(area, p.left, axis.position);
    CtLineTo(area, p.right, axis.position);
  }
  AfterStyledLine(area);
  auto ticks = horizontal ? CtDrawValueTicksH : CtDrawValueTicks;
  if (axis.minorTick != 0) {
    CtSetLineStyle(area, nullptr, axis.line);
    ticks(axis.minorTick, w, axis.position, c.rec->minorDateUnit, c.rec->minorUnit.get(), area,
          chart);
  }
  if (axis.majorTick != 0) {
    CtSetLineStyle(area, nullptr, axis.line);
    ticks(axis.majorTick, w, axis.position, c.rec->majorDateUnit, c.rec->majorUnit.get(), area,
          chart);
  }
  CtRestorePenAndColour(area, saved);
}

void ValueTicks(bool horizontal, int16_t kind, int16_t lineWidth, int16_t position,
                int16_t dateUnit, double step, CtArea* area, TbxHandle chart) {
  Chart c;
  if (!Open(chart, &c)) return;
  int16_t low = 0, high = 0;
  CtTickExtent(area, kind, position, lineWidth, &low, &high);
  if (!horizontal) CtSetPenSize(area, 1, lineWidth);
  else CtSetPenSize(area, lineWidth, 1);
  double v = FirstValue(c);
  int16_t at = 0;
  for (int32_t n = 0; n < kMaxSteps && ValuePosition(c, horizontal, v, &at); ++n) {
    if (!horizontal) {
      CtMoveTo(area, low, at);
      CtLineTo(area, high, at);
    } else {
      CtMoveTo(area, at, low);
      CtLineTo(area, at, high);
    }
    if (!StepMoves(c, step)) break;
    v = NextValue(area, c, v, dateUnit, step, false);
  }
  AfterStyledLine(area);
}

void CategoryAxis(CtArea* area, bool horizontal, TbxHandle chart) {
  Chart c;
  if (!Open(chart, &c)) return;
  const CtAxisRec& axis = c.tail->axes[0];
  if (axis.line.fill.kind == kCtStyleNone) return;
  const TbxRect& p = c.rec->plotRect;
  CtPenAndColour saved;
  CtSavePenAndColour(area, &saved);
  const int16_t w = CtSetLineStyle(area, nullptr, axis.line);
  if (!horizontal) {
    CtSetPenSize(area, 1, w);
    CtMoveTo(area, p.left, axis.position);
    CtLineTo(area, p.right, axis.position);
  } else {
    CtSetPenSize(area, w, 1);
    CtMoveTo(area, axis.position, p.top);
    CtLineTo(area, axis.position, p.bottom);
  }
  AfterStyledLine(area);
  const int32_t n = std::max<int32_t>(CtArrayCount(c.rec->categories), 0);
  const int32_t k = c.tail->catOnTicks ? n - 1 : n;
  if (axis.majorTick != 0 && k > 0) {
    CtSetLineStyle(area, nullptr, axis.line);
    // The upright category axis' ticks run vertically: inside and outside
    // are mirrored against the value axis'.
    const int16_t kind = !horizontal && axis.majorTick == 1   ? int16_t(2)
                         : !horizontal && axis.majorTick == 2 ? int16_t(1)
                                                              : int16_t(axis.majorTick);
    int16_t low = 0, high = 0;
    CtTickExtent(area, kind, axis.position, w, &low, &high);
    const int32_t extent = horizontal ? p.bottom - p.top : p.right - p.left;
    const TbxFixed step = TbxFixedRatio(int16_t(extent), int16_t(std::min<int32_t>(k, 0x7FFF)));
    if (!horizontal) CtSetPenSize(area, w, 1);
    else CtSetPenSize(area, 1, w);
    for (int32_t i = 0; i <= k; ++i) {
      const int16_t at = int16_t(CtFixedToInt(TbxFixed(int64_t(step) * i)));
      if (!horizontal) {
        CtMoveTo(area, int16_t(p.left + at), low);
        CtLineTo(area, int16_t(p.left + at), high);
      } else {
        CtMoveTo(area, low, int16_t(p.bottom - at));
        CtLineTo(area, high, int16_t(p.bottom - at));
      }
    }
    AfterStyledLine(area);
  }
  CtRestorePenAndColour(area, saved);
}

void DrawAll(CtArea* area, bool horizontal, TbxHandle chart) {
  TbxRect rect{};
  bool overlap = false;
  ValueLabels(area, horizontal, true, &overlap, &rect, chart);
  CtDrawPlotFill(area, chart);
  auto catGrid = horizontal ? CtCategoryGridH : CtCategoryGrid;
  auto valueGrid = horizontal ? CtValueGridH : CtValueGrid;
  bool hit = false;
  for (int16_t g = 0; g < 2; ++g) catGrid(area, chart, kCtGridDraw, TbxPoint{}, &hit, g);
  for (int16_t g = 0; g < 2; ++g) valueGrid(area, kCtGridDraw, TbxPoint{}, &hit, g, chart);
  CtDrawPlotFrame(area, horizontal, chart);
  ValueAxis(area, horizontal, chart);
  CategoryLabels(area, horizontal, true, &rect, chart);
  CategoryAxis(area, horizontal, chart);
  CtDrawAxisTitle(area, horizontal, true, 0, &rect, chart);
  CtDrawAxisTitle(area, horizontal, true, 1, &rect, chart);
}

// The measure's context is the chart handle's id.
TbxHandle ChartOfContext(void* context) {
  return TbxHandle{uint32_t(reinterpret_cast<uintptr_t>(context))};
}

bool MeasureUpright(void* context, CtArea* area, const CtScaleParams&, TbxRect* rect) {
  bool overlap = false;
  ValueLabels(area, false, false, &overlap, rect, ChartOfContext(context));
  return overlap;
}

bool MeasureHorizontal(void* context, CtArea* area, const CtScaleParams&, TbxRect* rect) {
  bool overlap = false;
  ValueLabels(area, true, false, &overlap, rect, ChartOfContext(context));
  return overlap;
}

}  // namespace

int32_t CtValueOffset(const CtChartRec& chart, double v) {
  const double d = (v - chart.valueMin.get()) * chart.pixelsPerUnit.get();
  if (!std::isfinite(d)) return d > 0 ? 32000 : -32000;
  return int32_t(std::clamp(std::trunc(d), -32000.0, 32000.0));
}

void CtDrawAxes(CtArea* area, TbxHandle chart) { DrawAll(area, false, chart); }
void CtDrawAxesH(CtArea* area, TbxHandle chart) { DrawAll(area, true, chart); }

void CtDrawValueLabels(CtArea* area, bool draw, bool* overlap, TbxRect* rect, TbxHandle chart) {
  ValueLabels(area, false, draw, overlap, rect, chart);
}
void CtDrawValueLabelsH(CtArea* area, bool draw, bool* overlap, TbxRect* rect, TbxHandle chart) {
  ValueLabels(area, true, draw, overlap, rect, chart);
}
int16_t CtDrawCategoryLabels(CtArea* area, bool draw, TbxRect* rect, TbxHandle chart) {
  return CategoryLabels(area, false, draw, rect, chart);
}
int16_t CtDrawCategoryLabelsH(CtArea* area, bool draw, TbxRect* rect, TbxHandle chart) {
  return CategoryLabels(area, true, draw, rect, chart);
}
void CtDrawValueAxis(CtArea* area, TbxHandle chart) { ValueAxis(area, false, chart); }
void CtDrawValueAxisH(CtArea* area, TbxHandle chart) { ValueAxis(area, true, chart); }
void CtDrawCategoryAxis(CtArea* area, TbxHandle chart) { CategoryAxis(area, false, chart); }
void CtDrawCategoryAxisH(CtArea* area, TbxHandle chart) { CategoryAxis(area, true, chart); }

void CtDrawValueTicks(int16_t kind, int16_t lineWidth, int16_t position, int16_t dateUnit,
                      double step, CtArea* area, TbxHandle chart) {
  ValueTicks(false, kind, lineWidth, position, dateUnit, step, area, chart);
}
void CtDrawValueTicksH(int16_t kind, int16_t lineWidth, int16_t position, int16_t dateUnit,
                       double step, CtArea* area, TbxHandle chart) {
  ValueTicks(true, kind, lineWidth, position, dateUnit, step, area, chart);
}

void CtTickExtent(CtArea* area, int16_t kind, int16_t p, int16_t w, int16_t* low, int16_t* high) {
  switch (kind) {
    case 1: *low = p, *high = int16_t(p + w + 3); break;
    case 2: *low = int16_t(p - w - 3), *high = p; break;
    default: {
      const int16_t o = area->chartDraw.penOffsetH;
      *low = int16_t(p + o - 3);
      *high = int16_t(p + o + w + 2);
    }
  }
}

CtLabelMeasure CtValueLabelMeasure(TbxHandle chart, bool horizontal) {
  void* context = reinterpret_cast<void*>(uintptr_t(chart.id));
  return CtLabelMeasure{horizontal ? MeasureHorizontal : MeasureUpright, context};
}
