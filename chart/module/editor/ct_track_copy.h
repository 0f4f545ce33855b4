// The option key's feedback of a move or a resize: instead of the frame
// outline, a copy of the dragged objects is drawn where they would go (at
// the offset, or fitted to the new frame).  The copy is made at the first
// need and drawn as outlines in exclusive-or, so drawing it twice erases
// it; it never enters the document.  May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "chart/module/document/ct_geometry.h"
#include "platform/tbx_types.h"

class CtDragCopy {
 public:
  // list: the dragged objects (a copy of the selection's member list).
  CtDragCopy(CtArea* area, TbxHandle list) : area_(area), list_(list) {}
  ~CtDragCopy();
  CtDragCopy(const CtDragCopy&) = delete;
  CtDragCopy& operator=(const CtDragCopy&) = delete;

  // Draws (or, drawn already, erases) the copy moved by (dh, dv) from
  // where the objects are; false when no copy could be made.
  bool DrawMoved(int32_t dh, int32_t dv);
  // The same with the copy fitted to frame: a single object through its
  // own frame (turned as it is), several as their group.
  bool DrawFitted(const CtLongRect& frame);

 private:
  bool Make();
  void Draw();

  CtArea* area_;
  TbxHandle list_;
  TbxHandle group_{};  // a temporary group of deep copies
  int32_t dh_ = 0, dv_ = 0;
  CtLongRect frame_{};
  bool failed_ = false;
};
