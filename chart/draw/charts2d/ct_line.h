// The line chart (chart types 4 and 5): type 4 draws one polyline per
// series through its points, with a square marker at each point when asked
// and as ribbons when a depth shift is set; type 5 draws only the markers.
// Upright or horizontal, plain or stacked on the running sums.  CtLineProc
// answers the chart messages; its type block (CtLineData) follows the
// chart record's flat part.  May yield: the options dialog runs in the host.
#pragma once

#include <cstdint>

#include "chart/module/data/ct_chart_rec.h"
#include "chart/module/document/ct_area.h"
#include "platform/tbx_types.h"

#pragma pack(push, 2)
struct CtLineData {
  TbxHandle rects;  // CtRectList of the markers of the last layout; never stored
  uint8_t horizontal;
  uint8_t stacked;
  uint8_t markers;  // type 4 draws markers too; type 5 keeps 1
  uint8_t spare;
};
#pragma pack(pop)
static_assert(sizeof(CtLineData) == 8);

int16_t CtLineProc(CtArea* area, int16_t message, intptr_t argument, int32_t* result,
                   TbxHandle chart);

// The type block of a line chart's record; null for any other record.
CtLineData* CtLineOf(TbxHandle chart);

void CtLineLayout(CtArea* area, TbxHandle chart, int16_t width, int16_t height);
void CtLineRelayout(CtArea* area, TbxHandle chart);
void CtLineFitFrame(CtArea* area, TbxHandle chart);
void CtLineComputeFrame(CtArea* area, TbxHandle chart);
// The marker rectangles (8 x 8 around each point) at the current scale, in
// a new list; null when it cannot be made.
TbxHandle CtLinePoints(CtArea* area, TbxHandle chart);

void CtLineDraw(CtArea* area, TbxHandle chart);
// Draws the lines when point is (0, 0); otherwise answers the series whose
// line lies under point (0 for none).
int32_t CtLineDrawLines(CtArea* area, TbxPoint point, TbxHandle chart);
void CtLineDrawSelection(CtArea* area, TbxHandle chart);
int32_t CtLineHitTest(CtArea* area, TbxHandle chart, TbxPoint point);

// Message 10 on the host form "ct_LineChartOptions"; true when accepted.
bool CtLineOptionsDialog(TbxHandle chart, CtArea* area);
