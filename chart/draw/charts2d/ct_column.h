// The column chart (chart type 2): one bar per category and series,
// upright or horizontal, side by side, stacked or stacked to 100 %, flat
// or with depth faces.  CtColumnProc answers the chart messages; the rest
// are its layout, drawing, data value labels, hit tests and options dialog.
// Its type block (CtColumnData) follows the chart record's flat part.
// May yield: the options dialog runs in the host.
#pragma once

#include <cstdint>

#include "chart/module/data/ct_chart_rec.h"
#include "chart/module/document/ct_area.h"
#include "platform/tbx_types.h"

#pragma pack(push, 2)
struct CtColumnData {
  TbxHandle rects;  // CtRectList of the last layout; never stored
  uint8_t horizontal;
  uint8_t stackMode;  // 0 side by side, 1 stacked, 2 to 100 %
  int16_t overlap;    // percent 0..100
  int16_t gap;        // percent 0..100
};
#pragma pack(pop)
static_assert(sizeof(CtColumnData) == 10);

// The argument block of message 35.
struct CtDataPointQuery {
  TbxPoint point;
  int16_t category, series;
  TbxRect rect;
  TbxHandle text;  // receives the point's tip text
};

// A bar found at a point.
struct CtBarHit {
  int32_t category, series;
  TbxRect rect;
};

int16_t CtColumnProc(CtArea* area, int16_t message, intptr_t argument, int32_t* result,
                     TbxHandle chart);

// The type block of a chart record long enough to hold it; null otherwise.
CtColumnData* CtColumnOf(TbxHandle chart);

// ---- Rectangle lists: a 32-bit count, then that many TbxRects ------------------
int16_t CtNewRectList(int32_t count, TbxHandle* out);
int32_t CtRectListCount(TbxHandle list);
TbxRect* CtRectListAt(TbxHandle list, int32_t index);  // 1-based; null outside

// ---- Layout -------------------------------------------------------------------------
void CtColumnLayout(CtArea* area, TbxHandle chart, int16_t width, int16_t height);
void CtColumnRelayout(CtArea* area, TbxHandle chart);
void CtColumnFitFrame(CtArea* area, TbxHandle chart);
void CtColumnComputeFrame(CtArea* area, TbxHandle chart);
// The bars of the current scale into a new list (null when it cannot be made).
TbxHandle CtColumnBarRects(CtArea* area, TbxHandle chart);
TbxHandle CtColumnBarRectsH(CtArea* area, TbxHandle chart);

// ---- Drawing --------------------------------------------------------------------------
void CtColumnDraw(CtArea* area, TbxHandle chart);
// Data value labels: mode 0 draw, 1 handles of series *index, 2 hit test
// (the series hit into *index), 3 extent into *rect.
void CtColumnLabels(CtArea* area, int16_t mode, TbxRect* rect, TbxPoint point, int16_t* index,
                    TbxHandle chart);
// The same over any list of one rectangle per (category, series).
void CtRectListLabels(CtArea* area, int16_t mode, TbxRect* rect, TbxPoint point, int16_t* index,
                      TbxHandle rects, bool horizontal, TbxHandle chart);
// The chart's frame: its parts, the value labels' extent (when given) and
// the legend measured and placed around them.
void CtFlatComputeFrame(CtArea* area, TbxHandle chart, const TbxRect* labels);
// The frame of the extent e with the legend measured and placed around it.
void CtFrameWithLegend(CtArea* area, TbxHandle chart, TbxRect e);
void CtColumnDrawSelection(CtArea* area, TbxHandle chart);

// ---- Hit tests --------------------------------------------------------------------------
// (part kind << 16) | item, 0 for nothing.
int32_t CtColumnHitTest(CtArea* area, TbxHandle chart, TbxPoint point);
// The first series whose bar holds the point; 0 when none.
int32_t CtFindBar(TbxHandle series, CtArea* area, TbxPoint point, TbxHandle rects, CtBarHit* out);

// ---- Options -------------------------------------------------------------------------
// Message 10 on the host form "ct_ColumnOptions"; true when accepted.
bool CtColumnOptionsDialog(TbxHandle chart, CtArea* area);
