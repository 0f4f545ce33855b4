// The area's windows: updating the editing window and an area drawn now,
// and the update regions of ports the area draws in.  The strips, scroll
// bars and rulers around the content are the window layout's; this draws
// the content, the size box and the grow icon.
#pragma once

#include "chart/module/document/ct_area.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_regions.h"
#include "platform/tbx_types.h"

// region (port coordinates) added to the update region of port's window;
// the current port is kept.
void CtInvalidateRegionInPort(TbxPort port, const TbxRegion& region);
// rect taken out of the update region of window's port; the current port
// is kept.
void CtRectValidateInPort(TbxPort window, const TbxRect& rect);
// Draws a scroll bar now when it is visible, else shows it.
void CtDrawScrollBar(CtArea* area, uint32_t control);
// Erases update, draws the size box (the small icon 14541 and the grow
// icon) and the scroll bars when they are shown, then the area's content.
void CtDrawEditingWindow(CtArea* area, const TbxRect& update);
// The update of the editing window (an application window, kind 8): its
// port current, clipped to its visible region, drawn, then put back.
void CtUpdateAreaWindow(CtArea* area, TbxPort window);
// The update of an area in its host window: the content within the host
// window's visible part and the clip limit; then, within the area's
// rectangle, its scroll bars (and, for an area not bound to a record field,
// the grey corner between them) and the one-pixel border of an unbound
// area.  The pen and clip are kept.
void CtRedrawInPlaceArea(CtArea* area);
// Whether the host has an update event waiting (service 361, update events
// only, no wait); the host takes it, so the caller draws the area now.
bool CtUpdatePending(CtArea* area);
// An update of the current port now: the area's content for the port's
// visible bounds.
void CtUpdateAreaNow(CtArea* area);
