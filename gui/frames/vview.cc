#include "gui/frames/vview.h"

#include <algorithm>

namespace {

// Moves a click into a child's coordinates and back at the end.
class ClickInChild {
 public:
  ClickInChild(VClic& click, const VFrame* child)
      : click_(click), dx_(child->GetLeft()), dy_(child->GetTop()) {
    click_.Offset(-dx_, -dy_);
  }
  ~ClickInChild() { click_.Offset(dx_, dy_); }
  ClickInChild(const ClickInChild&) = delete;
  ClickInChild& operator=(const ClickInChild&) = delete;

 private:
  VClic& click_;
  int32_t dx_, dy_;
};

}  // namespace

VView::VView(VView* parent, const VShape* rect) : VFrame(parent, rect) {}

VView::~VView() {
  while (!children_.empty()) delete children_.front();
}

void VView::AddChild(VFrame* frame) {
  if (frame != nullptr) children_.push_back(frame);
}

void VView::RemoveChild(VFrame* frame) {
  auto it = std::find(children_.begin(), children_.end(), frame);
  if (it != children_.end()) children_.erase(it);
}

void VView::ComputeWindowPosition(bool scrolled) {
  VFrame::ComputeWindowPosition(scrolled);
  const bool mine = HasScrollOffset();
  for (VFrame* child : children_) child->ComputeWindowPosition(mine);
}

VFrame* VView::FindFrameAt(const VPoint& point) {
  if (!IsVisible()) return nullptr;
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    VFrame* child = *it;
    if (!child->IsVisible()) continue;
    VPoint inner = point;
    inner.Offset(-child->GetLeft(), -child->GetTop());
    if (VFrame* found = child->FindFrameAt(inner)) return found;
  }
  return VFrame::FindFrameAt(point);
}

VFrame* VView::HitTest(const VClic& click, bool wantClickable) {
  if (!IsVisible()) return nullptr;
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    VFrame* child = *it;
    if (!child->IsVisible() || !child->ContainsPoint(click)) continue;
    VClic inner(click);
    inner.Offset(-child->GetLeft(), -child->GetTop());
    if (VFrame* found = child->HitTest(inner, wantClickable)) return found;
  }
  return VFrame::HitTest(click, wantClickable);
}

void VView::Close() {
  while (!children_.empty()) {
    VFrame* child = children_.front();
    child->Close();
    delete child;
  }
  VFrame::Close();
}

void VView::SetActiveState(bool active) {
  OnActiveStateChanged(active);
  for (VFrame* child : std::vector<VFrame*>(children_)) child->SetActiveState(active);
}

void VView::RunIdle(bool flag) {
  if (!IsVisible()) return;
  OnIdle(flag);
  for (VFrame* child : std::vector<VFrame*>(children_)) child->RunIdle(flag);
}

void VView::SetHiddenByParent(bool hidden) {
  VFrame::SetHiddenByParent(hidden);
  for (VFrame* child : children_) child->SetHiddenByParent(hidden);
}

void VView::SetDisplayed(bool on) {
  VFrame::SetDisplayed(on);
  Invalidate(1);
  for (VFrame* child : children_) child->SetDisplayed(on);
}

void VView::Draw(VPainter* painter) {
  if (!IsVisible() || !painter->IsRectVisible(VRect(0, 0, width_, height_))) return;
  const int16_t table =
      GetColorTableIndex() != -2 ? GetColorTableIndex() : painter->GetColorTableIndex();
  painter->PushClip();
  painter->ClipToFrame(*this);
  painter->SetColorTable(table);
  DrawContent(painter);
  for (VFrame* child : children_) {
    if (!child->IsVisible()) continue;
    painter->MoveOrigin(child->GetLeft(), child->GetTop());
    painter->SetColorTable(table);
    child->Draw(painter);
    painter->RestoreOrigin();
  }
  painter->SetColorTable(table);
  painter->PopClip();
}

bool VView::DispatchClick(VClic& click) {
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    VFrame* child = *it;
    if (!child->IsClickable() || !child->IsVisible() || !child->ContainsPoint(click)) continue;
    ClickInChild inner(click, child);
    if (child->DispatchClick(click)) return true;
  }
  return VFrame::DispatchClick(click);
}

void VView::DispatchWheel(VClic& click) {
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    VFrame* child = *it;
    if (!child->IsVisible() || !child->ContainsPoint(click)) continue;
    ClickInChild inner(click, child);
    child->DispatchWheel(click);
    return;
  }
  DoWheel(click);
}
