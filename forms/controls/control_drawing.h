// Drawing of the controls of variable objects by sub-kind and of fields,
// into the current port in window coordinates, through the look's
// interface objects where the object has one.
#pragma once

class VFormObject_Control;

// Draws the control (nothing when hidden); force also draws enterable areas
// that have an edit of their own.
void DrawControlByKind(VFormObject_Control* control, bool force);
