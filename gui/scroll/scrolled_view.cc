#include "gui/scroll/scrolled_view.h"

#include <algorithm>
#include <new>

namespace {

int32_t Clamp(int32_t amount, int32_t position, int32_t largest) {
  if (largest <= 0) return 0;
  return std::clamp(position + amount, 0, largest) - position;
}

// Moves a click into content coordinates for as long as it lives.
class ContentClick {
 public:
  ContentClick(VClic& click, const VPoint& scroll) : click_(click), scroll_(scroll) {
    click_.Offset(scroll_.h, scroll_.v);
  }
  ~ContentClick() { click_.Offset(-scroll_.h, -scroll_.v); }
  ContentClick(const ContentClick&) = delete;
  ContentClick& operator=(const ContentClick&) = delete;

 private:
  VClic& click_;
  VPoint scroll_;
};

}  // namespace

VScrolledView::VScrolledView(VView* parent, const VShape* rect) : VView(parent, rect) {}

VFrame* VScrolledView::Clone(VView* parent, VPainter* painter) {
  auto* copy = new (std::nothrow) VScrolledView(parent);
  if (copy != nullptr) copy->CopyFrom(*this, painter);
  return copy;
}

void VScrolledView::CopyFrom(const VFrame& source, VPainter* painter) {
  VView::CopyFrom(source, painter);
  const auto* other = dynamic_cast<const VScrolledView*>(&source);
  if (other == nullptr) return;
  hExtent_ = other->hExtent_;
  vExtent_ = other->vExtent_;
  hPosition_ = other->hPosition_;
  vPosition_ = other->vPosition_;
  fitWidth_ = other->fitWidth_;
  fitHeight_ = other->fitHeight_;
}

void VScrolledView::GetHorizontalScrollInfo(int32_t* position, int32_t* largest, int32_t* page) {
  if (fitWidth_) {
    hExtent_ = GetWidth();
    hPosition_ = 0;
  }
  const int32_t most = std::max(0, hExtent_ - GetWidth());
  hPosition_ = std::clamp(hPosition_, 0, most);
  *position = hPosition_;
  *largest = most;
  *page = GetWidth();
}

void VScrolledView::GetVerticalScrollInfo(int32_t* position, int32_t* largest, int32_t* page) {
  if (fitHeight_) {
    vExtent_ = GetHeight();
    vPosition_ = 0;
  }
  const int32_t most = std::max(0, vExtent_ - GetHeight());
  vPosition_ = std::clamp(vPosition_, 0, most);
  *position = vPosition_;
  *largest = most;
  *page = GetHeight();
}

int32_t VScrolledView::ClampHorizontalDelta(int32_t amount) {
  int32_t position = 0, largest = 0, page = 0;
  GetHorizontalScrollInfo(&position, &largest, &page);
  return Clamp(AdjustHorizontalScroll(Clamp(amount, position, largest)), position, largest);
}

int32_t VScrolledView::ClampVerticalDelta(int32_t amount) {
  int32_t position = 0, largest = 0, page = 0;
  GetVerticalScrollInfo(&position, &largest, &page);
  return Clamp(AdjustVerticalScroll(Clamp(amount, position, largest)), position, largest);
}

void VScrolledView::MoveBy(int32_t dx, int32_t dy) {
  hPosition_ += dx;
  vPosition_ += dy;
  for (VFrame* child : children_) child->ComputeWindowPosition(true);
}

void VScrolledView::ScrollAndDraw(VPainter* painter, int32_t dx, int32_t dy) {
  MoveBy(dx, dy);
  SetRedrawAfterScroll(false);
  // The pixels already drawn move with the content; only what they
  // uncover is drawn.
  VRegion uncovered;
  ScrollPixels(-dx, -dy, &uncovered);
  if (painter == nullptr) {
    DrawAreaNow(uncovered);
    return;
  }
  VRegion area;
  GetVisibleRegion(&area);
  area.Offset(-windowX_, -windowY_);
  area.Intersect(uncovered);
  if (area.IsEmpty()) return;
  painter->PushClip();
  painter->SetClipRegion(area);
  Draw(painter);
  painter->PopClip();
  painter->FlushRegion(area, true);
}

void VScrolledView::SetHorizontalExtent(int32_t extent, int16_t) {
  if (extent == hExtent_) return;
  hExtent_ = extent;
  Notify(this, kNotifyRelayout, 0);
}

void VScrolledView::SetVerticalExtent(int32_t extent, int16_t) {
  if (extent == vExtent_) return;
  vExtent_ = extent;
  Notify(this, kNotifyRelayout, 0);
}

void VScrolledView::SetHorizontalPosition(int32_t position, int16_t) {
  MoveBy(std::clamp(position, 0, std::max(0, hExtent_)) - hPosition_, 0);
}

void VScrolledView::SetVerticalPosition(int32_t position, int16_t) {
  MoveBy(0, std::clamp(position, 0, std::max(0, vExtent_)) - vPosition_);
}

void VScrolledView::Draw(VPainter* painter) {
  if (!IsVisible() || !painter->IsRectVisible(VRect(0, 0, width_, height_))) return;
  const int16_t table =
      GetColorTableIndex() != -2 ? GetColorTableIndex() : painter->GetColorTableIndex();
  painter->PushClip();
  painter->ClipToFrame(*this);
  painter->SetColorTable(table);
  DrawContent(painter);
  for (VFrame* child : children_) {
    if (!child->IsVisible()) continue;
    painter->MoveOrigin(child->GetLeft() - hPosition_, child->GetTop() - vPosition_);
    painter->SetColorTable(table);
    child->Draw(painter);
    painter->RestoreOrigin();
  }
  painter->PopClip();
}

bool VScrolledView::DispatchClick(VClic& click) {
  // The view's own handling sees the click where it is on the view.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    VFrame* child = *it;
    ContentClick content(click, GetScrollOffset());
    if (!child->IsClickable() || !child->IsVisible() || !child->ContainsPoint(click)) continue;
    click.Offset(-child->GetLeft(), -child->GetTop());
    const bool taken = child->DispatchClick(click);
    click.Offset(child->GetLeft(), child->GetTop());
    if (taken) return true;
  }
  return VFrame::DispatchClick(click);
}

void VScrolledView::DispatchWheel(VClic& click) {
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    VFrame* child = *it;
    ContentClick content(click, GetScrollOffset());
    if (!child->IsVisible() || !child->ContainsPoint(click)) continue;
    click.Offset(-child->GetLeft(), -child->GetTop());
    child->DispatchWheel(click);
    click.Offset(child->GetLeft(), child->GetTop());
    return;
  }
  DoWheel(click);
}

VFrame* VScrolledView::HitTest(const VClic& click, bool wantClickable) {
  if (!IsVisible()) return nullptr;
  VClic content(click);
  content.Offset(hPosition_, vPosition_);
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    VFrame* child = *it;
    if (!child->IsVisible() || !child->ContainsPoint(content)) continue;
    VClic inner(content);
    inner.Offset(-child->GetLeft(), -child->GetTop());
    if (VFrame* found = child->HitTest(inner, wantClickable)) return found;
  }
  return VFrame::HitTest(click, wantClickable);
}
