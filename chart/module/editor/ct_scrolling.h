// Scrolling an area's view: the scroll bars kept in step with the document
// origin, scrolling by pixels (the content copied, the band it uncovers
// redrawn), by scroll-bar clicks and tracking, by the mouse near the edge
// while dragging, and placing the view at a document point.  Scroll-bar
// values count steps of 8 pixels.  May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "platform/tbx_types.h"

// The bars' ranges and values from the document bounds, the content and the
// origin; a document no wider (higher) than the content gets 0..0.
void CtSetupScrollBars(CtArea* area);
// Scrolls by dh, dv pixels (positive shows more to the right and below):
// at most 4096 pixels are copied, the origin moves by the whole amount.
void CtScrollView(CtArea* area, int32_t dh, int32_t dv);
// Moves each bar by the pixels / 8 and scrolls by what it really moved.
void CtScrollBy(CtArea* area, int32_t dh, int32_t dv);
// Pixels of a bar part: arrows 32, pages the content's width or height.
int32_t CtScrollPartAmount(int16_t part, const CtArea* area, bool horizontal);
// A click in a scroll bar at point (part as the control found it).
void CtClickScrollBar(CtArea* area, uint32_t control, int16_t part, TbxPoint point);
// While dragging: 32 pixels toward the side of the content the point is
// beyond, as far as the bars allow; true when either is not 0.
bool CtAutoScrollAmount(CtArea* area, TbxPoint point, int32_t* dh, int32_t* dv);
// Places the view's top-left at (h, v) units (its centre with centre),
// kept within the document bounds; redraw moves the origin and redraws,
// else the view scrolls there.
void CtPositionView(CtArea* area, bool redraw, bool centre, int32_t h, int32_t v);
