// The layout of an area's view: where the content and each decoration
// around it go (menu strip, the band of the chart button and tool strip,
// rulers, scroll bars, zoom box), showing and hiding them, and laying the
// view out again after a change.  Geometry in the port's pixels.
// May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "platform/tbx_types.h"

// The content rectangle from the frame and the shown decorations; the port
// origin goes to its top-left corner.
void CtComputeContentRect(CtArea* area);
// The corner box and the two ruler rectangles.
void CtComputeRulerRects(CtArea* area);
// The frame less the shown scroll bars, and its centre.
TbxRect CtViewRect(const CtArea* area);
TbxPoint CtViewCentre(const CtArea* area);
// The rectangles of the two scroll bars, the size box and the zoom box.
TbxRect CtHorizontalBarRect(const CtArea* area);
TbxRect CtVerticalBarRect(const CtArea* area);
TbxRect CtSizeBoxRect(const CtArea* area);
TbxRect CtZoomBoxRect(const CtArea* area);
// The band (chart button and tool strip) is shown.
bool CtBandShown(const CtArea* area);

// Both scroll bars of window (reference 1 horizontal, 2 vertical, values in
// steps of 8 pixels, 0 to 10 until set up).
void CtCreateScrollBars(CtArea* area, uint32_t window, const TbxRect& frame, bool hVisible,
                        bool vVisible, uint32_t* hBar, uint32_t* vBar);
void CtPlaceHorizontalBar(CtArea* area);
void CtPlaceVerticalBar(CtArea* area);
void CtDisposeScrollBars(CtArea* area);

// Each stores its flag, marks its Layout menu item and invalidates what
// changed.
void CtShowMenuStrip(CtArea* area, bool shown);
void CtShowChartButton(CtArea* area, bool shown);
void CtShowToolStrip(CtArea* area, bool shown);
void CtShowScrollBars(CtArea* area, bool shown);
void CtShowRulers(CtArea* area, bool shown);
void CtShowZoomBox(CtArea* area, bool shown);
// Content, rulers, clip, then the view fitted again: zoom memory cleared,
// zoom to fit when asked, else the view placed at its origin.
void CtRelayout(CtArea* area);
// Every visibility flag applied again, then CtRelayout.
void CtApplyLayout(CtArea* area);
// CtApplyLayout for a document just loaded into the area, in the area's
// port and with invalidation suppressed: the caller redraws the area once,
// instead of every decoration and the content asking for their own update.
// Nothing for an area of a routine or one without a window.
void CtApplyLoadedLayout(CtArea* area);
// Layout menu (18): 1 menu strip, 2 tool strip, 3 chart button, 4 scroll
// bars, 5 rulers; each toggles.
void CtLayoutMenu(CtArea* area, int16_t item);
// Port origin := the content's top-left; the keyboard script is noted.
void CtPrepareAreaPort(CtArea* area);
