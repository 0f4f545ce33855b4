// The frame parts of the chart window a press can hit: the drag region,
// the size box, the zoom box and the close box.  Each tracks the mouse
// through the platform (the scripted input ends every loop) and keeps the
// area's rectangles and view in step with the window.
// May yield: as the platform's tracking loops do.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/tbx_types.h"

// The smallest content size (h width, v height) that keeps every
// decoration the area's layout shows whole: the band's buttons across, and
// room for each shown scroll bar's two arrows and thumb beside the size
// box and the zoom box.
TbxPoint CtMinimumWindowSize(const CtArea* area);
// The bounds of the desktop (every screen's), global.
TbxRect CtDesktopBounds();

// Drags the window within the desktop inset by 4 pixels on each side.
void CtDragWindow(CtArea* area, TbxPoint where, TbxWindow window);
// Follows the size box from where: the size stays between the layout's
// minimum and the desktop's size; a new size invalidates the old port
// rectangle, resizes the window, takes the area's rectangles to the new
// port rectangle and lays the window out again.
void CtGrowWindow(TbxWindow window, CtArea* area, TbxPoint where);
// Zooms the window to the platform's standard state (kTbxInZoomOut: the
// screen less a margin and the title bar) or back to the
// user's (kTbxInZoomIn): the port erased and invalidated, the area's
// rectangles taken to the new port rectangle, the window laid out again.
void CtZoomWindow(TbxWindow window, int16_t part, CtArea* area);
// A press at a port point of the window in one of the area's shown
// scroll bars scrolls by it; false when neither bar has the point.
bool CtClickControl(CtArea* area, TbxWindow window, TbxPoint portPoint);
// The close box was released inside: a chart window's session ends (its
// loop stops and closes the window).
void CtCloseBoxClick(TbxWindow window, CtArea* area);
