// The chart record (CtChartRec): one chart object's type, geometry, scale,
// legend, axes and styles, the selected part with the undo of its last
// style change, and the handles of its data.  It lies in a handle exactly
// as the chart document stores it (host byte order, 2-byte packing): a
// fixed part of 644 bytes for a flat chart and 938 for a 3-D chart,
// followed by the type's own block (whose layout is its chart proc's).
// Reals sit in 10-byte slots whose first 8 bytes hold an IEEE double;
// handles are 32-bit handle ids.  Coordinates are port pixels relative to
// the chart's own origin.
//
// Bytes 0..225 are common; 226..333 (legend, undo state, the data handles)
// are shared by both layouts; 334 on differ (CtFlatTail, Ct3DTail).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "chart/module/data/ct_styles.h"
#include "platform/tbx_types.h"

#pragma pack(push, 2)

struct CtReal10 {
  uint8_t bytes[10];
  double get() const {
    double d;
    std::memcpy(&d, bytes, 8);
    return d;
  }
  void set(double d) {
    std::memcpy(bytes, &d, 8);
    bytes[8] = bytes[9] = 0;
  }
};

// A format slot of the tip settings: the reference, then the stored copy
// of its text (at most 31 characters).
struct CtTipFormatSlot {
  CtFormatRef format;
  uint8_t text[32];
};

struct CtTipSettings {
  uint8_t content;           // bit 0 category, bit 1 series, bit 2 value
  uint8_t shown;             // in the tool strip
  uint8_t mode;              // 1..2, else 0
  uint8_t display;           // 0 value, 1 percentage only, 2 both
  CtTipFormatSlot slots[2];  // values; x values of XY charts
  uint8_t name[16];          // at most 15 characters
};

struct CtLegendRec {
  uint8_t shown;
  uint8_t derived;  // the position kind is not 2
  uint8_t order;
  uint8_t keyShown;
  uint8_t positionKind;    // created 3; 0 once dragged
  uint8_t positionDetail;  // created 2; 0 once dragged
  TbxRect rect;
  CtLineStyle frame;
  CtFillStyle background;
  CtTextStyle text;
  int16_t keyMetrics[3];  // created 8, 8, 16
  TbxHandle entries;      // the legend entry table
};

struct CtAxisRec {
  uint8_t minorTick, majorTick;  // 0 none, 1 inside, 2 outside, 3 across
  CtLineStyle line;
  int16_t position;  // y of a horizontal axis line, x of a vertical one
  TbxRect rect;      // 6 pixels around the line
  uint8_t reversed;
  uint8_t setUp;  // 5 once its options dialog was accepted
};

struct CtGridRec {
  uint8_t shown, spare;
  CtLineStyle line;
};

struct CtLabelBlock {
  uint8_t position;  // 0 none, 1 and 2 the two sides
  uint8_t orientation;
  CtTextStyle text;
  CtFormatRef format;
  TbxRect rect;
};

struct CtTitleRec {
  CtLabelBlock block;
  TbxHandle text;  // length-prefixed, or none
};

struct CtChartRec {
  int8_t chartType;
  uint8_t needsLayout;
  uint8_t isFlat;
  uint8_t boundsMode;
  int16_t selItem;
  int16_t selKind;
  TbxRect bounds;
  TbxRect frame;
  TbxRect plotRect;
  uint8_t srcMergeCategories;
  uint8_t srcMergeSeries;
  uint8_t valueScale;  // 0 linear, 1 logarithmic, 2 dates
  uint8_t srcThreeFields;
  int16_t srcTable;
  int16_t srcField1, srcField2, srcField3;
  uint8_t autoMin, autoMax, autoMinor, autoMajor;
  CtReal10 dataMin, dataMax, valueMin, valueMax;
  int16_t minorDateUnit;
  CtReal10 minorUnit;
  int16_t majorDateUnit;
  CtReal10 majorUnit;
  CtReal10 pixelsPerUnit;
  int32_t styleVersion;
  uint8_t catLabelFreq, serLabelFreq, autoCatLabelFreq, autoSerLabelFreq;
  CtTipSettings tips;
  // 226: shared by both layouts.
  CtLegendRec legend;
  int16_t undoKind, undoFlags, undoPart, undoItem;
  uint8_t undoValue[16];
  TbxHandle seriesFills, seriesLines, seriesValues, categories, seriesNames;
};

// The flat layout from byte 334.
struct CtFlatTail {
  uint8_t byte334;
  uint8_t catOnTicks;
  int16_t depthH, depthV;
  CtLineStyle plotLine;
  CtFillStyle plotFill;
  TbxHandle labelFills, labelTexts;
  uint8_t valueLabelPos, valueLabelContent, valueLabelOrient, spare381;
  CtFormatRef valueLabelFormat;
  uint8_t catCross[8];  // a double
  uint8_t spare396[2];
  int16_t valueCross;
  CtAxisRec axes[2];       // 0 category, 1 value
  CtGridRec catGrid[2];    // 0 minor, 1 major
  CtGridRec valueGrid[2];  // 0 minor, 1 major
  CtLabelBlock axisLabels[2];
  CtTitleRec axisTitles[2];
};

