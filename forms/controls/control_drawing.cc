#include "forms/controls/control_drawing.h"

#include "forms/controls/form_control.h"

void DrawControlByKind(VFormObject_Control* control, bool /*force*/) {
  if (control->IsHidden()) return;
}
