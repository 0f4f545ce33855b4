// What the area shows over its content while it is active: the handles of
// the selected objects, drawn when the content is drawn or toggled in
// exclusive-or so that a second call takes them away; and the rulers with
// the marks of the mouse, drawn where an update meets them.  May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "platform/tbx_types.h"

// The object's handles in the area's handle style, when the area is active
// and the object lies within 15 pixels of the content.
void CtDrawObjectHandles(CtArea* area, TbxHandle object);
// The same in exclusive-or with a black pattern (the pen kept): a second
// call removes them.
void CtToggleObjectHandles(CtArea* area, TbxHandle object);
// A new handle style: the object's handles taken away in the old style and
// drawn in the new one; nothing when the style does not change.
void CtSetObjectHandleStyle(CtArea* area, int16_t style, TbxHandle object);
// The handles of the single selected object (none for a selection of
// several or of none).
void CtDrawSelectionHandles(CtArea* area);
// The handles of every selected object within update, after the content
// was drawn (only for an active area).
void CtDrawSelectionInRect(CtArea* area, const TbxRect& update);

// The rulers that update meets, each after the corner box is erased, with
// the mouse's mark on it.
void CtDrawRulersInRect(CtArea* area, const TbxRect& update);
// Both rulers and the corner box, whole (the window's decorations).
void CtDrawRulers(CtArea* area);
