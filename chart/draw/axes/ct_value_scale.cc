#include "chart/draw/axes/ct_value_scale.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "chart/draw/axes/ct_date_steps.h"
#include "chart/module/data/ct_calendar.h"
#include "chart/module/data/ct_typed_array.h"

namespace {

constexpr double kStepFactors[] = {0.1, 0.2, 0.5, 1, 2, 5, 10};

struct DateStep {
  int16_t unit;
  int16_t count;
};
constexpr DateStep kDateSteps[] = {{kCtUnitDay, 1},     {kCtUnitWeek, 1},    {kCtUnitWeek, 2},
                                   {kCtUnitMonth, 1},   {kCtUnitMonth, 2},   {kCtUnitMonth, 3},
                                   {kCtUnitMonth, 4},   {kCtUnitMonth, 6},   {kCtUnitYear, 1},
                                   {kCtUnitYear, 2},    {kCtUnitYear, 5},    {kCtUnitYear, 10},
                                   {kCtUnitYear, 20},   {kCtUnitYear, 50},   {kCtUnitYear, 100},
                                   {kCtUnitYear, 200},  {kCtUnitYear, 500},  {kCtUnitYear, 1000},
                                   {kCtUnitYear, 2000}, {kCtUnitYear, 5000}, {kCtUnitYear, 10000}};
constexpr int kLastDateStep = 20;
// A damaged record could ask for billions of small steps across its range.
constexpr int32_t kMaxDateSteps = 1 << 20;

bool LabelsShown(const CtScaleParams& p) {
  return p.valueLabels != nullptr && p.valueLabels->position != 0;
}

// An empty range becomes one unit wide.
void MakeRangeValid(CtScaleParams* p) {
  if (p->valueMin->get() < p->valueMax->get()) return;
  if (p->autoMax || !p->autoMin) {
    if (p->autoMin) p->valueMin->set(p->dataMin);
    p->valueMax->set(p->valueMin->get() + 1);
  } else {
    p->valueMin->set(p->valueMax->get() - 1);
  }
}

void SetPixelsPerUnit(double axisLength, CtScaleParams* p) {
  p->pixelsPerUnit->set(axisLength / (p->valueMax->get() - p->valueMin->get()));
}

bool Overlaps(CtArea* area, const CtLabelMeasure* measure, const CtScaleParams& p,
              TbxRect* labelRect) {
  if (measure == nullptr || measure->measure == nullptr) return false;
  *labelRect = TbxRect{};
  return measure->measure(measure->context, area, p, labelRect);
}

void LinearScale(CtArea* area, const CtLabelMeasure* measure, TbxRect* labelRect, double axisLength,
                 double minSpacing, CtScaleParams* p) {
  const double decade = CtDataDecade(p->dataMin, p->dataMax);
  for (double factor : kStepFactors) {
    if (p->autoMajor) {
      *p->majorDateUnit = kCtUnitNumber;
      p->majorUnit->set(factor * decade);
    }
    const double step = p->majorUnit->get();
    if (step > 0 && p->autoMax) p->valueMax->set(std::ceil(p->dataMax / step) * step);
    if (step > 0 && p->autoMin) p->valueMin->set(std::floor(p->dataMin / step) * step);
    MakeRangeValid(p);
    SetPixelsPerUnit(axisLength, p);
    const bool accepted = LabelsShown(*p) ? !Overlaps(area, measure, *p, labelRect)
                                          : step * p->pixelsPerUnit->get() >= minSpacing;
    if (accepted || !p->autoMajor) break;
  }
  if (p->autoMinor) {
    *p->minorDateUnit = kCtUnitNumber;
    p->minorUnit->set(p->majorUnit->get() * 0.2);
  }
}

void LogScale(CtArea* area, const CtLabelMeasure* measure, TbxRect* labelRect, double axisLength,
              CtScaleParams* p) {
  *p->majorDateUnit = kCtUnitNumber;
  p->majorUnit->set(1);
  if (p->autoMax) p->valueMax->set(std::ceil(p->dataMax));
  if (p->autoMin) p->valueMin->set(std::floor(p->dataMin));
  MakeRangeValid(p);
  SetPixelsPerUnit(axisLength, p);
  if (LabelsShown(*p)) Overlaps(area, measure, *p, labelRect);
  *p->minorDateUnit = kCtUnitNumber;
  p->minorUnit->set(p->majorUnit->get() * 0.2);
}

int32_t DayOf(double v) {
  return int32_t(std::clamp(std::trunc(v), double(INT32_MIN), double(INT32_MAX)));
}

int FirstDateStep(int32_t years) {
  if (years >= 10000) return 14;
  if (years >= 1000) return 11;
  if (years >= 100) return 8;
  if (years >= 10) return 7;
  if (years >= 3) return 1;
  return 0;
}

// The step taken once the search has run past the table's end.
int FallbackDateStep(int32_t years, int16_t monthA, int16_t monthB) {
  if (years >= 10000) return 17;
  if (years >= 1000) return 14;
  if (years >= 100) return 11;
  if (years >= 10) return 8;
  if (years >= 5) return 7;
  if (years >= 3) return 6;
  if (years >= 1) return 4;
  if (monthB - monthA >= 6) return 2;
  return monthA < monthB ? 1 : 0;
}

// valueMin advanced by whole steps until it reaches b.
int32_t StepsToReach(CtArea* area, int32_t from, int32_t b, int16_t unit, int32_t count) {
  int32_t v = from;
  for (int32_t i = 0; v < b && i < kMaxDateSteps; ++i) {
    const int32_t next = CtDateAdvance(area, v, unit, count);
    if (next <= v) break;  // a step that does not move (count 0, the calendar's end)
    v = next;
  }
  return v;
}

void DateMinorStep(CtScaleParams* p) {
  const int16_t unit = *p->majorDateUnit;
  const double count = p->majorUnit->get();
  if (unit == kCtUnitYear && count <= 4) {
    *p->minorDateUnit = kCtUnitMonth;
    p->minorUnit->set(2 * count);
    return;
  }
  *p->minorDateUnit = unit;
  const int64_t whole = int64_t(count);
  for (int divisor : {7, 5, 3, 2}) {
    if (whole == count && whole % divisor == 0 && whole / divisor > 0) {
      p->minorUnit->set(double(whole / divisor));
      return;
    }
  }
  p->minorUnit->set(count);
}

void DateScale(CtArea* area, const CtLabelMeasure* measure, TbxRect* labelRect, double axisLength,
               double minSpacing, CtScaleParams* p) {
  if (p->autoMin) p->valueMin->set(p->dataMin);
  if (p->autoMax) p->valueMax->set(p->dataMax);
  const int32_t a = DayOf(p->valueMin->get());
  const int32_t b = DayOf(p->valueMax->get());
  int16_t dayA, monthA, yearA, dayB, monthB, yearB;
  DayNumberToDate(area, a, &dayA, &monthA, &yearA);
  DayNumberToDate(area, b, &dayB, &monthB, &yearB);
  const int32_t years = int32_t(yearB) - yearA;
  int index = FirstDateStep(years);
  for (;;) {
    bool gaveUp = false;
    if (p->autoMajor) {
      if (index > kLastDateStep) {
        gaveUp = true;
        index = FallbackDateStep(years, monthA, monthB);
      }
      *p->majorDateUnit = kDateSteps[index].unit;
      p->majorUnit->set(kDateSteps[index].count);
      ++index;
    }
    const int16_t unit = *p->majorDateUnit;
    const int32_t count = int32_t(std::clamp(p->majorUnit->get(), 0.0, double(INT32_MAX)));
    const int32_t low = p->autoMin ? CtDateRetreat(area, a, unit, count) : a;
    p->valueMin->set(low);
    p->valueMax->set(p->autoMax ? StepsToReach(area, low, b, unit, count) : b);
    MakeRangeValid(p);
    SetPixelsPerUnit(axisLength, p);
    bool accepted;
    if (LabelsShown(*p)) {
      const bool overlap = Overlaps(area, measure, *p, labelRect);
      accepted = gaveUp || !overlap;
    } else {
      const int32_t v = DayOf(p->valueMin->get());
      accepted =
          double(CtDateAdvance(area, v, unit, count) - int64_t(v)) * p->pixelsPerUnit->get() >=
          minSpacing;
    }
    if (gaveUp || accepted || !p->autoMajor) break;
  }
  if (p->autoMinor) DateMinorStep(p);
  if (p->flat && p->catAxis != nullptr && p->catAxis->setUp == 0 && p->catCross != nullptr) {
    const double cross = p->valueMin->get();
    std::memcpy(p->catCross, &cross, sizeof cross);
  }
}

}  // namespace

