#include "gui/scroll/view_scroller.h"

#include <new>

#include "drawing/services/drawing_services.h"

VViewScroller::VViewScroller(VView* parent, const VShape* rect, bool vertical, bool horizontal,
                             int16_t /*sizeBoxVariant*/)
    : VView(parent, rect), wantsH_(horizontal), wantsV_(vertical) {
  if (horizontal) hBar_ = new (std::nothrow) VScrollBar(this, true, 0);
  if (vertical) vBar_ = new (std::nothrow) VScrollBar(this, false, 0);
  Layout();
}

void VViewScroller::SetScrolledView(VScrolledView* view, bool relayout) {
  if (view == view_) return;
  if (view_ != nullptr) {
    view_->Close();
    delete view_;
  }
  view_ = view;
  if (view_ != nullptr) view_->SetParentQuietly(this);
  if (relayout) Layout();
}

void VViewScroller::SetSize(int32_t width, int32_t height, int16_t redraw) {
  VView::SetSize(width, height, redraw);
  Layout();
}

void VViewScroller::Layout(int16_t) {
  const int32_t bar = GetVScrollBarWidth();
  const int32_t viewWidth = GetWidth() - (vBar_ != nullptr ? bar : 0);
  const int32_t viewHeight = GetHeight() - (hBar_ != nullptr ? bar : 0);
  growCorner_ = hBar_ != nullptr && vBar_ != nullptr;
  if (hBar_ != nullptr) {
    hBar_->SetPosition(0, viewHeight, 0);
    hBar_->SetSize(viewWidth, bar, 0);
  }
  if (vBar_ != nullptr) {
    vBar_->SetPosition(viewWidth, 0, 0);
    vBar_->SetSize(bar, viewHeight, 0);
  }
  if (view_ == nullptr) return;
  view_->SetPosition(0, 0, 0);
  view_->SetSize(viewWidth, viewHeight, 0);
  int32_t position = 0, largest = 0, page = 0;
  if (hBar_ != nullptr) {
    view_->GetHorizontalScrollInfo(&position, &largest, &page);
    hBar_->SetMaximum(largest, 0);
    hBar_->SetPageSize(page, 0);
    hBar_->SetValue(position, 0);
    hBar_->SetSteps(view_->GetHorizontalLineStep(false), view_->GetHorizontalPageStep(false));
  }
  if (vBar_ != nullptr) {
    view_->GetVerticalScrollInfo(&position, &largest, &page);
    vBar_->SetMaximum(largest, 0);
    vBar_->SetPageSize(page, 0);
    vBar_->SetValue(position, 0);
    vBar_->SetSteps(view_->GetVerticalLineStep(false), view_->GetVerticalPageStep(false));
  }
}

void VViewScroller::ScrollBy(int32_t dx, int32_t dy, int16_t mode) {
  if (view_ == nullptr) return;
  dx = view_->ClampHorizontalDelta(dx);
  dy = view_->ClampVerticalDelta(dy);
  if (dx == 0 && dy == 0) return;
  // Drawing at once draws the bars with the rest, so they only change now.
  const int16_t barMode = mode == kScrollDrawNow ? int16_t(0) : mode;
  if (hBar_ != nullptr && dx != 0) hBar_->SetValue(hBar_->GetValue() + dx, barMode);
  if (vBar_ != nullptr && dy != 0) vBar_->SetValue(vBar_->GetValue() + dy, barMode);
  // A sequence's painter is the scroller's own drawing: taken at -972 with
  // the origin at the scroller, released at -971.
  VPainter* painter = nullptr;
  bool opened = false;
  if (mode == kScrollDrawNow) {
    painter = drawingPainter_;
    if (painter == nullptr) {
      painter = GetPainter();
      opened = painter != nullptr;
    }
  }
  if (painter == nullptr) {
    ScrollBy(dx, dy);
    view_->Invalidate(1);
    if (mode == kScrollDrawNow) {
      if (hBar_ != nullptr && dx != 0) hBar_->Invalidate(1);
      if (vBar_ != nullptr && dy != 0) vBar_->Invalidate(1);
    }
    return;
  }
  VRegion visible;
  GetVisibleRegion(&visible);
  visible.Offset(-windowX_, -windowY_);
  painter->PushClip();
  painter->SetClipRegion(visible);
  painter->BeginBuffering(VRect(0, 0, GetWidth(), GetHeight()));
  if (regionDrawing_ != 0) {
    DrawScrollByRegion(painter, dx, dy);
  } else {
    DrawScrollWhole(painter, dx, dy);
  }
  painter->PopClip();
  if (opened) EndDrawing();
}

