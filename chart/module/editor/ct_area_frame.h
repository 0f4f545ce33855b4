// An area's frame and view when the host moves or resizes its rectangle:
// the frame, the strip's buttons and the scroll bars follow a move; a new
// size lays the view out again and refits the charts that follow the
// visible part of the document.  And the view reset of a new document.
// May yield: as the chart procs do (refitting lays charts out).
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"

// The area's rectangle moved: the frame is recomputed; when its top-left
// corner moved, the chart button, the tool buttons and both scroll bars go
// with it (not drawn on the way); then the content and ruler rectangles,
// and the rectangles of the text being edited.
void CtMoveAreaFrame(CtArea* area);
// The area's rectangle changed size: the frame is recomputed and the
// window's layout redone.
void CtResizeAreaFrame(CtArea* area);
// The layout, scroll bars and rulers for new rectangles, then the charts of
// fit mode 2 refitted to what is visible.
void CtRelayoutWindow(CtArea* area);
// Fits every chart of the fit mode (also inside groups) to the document
// extent (mode 3) or to the visible part of it (other modes), inset by 10
// pixels; the selection's bounds follow when anything changed.
void CtRefitCharts(CtArea* area, uint8_t mode);

// Forgets the zoom memory, then zooms to fit (when the area zooms to fit)
// or positions the view at the document origin.
void CtResetAreaView(CtArea* area);