void CtGetScaleParams(CtChartRec* chart, CtFlatTail* tail, CtScaleParams* p) {
  *p = CtScaleParams{};
  p->flat = 1;
  p->scaleKind = chart->valueScale;
  p->valueCross = tail->valueCross;
  p->catCross = tail->catCross;
  p->autoMin = chart->autoMin;
  p->autoMax = chart->autoMax;
  p->autoMinor = chart->autoMinor;
  p->autoMajor = chart->autoMajor;
  p->dataMin = chart->dataMin.get();
  p->dataMax = chart->dataMax.get();
  p->valueMin = &chart->valueMin;
  p->valueMax = &chart->valueMax;
  p->minorDateUnit = &chart->minorDateUnit;
  p->minorUnit = &chart->minorUnit;
  p->majorDateUnit = &chart->majorDateUnit;
  p->majorUnit = &chart->majorUnit;
  p->pixelsPerUnit = &chart->pixelsPerUnit;
  p->valueAxis = &tail->axes[1];
  p->valueGrid = tail->valueGrid;
  p->valueLabels = &tail->axisLabels[1];
  p->catAxis = &tail->axes[0];
}

double CtDataDecade(double dataMin, double dataMax) {
  const double d = std::max(std::fabs(dataMin), std::fabs(dataMax));
  if (d == 0 || !std::isfinite(d)) return 0.1;
  const long double k = std::trunc(std::log2((long double)d) * std::log10(2.0L));
  const double p = double(std::pow(10.0L, k));
  return p < d ? p : p / 10;
}

