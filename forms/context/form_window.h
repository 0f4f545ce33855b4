// VFormWindow: the window of a root form context.  It adopts a toolbox
// window (the dialog's or the form's) and links back to its context, which
// owns it.
#pragma once

#include "gui/frames/vwindow.h"

class VFormContext;

class VFormWindow : public VWindow {
 public:
  VFormWindow(VFrame* owner, TbxWindow window) : VWindow(owner, window) {}
  ~VFormWindow() override = default;

  VFormContext* form_context() const { return context_; }
  void SetFormContext(VFormContext* context) { context_ = context; }
  // Raised while a splitter of the form is dragged.
  int32_t tracking = 0;

 private:
  VFormContext* context_ = nullptr;
};
