#include "chart/module/editor/ct_track_scroll.h"

#include "chart/module/document/ct_area_drawing.h"
#include "chart/module/document/ct_area_windows.h"
#include "chart/module/editor/ct_scrolling.h"
#include "platform/tbx_draw.h"

namespace {

bool Inside(const TbxRect& r, TbxPoint p) {
  return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom;
}

}  // namespace

bool CtAutoScrollDue(CtArea* area, TbxPoint mouse, int32_t* dh, int32_t* dv) {
  *dh = *dv = 0;
  if (!area->editor.autoScroll || Inside(area->contentRect, mouse)) return false;
  return CtAutoScrollAmount(area, mouse, dh, dv);
}

void CtDragScroll::Scroll() {
  CtScrollBy(area_, dh_, dv_);
  // The band comes now, before the feedback is drawn over it again, with
  // the plain pen rather than the feedback's.
  TbxPenState pen{};
  TbxPenStateGet(&pen);
  TbxPenReset();
  CtUpdateAreaNow(area_);
  TbxPenStateSet(pen);
  scrolled_ = true;
}

CtDragScroll::~CtDragScroll() {
  if (scrolled_) CtInvalidateContent(area_);
}