void VViewScroller::ScrollBy(int32_t dx, int32_t dy) {
  if (view_ != nullptr) view_->MoveBy(dx, dy);
}

void VViewScroller::DrawScrollWhole(VPainter* painter, int32_t dx, int32_t dy) {
  ScrollBy(dx, dy);
  Draw(painter);
  VRegion drawn;
  drawn.SetRect(VRect(0, 0, GetWidth(), GetHeight()));
  painter->FlushRegion(drawn, false);
}

void VViewScroller::DrawScrollByRegion(VPainter* painter, int32_t dx, int32_t dy) {
  for (VFrame* child : children_) {
    const bool still = (child == hBar_ && dx == 0) || (child == vBar_ && dy == 0);
    child->SetRedrawAfterScroll(child->IsVisible() && !still);
  }
  ScrollWithPainter(painter, dx, dy);
  VRegion update;
  for (VFrame* child : children_) {
    if (!child->GetRedrawAfterScroll()) continue;
    child->SetRedrawAfterScroll(false);
    if (!child->IsVisible()) continue;
    painter->MoveOrigin(child->GetLeft(), child->GetTop());
    child->Draw(painter);
    painter->RestoreOrigin();
    update.Union(VRect(child->GetLeft(), child->GetTop(), child->GetWidth(), child->GetHeight()));
  }
  // An empty region flushes nothing: the buffer, older than the moved
  // pixels, must never be copied back over them.
  painter->FlushRegion(update, false);
}

void VViewScroller::ScrollWithPainter(VPainter* painter, int32_t dx, int32_t dy) {
  if (dx == 0 && dy == 0) return;
  painter->MoveOrigin(view_->GetLeft(), view_->GetTop());
  view_->ScrollAndDraw(painter, dx, dy);
  painter->RestoreOrigin();
}

bool VViewScroller::Notify(VFrame* sender, int32_t code, intptr_t data) {
  switch (code) {
    case kNotifyScrollH: ScrollBy(int32_t(data), 0, kScrollDrawNow); return true;
    case kNotifyScrollV: ScrollBy(0, int32_t(data), kScrollDrawNow); return true;
    case kNotifyScrollDrag:
      ScrollBy(int16_t(uint32_t(data) >> 16), int16_t(data & 0xFFFF), kScrollDrawNow);
      return true;
    case kNotifyRelayout: Layout(); return true;
    case kNotifyScrollBegin: BeginSequence(); return true;
    case kNotifyScrollEnd: EndSequence(); return true;
    default: return VView::Notify(sender, code, data);
  }
}

// Sequences nest: the outermost one takes the painter and releases it.
void VViewScroller::BeginSequence() {
  if (sequenceDepth_++ == 0) drawingPainter_ = GetPainter();
}

void VViewScroller::EndSequence() {
  if (sequenceDepth_ == 0 || --sequenceDepth_ > 0) return;
  if (drawingPainter_ == nullptr) return;
  drawingPainter_ = nullptr;
  EndDrawing();
}

// A -972 whose -971 never came keeps the window's drawing open, so every
// immediate draw in it would only mark: the scroller gives it back when it
// closes or goes.
void VViewScroller::EndOpenSequence() {
  if (sequenceDepth_ == 0) return;
  sequenceDepth_ = 1;
  EndSequence();
}

VViewScroller::~VViewScroller() { EndOpenSequence(); }

void VViewScroller::Close() {
  EndOpenSequence();
  VView::Close();
}
