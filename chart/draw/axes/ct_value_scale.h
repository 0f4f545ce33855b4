// The value scale of a chart: the range of its data, and the minimum,
// maximum, major and minor steps and pixels per value unit of a linear,
// logarithmic or date axis of a given length.
//
// The scale is computed through CtScaleParams, which points into the chart
// record's fields (CtGetScaleParams fills it from a flat chart record; the
// 3-D engine fills its own).  Logarithmic values are decades (log10 of the
// data); date values are day numbers.  May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/data/ct_chart_rec.h"
#include "chart/module/document/ct_area.h"
#include "platform/tbx_types.h"

enum : uint8_t { kCtScaleLinear = 0, kCtScaleLog = 1, kCtScaleDates = 2 };
enum : int16_t { kCtSideBySide = 0, kCtStacked = 1, kCtStacked100 = 2 };

struct CtScaleParams {
  uint8_t flat;
  uint8_t scaleKind;
  int16_t valueCross;
  uint8_t* catCross;  // the 8 bytes of a double; null for 3-D records
  uint8_t autoMin, autoMax, autoMinor, autoMajor;
  double dataMin, dataMax;
  CtReal10* valueMin;
  CtReal10* valueMax;
  int16_t* minorDateUnit;
  CtReal10* minorUnit;
  int16_t* majorDateUnit;
  CtReal10* majorUnit;
  CtReal10* pixelsPerUnit;
  CtAxisRec* valueAxis;
  CtGridRec* valueGrid;       // minor, major
  CtLabelBlock* valueLabels;  // position 0: no labels shown
  CtAxisRec* catAxis;         // null for 3-D records
};

// The value-label drawing in measure mode: lays the labels of the scale in
// *params out, unites their rectangles into *labelRect and answers true
// when two neighbouring labels overlap.
struct CtLabelMeasure {
  bool (*measure)(void* context, CtArea* area, const CtScaleParams& params, TbxRect* labelRect);
  void* context;
};

// Fills params from a flat chart record (chart must hold one).
void CtGetScaleParams(CtChartRec* chart, CtFlatTail* tail, CtScaleParams* params);
// Scans the series values into dataMin and dataMax (stack mode 0 side by
// side, 1 stacked, 2 stacked to 100 %); a chart without values gets 0..1.
void CtComputeValueRange(CtArea* area, int16_t stackMode, CtChartRec* chart);
// The decade the linear scale's steps start from.
double CtDataDecade(double dataMin, double dataMax);
// Computes the scale for an axis of axisLength pixels with ticks at least
// minSpacing pixels apart.  labelRect is emptied first and receives the
// measured labels.  measure may be null (labels are then not measured).
void CtComputeScale(CtArea* area, const CtLabelMeasure* measure, TbxRect* labelRect,
                    double axisLength, double minSpacing, CtScaleParams* params);
// Removes the rounding noise of a value built by adding steps.
double CtCleanReal(double x);
