// The point test of a frame's drop area.
#pragma once

#include "kernel/containers/drag_drop_properties.h"
#include "platform/tbx_types.h"

// True when the point lies in the rectangle widened by the margins of the
// drag-and-drop properties (top and left moved out by the top and left
// margins, bottom and right by the bottom and right ones; the low 16 bits of
// each margin count, and the edges are computed in 16 bits as the rectangle's
// own).  False when properties is null or its action mask is 0.
// Requires: rect is not null.
bool DropAreaContainsPoint(const VDragDropProperties* properties, const TbxRect* rect,
                           TbxPoint point);
