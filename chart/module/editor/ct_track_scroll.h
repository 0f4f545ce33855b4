// Scrolling while a drag runs: when the mouse leaves the drawing rectangle
// and the area scrolls with drags, the view moves 32 pixels a pass toward
// it (as far as the scroll bars go).  The drag erases its feedback first,
// since the scroll copies the pixels, and draws it again after: the band
// the scroll uncovered is drawn before that, so that the exclusive-or
// feedback stays balanced.  May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "platform/tbx_types.h"

// True, with the pixels to scroll, when the mouse (port point) is beyond
// the drawing rectangle, the area scrolls with drags and a bar can move.
bool CtAutoScrollDue(CtArea* area, TbxPoint mouse, int32_t* dh, int32_t* dv);

// One drag's scrolling.  The bands a scroll uncovers are drawn as the drag
// draws (outlines); when the drag ends, a view that scrolled is drawn again
// whole.
class CtDragScroll {
 public:
  explicit CtDragScroll(CtArea* area) : area_(area) {}
  ~CtDragScroll();
  CtDragScroll(const CtDragScroll&) = delete;
  CtDragScroll& operator=(const CtDragScroll&) = delete;

  // Whether the mouse asks for a scroll now (kept for Scroll).
  bool Due(TbxPoint mouse) { return CtAutoScrollDue(area_, mouse, &dh_, &dv_); }
  // Scrolls by what Due found and draws the band uncovered.
  void Scroll();

 private:
  CtArea* area_;
  int32_t dh_ = 0, dv_ = 0;
  bool scrolled_ = false;
};
