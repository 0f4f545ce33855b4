// Drawing of the controls of variable objects by sub-kind and of fields,
// into the current port in window coordinates, through the look's
// interface objects where the object has one.
#pragma once

#include <cstdint>
#include <string>

#include "platform/tbx_types.h"

class VFormObject_Control;

// Draws the control (nothing when hidden); force also draws enterable areas
// that have an edit of their own.
void DrawControlByKind(VFormObject_Control* control, bool force);

// The control's text drawn in r through its edits: the entry's on the
// entered object (in a list, on the row in entry only), else its display
// edit or, on a list's other rows, its kept row edit, with the control's
// font, colours and the drawing justification (-2 left, 1 centre, -1
// right).  False when it has no edit to draw through.
bool DrawTextThroughEdit(VFormObject_Control* control, const std::string& text, const TbxRect& r,
                         int16_t justification);
