// Zoom and grid of an area's view: zooming about a point with the view of
// each zoom remembered (going back to a zoom restores its origin), the zoom
// that fits the paper, the zoom box beside the horizontal scroll bar, and
// snapping document points to the grid.  May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "platform/tbx_fixed.h"
#include "platform/tbx_types.h"

constexpr int16_t kCtZoomMemoryLimit = 2730;

// factor 0: zoom / the current zoom; zoom 0: factor x the current zoom.
// The view is centred on (h, v) units and the zoom stored exactly.
void CtZoomAt(CtArea* area, int32_t h, int32_t v, TbxFixed factor, TbxFixed zoom);
// To a zoom used before: its remembered origin; else CtZoomAt centred.
void CtZoomTo(CtArea* area, int32_t h, int32_t v, TbxFixed zoom);
// The current origin remembered for the current zoom.
void CtRememberZoomView(CtArea* area);
void CtClearZoomMemory(CtArea* area);
// The origin remembered for zoom; false when none.
bool CtRememberedZoomView(const CtArea* area, TbxFixed zoom, int32_t* h, int32_t* v);
// The zoom at which the paper fits the content; never above 1.0.
TbxFixed CtFitZoom(CtArea* area);
// The view's zoom as the user changes it: the document is marked changed,
// text editing (at 1.0 only) gives way to the arrow tool, the current view
// is remembered, (h, v) becomes the view's centre when keepCentre, the
// zoomed-to-fit flag follows whether zoom is the fit zoom, the zoom is
// applied around (h, v) and the menus are brought up to date.
void CtSetViewZoom(CtArea* area, TbxFixed zoom, bool keepCentre, int32_t h, int32_t v);
// The fit zoom about the view's centre.
void CtZoomToFit(CtArea* area);

void CtDrawZoomBox(CtArea* area);
void CtInvalidateZoomBox(CtArea* area);
// After a zoom change: the zoom box redrawn and the zoom button told.
void CtZoomChanged(CtArea* area);
// The zoom box's text: 1.0 reads "100", 0.375 reads "37.5".
void CtZoomText(TbxFixed zoom, TbxPString out);

// The grid's zero point: the document's left (top) edge moved by the grid
// origin.
int32_t CtRulerZeroH(const CtArea* area);
int32_t CtRulerZeroV(const CtArea* area);
// (h, v) units to the nearest grid point (halves toward the zero point).
void CtSnapToGrid(const CtArea* area, int32_t h, int32_t v, int32_t* outH, int32_t* outV);
// A port point as fixed-point port coordinates, on the grid when it is on.
void CtGridPoint(CtArea* area, TbxPoint point, TbxFixed* outH, TbxFixed* outV);
