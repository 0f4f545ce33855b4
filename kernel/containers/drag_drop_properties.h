// The drag-and-drop settings of a frame, as the kernel sees them.  The windows
// layer implements this interface (action mask, flavour list, margins); the
// kernel only reads the actions and the margins.
#pragma once

#include <cstdint>

class VDragDropProperties {
 public:
  virtual ~VDragDropProperties() = default;

  // The 32-bit action mask; 0 means the frame takes no drop actions.
  virtual uint32_t GetActions() const = 0;
  // The margins that widen the frame's drop area, in pixels, in this order of
  // the out arguments: left, right, top, bottom.
  virtual void GetMargins(int32_t* left, int32_t* right, int32_t* top, int32_t* bottom) const = 0;
};