// The 3-D view of the last layout: the box in space, its pivot, the view
// angles with their sines and cosines, the scale that fits the rotated box
// into the plot and the eight projected corners.  All TbxFixed (16.16)
// pixels or degrees; sines and cosines are 2.30 fractions.  Projected
// points keep v growing upward (the port's v is 2 * centreY - v).
struct Ct3DView {
  int32_t scale, centreX, centreY;
  int32_t rotation, elevation;  // the negated chart angles
  int32_t sinR, cosR, sinE, cosE;
  int32_t pivotX, pivotY, pivotZ;
  struct Corner {
    int32_t v, h;
  } corners[8];
  int32_t x0, x1, y1, y0, z0, z1;
};

// The 3-D layout from byte 334.
struct Ct3DTail {
  int32_t rotation, elevation;  // 16.16 degrees
  CtAxisRec axes[3];            // 0 category, 1 value, 2 series
  CtGridRec grids[3][2];        // per axis: minor, major
  CtLabelBlock axisLabels[3];
  CtTitleRec axisTitles[3];
  int16_t styleSeries;  // the series count the style tables were built for
  uint8_t catBetween, serBetween;
  struct Wall {
    CtLineStyle line;
    CtFillStyle fill;
  } walls[3];  // back, left, floor
  Ct3DView view;
};

#pragma pack(pop)

constexpr int32_t kCtCommonSize = 226;
constexpr int32_t kCtTailStart = 334;
constexpr int32_t kCtFlatRecordSize = 644;
constexpr int32_t kCt3DRecordSize = 938;

static_assert(sizeof(CtTipSettings) == 96);
static_assert(sizeof(CtLegendRec) == 64 && sizeof(CtAxisRec) == 30);
static_assert(sizeof(CtGridRec) == 18 && sizeof(CtLabelBlock) == 26);
static_assert(sizeof(CtTitleRec) == 30);
static_assert(offsetof(CtChartRec, dataMin) == 48 && offsetof(CtChartRec, minorDateUnit) == 88);
static_assert(offsetof(CtChartRec, majorUnit) == 102 && offsetof(CtChartRec, styleVersion) == 122);
static_assert(offsetof(CtChartRec, tips) == 130 && offsetof(CtChartRec, legend) == 226);
static_assert(offsetof(CtChartRec, undoKind) == 290 && offsetof(CtChartRec, seriesFills) == 314);
static_assert(sizeof(CtChartRec) == kCtTailStart);
static_assert(offsetof(CtFlatTail, plotLine) + kCtTailStart == 340);
static_assert(offsetof(CtFlatTail, labelFills) + kCtTailStart == 370);
static_assert(offsetof(CtFlatTail, valueLabelFormat) + kCtTailStart == 382);
static_assert(offsetof(CtFlatTail, valueCross) + kCtTailStart == 398);
static_assert(offsetof(CtFlatTail, axes) + kCtTailStart == 400);
static_assert(offsetof(CtFlatTail, catGrid) + kCtTailStart == 460);
static_assert(offsetof(CtFlatTail, axisLabels) + kCtTailStart == 532);
static_assert(sizeof(CtFlatTail) + kCtTailStart == kCtFlatRecordSize);
static_assert(offsetof(Ct3DTail, axes) + kCtTailStart == 342);
static_assert(offsetof(Ct3DTail, grids) + kCtTailStart == 432);
static_assert(offsetof(Ct3DTail, axisLabels) + kCtTailStart == 540);
static_assert(offsetof(Ct3DTail, axisTitles) + kCtTailStart == 618);
static_assert(offsetof(Ct3DTail, walls) + kCtTailStart == 712);
static_assert(sizeof(Ct3DView) == 136);
static_assert(offsetof(Ct3DTail, view) + kCtTailStart == 802);
static_assert(sizeof(Ct3DTail) + kCtTailStart == kCt3DRecordSize);

// The record of a locked chart handle; null when the handle holds less
// than its layout (a damaged or foreign block is never read past its end).
CtChartRec* CtChartOf(TbxHandle chart);
// The tails; null unless the record is of that layout and long enough.
CtFlatTail* CtFlatOf(TbxHandle chart);
Ct3DTail* Ct3DOf(TbxHandle chart);

inline double CtCatCross(const CtFlatTail& t) {
  double d;
  std::memcpy(&d, t.catCross, 8);
  return d;
}
inline void CtSetCatCross(CtFlatTail* t, double d) { std::memcpy(t->catCross, &d, 8); }
