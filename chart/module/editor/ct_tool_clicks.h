// Clicks in the chart editor: the window part a mouse-down hit, double and
// triple clicks, and a click in the drawing area routed to the current
// tool: the arrow (select, move, resize, marquee), the text tool and the
// five creation tools; the tool strip and the chart-type box beside the
// drawing area.  May yield: as the tracking loops and the chart options
// dialog do.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "chart/module/editor/ct_handles.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/tbx_windows.h"

// Pending event codes the clicks set.
enum : int16_t {
  kCtEventCreated = 5,
  kCtEventCommandClick = 7,
  kCtEventDoubleClick = 12,
};

// A mouse-down event of the chart window's loop.
void CtMouseDown(CtArea* area, const TbxEvent& event);
// Notes the click for double clicks: quick clicks in a row are single,
// double, triple, none, double, triple, none...
void CtNoteClick(CtArea* area, uint32_t when, TbxPoint where);
// Whether the last noted click was a double (or a triple) click.
bool CtIsDoubleClick();
bool CtIsTripleClick();
void CtClickContent(TbxWindow window, CtArea* area, TbxPoint where);
// A click at a port point of the area (a form area's clicks come here).
void CtClickInArea(CtArea* area, TbxPoint portPoint);
void CtToolClick(CtArea* area, TbxPoint portPoint);
void CtArrowClick(CtArea* area, TbxPoint portPoint);
void CtClickObject(CtArea* area, TbxPoint portPoint, const CtHitRecord& hit);
bool CtClickSelectedChart(CtArea* area, TbxPoint portPoint, bool commandDown, TbxHandle chart);
void CtClearChartParts(CtArea* area);
void CtMarqueeSelect(CtArea* area, TbxPoint portPoint);
// The marquee from the point: true for a rectangle wider and taller than
// zero; empty for a release before the drag threshold.
bool CtTrackMarquee(CtArea* area, TbxPoint portPoint, TbxRect* out);
void CtCreateWithTool(CtArea* area, TbxPoint portPoint, uint8_t creationKind);
void CtTextToolClick(CtArea* area, TbxPoint portPoint);

void CtClickChartBox(CtArea* area, TbxPoint portPoint);
void CtTrackToolStrip(CtArea* area);
// The enabled tool whose button holds the point; -1 for none.
int16_t CtToolAtPoint(CtArea* area, TbxPoint portPoint, TbxRect* out);
void CtChooseTool(CtArea* area, int16_t tool);
void CtSetHandleMode(CtArea* area, int16_t mode);
