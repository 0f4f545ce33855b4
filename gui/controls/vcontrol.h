// Controls: frames that show a command's state and act on it.  A control
// redraws only while it is shown and displayed; a disabled control ignores
// clicks and is drawn dimmed.
#pragma once

#include "gui/frames/vframe.h"

class VControl : public VFrame {
 public:
  VControl(VView* parent, const VShape* rect) : VFrame(parent, rect) {}

  bool IsControl() const override { return true; }
  // Marks the control for drawing and invalidates it with the mode when it
  // is shown and displayed.
  virtual void Refresh(int16_t redraw);
  virtual void SetEnabled(bool enabled, int16_t redraw);
  bool IsEnabled() const { return enabled_; }
  // The command the control shows (cleared by the command when it goes).
  void SetCommand(VCommand* command) { command_ = command; }
  VCommand* GetAttachedCommand() const { return command_; }

 protected:
  bool needsUpdate_ = false;

 private:
  bool enabled_ = true;
  VCommand* command_ = nullptr;
};