void CtComputeValueRange(CtArea* area, int16_t stackMode, CtChartRec* chart) {
  const TbxHandle list = chart->seriesValues;
  const int32_t m = CtSeriesCount(list);
  const bool log = chart->valueScale == kCtScaleLog;
  const int32_t n = m > 0 ? CtArrayCount(CtSeriesAt(list, 0).values) : 0;
  auto value = [&](int32_t series, int32_t i) {
    return CtGetArrayValueAsReal(area, log, i, CtSeriesAt(list, series).values);
  };
  double lo = n > 0 ? value(0, 1) : 0;
  double hi = lo;
  auto widen = [&](double v) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  };
  if (stackMode == kCtSideBySide) {
    for (int32_t s = m - 1; s >= 0; --s)
      for (int32_t i = n; i >= 1; --i) widen(value(s, i));
  } else {
    for (int32_t i = 1; i <= n; ++i) {
      double positive = 0, negative = 0;
      for (int32_t s = 0; s < m; ++s) {
        const double v = value(s, i);
        (v >= 0 ? positive : negative) += v;
      }
      widen(positive);
      widen(negative);
    }
  }
  if (stackMode == kCtStacked100) {
    lo = lo < 0 ? -100 : 0;
    hi = hi > 0 ? 100 : 0;
  }
  if (std::fabs(lo) < 1e-99) lo = 0;
  if (std::fabs(hi) < 1e-99) hi = 0;
  if (lo == 0 && hi == 0) hi = 1;
  chart->dataMin.set(lo);
  chart->dataMax.set(hi);
}

void CtComputeScale(CtArea* area, const CtLabelMeasure* measure, TbxRect* labelRect,
                    double axisLength, double minSpacing, CtScaleParams* params) {
  *labelRect = TbxRect{};
  switch (params->scaleKind) {
    case kCtScaleLog: LogScale(area, measure, labelRect, axisLength, params); break;
    case kCtScaleDates: DateScale(area, measure, labelRect, axisLength, minSpacing, params); break;
    default: LinearScale(area, measure, labelRect, axisLength, minSpacing, params); break;
  }
}

double CtCleanReal(double x) {
  const double a = std::fabs(x);
  if (a > 1) return x;
  if (a < 1e-10) return 0;
  double p = 1;
  while (a * p < 1) p *= 10;
  const double scaled = a * p;
  const double whole = std::floor(scaled);
  for (double candidate : {whole, whole + 1}) {
    if (std::fabs(scaled - candidate) <= 1e-10) return std::copysign(candidate / p, x);
  }
  return x;
}
