#include "gui/controls/vcontrol.h"

void VControl::Refresh(int16_t redraw) {
  needsUpdate_ = true;
  if (IsVisible() && IsDisplayed()) Invalidate(redraw);
}

void VControl::SetEnabled(bool enabled, int16_t redraw) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Refresh(redraw);
}
