#include "gui/split/view_splitter.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

#include "drawing/looks/look_handler.h"
#include "drawing/services/drawing_services.h"
#include "gui/frames/vwindow.h"
#include "gui/split/pane_splitter.h"

namespace {

void CloseAndDelete(VFrame* frame) {
  if (frame == nullptr) return;
  frame->Close();
  delete frame;
}

// A frame the layout leaves out.
void HideFrame(VFrame* frame) {
  frame->SetPosition(-1000, -1000, 0);
  frame->SetSize(0, 0, 0);
}

void Place(VFrame* frame, int32_t left, int32_t top, int32_t width, int32_t height) {
  frame->SetPosition(left, top, 0);
  frame->SetSize(width, height, 0);
}

bool IsInside(VFrame* frame, VFrame* container) {
  return frame != nullptr && (frame == container || frame->IsAncestor(container, false));
}

// Whether the view reaches its window's grow box: the window is resizable
// and the view's bottom-right corner lies within 2 pixels of the window's.
bool ReachesGrowBox(VFrame* frame) {
  VWindow* window = frame->GetWindow();
  if (window == nullptr || !window->IsResizable()) return false;
  const VPoint at = frame->GetWindowPosition();
  const int32_t dx = window->GetWidth() - (at.h + frame->GetWidth());
  const int32_t dy = window->GetHeight() - (at.v + frame->GetHeight());
  return std::abs(dx) <= 2 && std::abs(dy) <= 2;
}

}  // namespace

VViewSplitter::VViewSplitter(VView* parent, bool verticalBar, bool horizontalBar,
                             bool verticalSplitArea, bool horizontalSplitArea)
    : VViewScroller(parent, nullptr, verticalBar, horizontalBar, 0) {
  ShowVSplitArea(verticalSplitArea, false);
  ShowHSplitArea(horizontalSplitArea, false);
}

// --- Bars, split areas and attached frames ------------------------------------------

void VViewSplitter::ShowHScrollBar(bool show, bool relayout) {
  if (IsSplit()) {
    first_->ShowHScrollBar(show, relayout);
    second_->ShowHScrollBar(show, relayout);
    return;
  }
  if (show) {
    if (hBar_ == nullptr) hBar_ = new (std::nothrow) VScrollBar(this, true, 0);
    if (wantsHArea_ && hArea_ == nullptr && hBar_ != nullptr) {
      hArea_ = new (std::nothrow) VSplitArea(this, false);
    }
  } else {
    CloseAndDelete(hBar_);
    hBar_ = nullptr;
    CloseAndDelete(hArea_);
    hArea_ = nullptr;
  }
  wantsH_ = show;
  if (relayout) Layout(1);
}

void VViewSplitter::ShowVScrollBar(bool show, bool relayout) {
  if (IsSplit()) {
    first_->ShowVScrollBar(show, relayout);
    second_->ShowVScrollBar(show, relayout);
    return;
  }
  if (show) {
    if (vBar_ == nullptr) vBar_ = new (std::nothrow) VScrollBar(this, false, 0);
    if (wantsVArea_ && vArea_ == nullptr && vBar_ != nullptr) {
      vArea_ = new (std::nothrow) VSplitArea(this, true);
    }
  } else {
    CloseAndDelete(vBar_);
    vBar_ = nullptr;
    CloseAndDelete(vArea_);
    vArea_ = nullptr;
  }
  wantsV_ = show;
  if (relayout) Layout(1);
}

void VViewSplitter::ShowHSplitArea(bool show, bool relayout) {
  if (IsSplit()) {
    first_->ShowHSplitArea(show, relayout);
    second_->ShowHSplitArea(show, relayout);
    return;
  }
  if ((wantsHArea_ != 0) != show) {
    wantsHArea_ = show;
    if (show && hBar_ != nullptr) {
      if (hArea_ == nullptr) hArea_ = new (std::nothrow) VSplitArea(this, false);
    } else {
      CloseAndDelete(hArea_);
      hArea_ = nullptr;
    }
  }
  if (relayout) Layout(1);
}

void VViewSplitter::ShowVSplitArea(bool show, bool relayout) {
  if (IsSplit()) {
    first_->ShowVSplitArea(show, relayout);
    second_->ShowVSplitArea(show, relayout);
    return;
  }
  if ((wantsVArea_ != 0) != show) {
    wantsVArea_ = show;
    if (show && vBar_ != nullptr) {
      if (vArea_ == nullptr) vArea_ = new (std::nothrow) VSplitArea(this, true);
    } else {
      CloseAndDelete(vArea_);
      vArea_ = nullptr;
    }
  }
  if (relayout) Layout(1);
}

void VViewSplitter::SetAttached(SplitterAttachment place, VFrame* frame, bool relayout) {
  if (IsSplit() || place < 0 || place >= kAttachCount) return;
  VFrame* previous = attached_[place];
  if (previous != nullptr && previous != frame) CloseAndDelete(previous);
  attached_[place] = frame;
  if (frame != nullptr && frame->GetParent() != this) frame->SetParent(this);
  if (relayout) Layout(1);
}

void VViewSplitter::ShowAttached(SplitterAttachment place, bool show, bool relayout) {
  if (place < 0 || place >= kAttachCount) return;
  if (VFrame* frame = attached_[place]) {
    frame->SetVisible(show);
    frame->SetDisplayed(show);
  }
  if (relayout) Layout(1);
}

VFrame* VViewSplitter::DetachAttached(SplitterAttachment place) {
  if (place < 0 || place >= kAttachCount) return nullptr;
  VFrame* frame = attached_[place];
  attached_[place] = nullptr;
  return frame;
}

bool VViewSplitter::IsAttachedShown(SplitterAttachment place) const {
  VFrame* frame = attached_[place];
  return frame != nullptr && frame->IsDisplayed();
}

void VViewSplitter::SetMinimumPaneSizes(int32_t width, int32_t height) {
  minWidth_ = width;
  minHeight_ = height;
}

VScrolledView* VViewSplitter::GetScrolledView(bool ask) {
  if (ask) {
    VScrolledView* answer = nullptr;
    Notify(this, kNotifyWhichViewHasFocus, reinterpret_cast<intptr_t>(&answer));
    return answer;
  }
  if (view_ != nullptr) return view_;
  return first_ != nullptr ? first_->GetScrolledView(false) : nullptr;
}

// --- Scrolling ---------------------------------------------------------------------------

void VViewSplitter::ScrollBy(int32_t dx, int32_t dy) {
  if (view_ != nullptr) view_->MoveBy(dx, dy);
  const auto move = [](VFrame* band, int32_t x, int32_t y) {
    if (band != nullptr && band->HasScrollOffset()) static_cast<VScrolledView*>(band)->MoveBy(x, y);
  };
  if (dx != 0) {
    move(attached_[kAttachTopBand], dx, 0);
    move(attached_[kAttachBottomBand], dx, 0);
  }
  if (dy != 0) {
    move(attached_[kAttachLeftBand], 0, dy);
    move(attached_[kAttachRightBand], 0, dy);
  }
}

void VViewSplitter::ScrollWithPainter(VPainter* painter, int32_t dx, int32_t dy) {
  if ((dx == 0 && dy == 0) || view_ == nullptr) return;
  const int16_t table = painter->GetColorTableIndex();
  // Scrolled views scroll and draw with the painter's origin at their own
  // left-top (ScrollAndDraw adds their positions).
  painter->MoveOrigin(view_->GetLeft(), view_->GetTop());
  view_->ScrollAndDraw(painter, dx, dy);
  painter->RestoreOrigin();
  const auto scrollBand = [&](VFrame* frame, bool horizontal) {
    if (frame == nullptr || !frame->HasScrollOffset()) return;
    auto* band = static_cast<VScrolledView*>(frame);
    const int32_t amount = horizontal ? dx : dy;
    if (!band->IsVisible()) {
      band->MoveBy(horizontal ? dx : 0, horizontal ? 0 : dy);
      return;
    }
    if (amount == 0) {
      band->SetRedrawAfterScroll(false);
      return;
    }
    painter->SetColorTable(table);
    painter->MoveOrigin(band->GetLeft(), band->GetTop());
    band->ScrollAndDraw(painter, horizontal ? dx : 0, horizontal ? 0 : dy);
    painter->RestoreOrigin();
  };
  scrollBand(attached_[kAttachTopBand], true);
  scrollBand(attached_[kAttachBottomBand], true);
  scrollBand(attached_[kAttachLeftBand], false);
  scrollBand(attached_[kAttachRightBand], false);
}

// --- Layout --------------------------------------------------------------------------------

void VViewSplitter::Layout(int16_t redraw) {
  if (IsSplit()) {
    LayoutSplit(redraw);
  } else {
    LayoutLeaf(redraw);
  }
}

void VViewSplitter::LayoutLeaf(int16_t redraw) {
  if (view_ == nullptr) return;
  const int32_t W = GetWidth(), H = GetHeight();
  const auto shown = [&](SplitterAttachment place) {
    VFrame* frame = attached_[place];
    return frame != nullptr && frame->IsDisplayed() ? frame : nullptr;
  };
  VFrame* top = shown(kAttachTopBand);
  VFrame* left = shown(kAttachLeftBand);
  VFrame* right = shown(kAttachRightBand);
  VFrame* bottom = shown(kAttachBottomBand);
  const int32_t T = top != nullptr ? top->GetHeight() : 0;
  const int32_t L = left != nullptr ? left->GetWidth() : 0;
  const int32_t R = right != nullptr ? right->GetWidth() : 0;
  const int32_t B = bottom != nullptr ? bottom->GetHeight() : 0;
  const int32_t bar = GetVScrollBarWidth();
  const int32_t hb = hBar_ != nullptr ? bar : 0;
  const int32_t vb = vBar_ != nullptr ? bar : 0;
  // 2. The grow box.
  const bool grow = ReachesGrowBox(this);
  growCorner_ = grow;
  int32_t S = 0;
  if (hb != vb && grow) {
    VLookHandler* look = GetColorTable();
    S = look != nullptr ? look->GetMetric(kMetricVScrollWidth) : bar;
  }
  // 3. The scrolled area.
  const int32_t h = std::max(0, H - hb - B - T);
  const int32_t w = std::max(0, W - vb - R - L);
  Place(view_, L, T, w, h);
  if (view_->FitsWidth()) {
    view_->SetHorizontalExtent(w, 0);
    view_->SetHorizontalPosition(0, 0);
  } else if (view_->GetScrollOffset().h < 0) {
    view_->SetHorizontalPosition(0, 0);
  }
  if (view_->FitsHeight()) {
    view_->SetVerticalExtent(h, 0);
    view_->SetVerticalPosition(0, 0);
  } else if (view_->GetScrollOffset().v < 0) {
    view_->SetVerticalPosition(0, 0);
  }
  // 4. The boxes.
  VFrame* vBox = shown(kAttachVBarBox);
  VFrame* hBox = shown(kAttachHBarBox);
  VFrame* cornerBox = attached_[kAttachBarCornerBox];
  const int32_t tv = vBox != nullptr ? vBox->GetHeight() : 0;
  const int32_t lh = hBox != nullptr ? hBox->GetWidth() : 0;
  if (attached_[kAttachVBarBox] != nullptr) {
    if (vBar_ != nullptr) {
      Place(attached_[kAttachVBarBox], W - vb, 0, vb, tv);
    } else {
      HideFrame(attached_[kAttachVBarBox]);
    }
  }
  if (attached_[kAttachHBarBox] != nullptr) {
    if (hBar_ != nullptr) {
      Place(attached_[kAttachHBarBox], 0, H - hb, lh, hb);
    } else {
      HideFrame(attached_[kAttachHBarBox]);
    }
  }
  if (cornerBox != nullptr) {
    if (hBar_ != nullptr && vBar_ != nullptr) {
      Place(cornerBox, W - vb, H - hb, vb, hb);
    } else {
      HideFrame(cornerBox);
    }
  }
  // 5. The vertical bar and its split area.
  int32_t position = 0, largest = 0, page = 0;
  if (vBar_ != nullptr) {
    view_->GetVerticalScrollInfo(&position, &largest, &page);
    int32_t a = 0;
    if (vArea_ != nullptr) {
      if (minHeight_ == -1 || minHeight_ < H / 2) {
        vArea_->SetVisible(true);
        Place(vArea_, W - vb, tv, vb, kSplitBarThickness);
        a = kSplitBarThickness;
      } else {
        vArea_->SetVisible(false);
        HideFrame(vArea_);
      }
    }
    Place(vBar_, W - vb, tv + a, vb, H - a - tv - hb - S + (hBar_ != nullptr ? 1 : 0));
    vBar_->SetActive(largest != 0, redraw);
    vBar_->SetPageSize(page, redraw);
    vBar_->SetMaximum(largest, redraw);
    vBar_->SetValue(position, redraw);
    vBar_->SetSteps(view_->GetVerticalLineStep(false), view_->GetVerticalPageStep(false));
  }
  // 6. The horizontal bar and its split area.
  if (hBar_ != nullptr) {
    view_->GetHorizontalScrollInfo(&position, &largest, &page);
    int32_t a = 0;
    if (hArea_ != nullptr) {
      if (minWidth_ == -1 || minWidth_ < W / 2) {
        hArea_->SetVisible(true);
        Place(hArea_, lh, H - hb, kSplitBarThickness, hb);
        a = kSplitBarThickness;
      } else {
        hArea_->SetVisible(false);
        HideFrame(hArea_);
      }
    }
    Place(hBar_, lh + a, H - hb, W - a - lh - vb - S + (vBar_ != nullptr ? 1 : 0), hb);
    hBar_->SetActive(largest != 0, redraw);
    hBar_->SetPageSize(page, redraw);
    hBar_->SetMaximum(largest, redraw);
    hBar_->SetValue(position, redraw);
    hBar_->SetSteps(view_->GetHorizontalLineStep(false), view_->GetHorizontalPageStep(false));
  }
  // 7. The corners, by their rules.
  struct CornerSize {
    int32_t width = 0, height = 0;
  };
  CornerSize corners[4];
  const SplitterAttachment cornerPlace[4] = {kAttachTopLeftCorner, kAttachTopRightCorner,
                                             kAttachBottomLeftCorner, kAttachBottomRightCorner};
  const int32_t cornerX[4] = {T, T, B, B};
  const int32_t cornerY[4] = {L, R, L, R};
  for (int i = 0; i < 4; ++i) {
    VFrame* corner = attached_[cornerPlace[i]];
    if (corner == nullptr) continue;
    const int32_t X = cornerX[i], Y = cornerY[i];
    bool show = false;
    int32_t cw = 0, ch = 0;
    if (corner->IsDisplayed()) {
      switch (cornerRules_[i]) {
        case 0:
          show = X != 0;
          cw = Y != 0 ? Y : X;
          ch = X;
          break;
        case 1:
          show = Y != 0;
          cw = Y;
          ch = X != 0 ? X : Y;
          break;
        case 2:
          show = X != 0 && Y == 0;
          cw = ch = X;
          break;
        case 3:
          show = Y != 0 && X == 0;
          cw = ch = Y;
          break;
        case 4:
          show = X != 0 || Y != 0;
          cw = X != 0 ? (Y != 0 ? Y : X) : Y;
          ch = X != 0 ? X : Y;
          break;
        default:
          show = X != 0 && Y != 0;
          cw = Y;
          ch = X;
          break;
      }
    }
    if (!show || cw == 0 || ch == 0) {
      HideFrame(corner);
      continue;
    }
    corners[i] = {cw, ch};
    const int32_t x = (i == kCornerTopLeft || i == kCornerBottomLeft) ? 0 : W - vb - cw;
    const int32_t y = (i == kCornerTopLeft || i == kCornerTopRight) ? 0 : H - hb - ch;
    Place(corner, x, y, cw, ch);
  }
  // 8. The bands; those that scroll follow the view in their direction.
  const auto follow = [&](VFrame* band, bool horizontal) {
    if (!band->HasScrollOffset()) return;
    auto* scrolled = static_cast<VScrolledView*>(band);
    const VPoint at = view_->GetScrollOffset();
    if (horizontal) {
      scrolled->SetHorizontalExtent(view_->GetHorizontalExtent(), 0);
      scrolled->SetHorizontalPosition(at.h, 0);
    } else {
      scrolled->SetVerticalExtent(view_->GetVerticalExtent(), 0);
      scrolled->SetVerticalPosition(at.v, 0);
    }
  };
  if (top != nullptr) {
    const int32_t x = L != 0 ? L : corners[kCornerTopLeft].width;
    const int32_t r = R != 0 ? R : corners[kCornerTopRight].width;
    Place(top, x, 0, W - x - vb - r, T);
    follow(top, true);
  }
  if (left != nullptr) {
    const int32_t y = T != 0 ? T : corners[kCornerTopLeft].height;
    const int32_t b = B != 0 ? B : corners[kCornerBottomLeft].height;
    Place(left, 0, y, L, H - y - hb - b);
    follow(left, false);
  }
  if (bottom != nullptr) {
    const int32_t x = L != 0 ? L : corners[kCornerBottomLeft].width;
    const int32_t r = R != 0 ? R : corners[kCornerBottomRight].width;
    Place(bottom, x, T + h, W - x - vb - r, B);
    follow(bottom, true);
  }
  if (right != nullptr) {
    const int32_t y = T != 0 ? T : corners[kCornerTopRight].height;
    const int32_t b = B != 0 ? B : corners[kCornerBottomRight].height;
    Place(right, W - vb - R, y, R, H - y - hb - b);
    follow(right, false);
  }
  if (IsVisible()) Invalidate(redraw);
}

void VViewSplitter::LayoutSplit(int16_t redraw) {
  const int32_t W = GetWidth(), H = GetHeight();
  first_->SetPosition(0, 0, 0);
  if (splitHorizontal_) {
    const int32_t b = first_->GetHeight();
    const int32_t f = b + kSplitBarThickness + second_->GetHeight();
    const int32_t first = f != 0 ? b + int32_t(int64_t(H - f) * b / f) : 0;
    first_->SetSize(W, first, 0);
    Place(splitBar_, 0, first, W, kSplitBarThickness);
    const int32_t below = first + kSplitBarThickness;
    Place(second_, 0, below, W, H - below);
  } else {
    const int32_t b = first_->GetWidth();
    const int32_t f = b + kSplitBarThickness + second_->GetWidth();
    const int32_t first = f != 0 ? b + int32_t(int64_t(W - f) * b / f) : 0;
    first_->SetSize(first, H, 0);
    Place(splitBar_, first, 0, kSplitBarThickness, H);
    const int32_t beside = first + kSplitBarThickness;
    Place(second_, beside, 0, W - beside, H);
  }
  if (IsVisible()) Invalidate(redraw);
}

void VViewSplitter::ComputeWindowPosition(bool scrolled) {
  VViewScroller::ComputeWindowPosition(scrolled);
  Layout(1);
}

// --- Splitting -----------------------------------------------------------------------------

bool VViewSplitter::Split(bool horizontal, int32_t p) {
  if (IsSplit() || view_ == nullptr || p < 0) return false;
  const int32_t W = GetWidth(), H = GetHeight();
  const int32_t minimum = horizontal ? minHeight_ : minWidth_;
  const int32_t length = horizontal ? H : W;
  if (minimum != -1 && (length - kSplitBarThickness) / 2 < minimum) return false;
  VFrame* focused = GetFocusedFrame();
  CreateChildren();
  if (first_ != nullptr && second_ != nullptr) {
    splitBar_ = new (std::nothrow) VSplitBar(this, horizontal);
  }
  // Out of memory part way: the content goes back and the view stays a leaf.
  if (splitBar_ == nullptr || (first_->view_ != nullptr && second_->view_ == nullptr)) {
    UndoCreateChildren();
    return false;
  }
  first_->parentSplitter_ = this;
  second_->parentSplitter_ = this;
  splitHorizontal_ = horizontal;
  if (minimum != -1) {
    if (p < minimum) p = minimum;
    if (length - p - kSplitBarThickness < minimum) p = length - minimum - kSplitBarThickness;
  }
  const int32_t rest = length - p - kSplitBarThickness;
  if (horizontal) {
    Place(splitBar_, 0, p, W, kSplitBarThickness);
    Place(first_, 0, 0, W, p);
    Place(second_, 0, p + kSplitBarThickness, W, rest);
    second_->VViewScroller::ScrollBy(0, p, int16_t(1));
  } else {
    Place(splitBar_, p, 0, kSplitBarThickness, H);
    Place(first_, 0, 0, p, H);
    Place(second_, p + kSplitBarThickness, 0, rest, H);
    second_->VViewScroller::ScrollBy(p, 0, int16_t(1));
  }
  const bool active = IsParentActive();
  first_->SetActiveState(active);
  second_->SetActiveState(active);
  if (focused != nullptr && GetFocusedFrame() != focused) focused->FocusGained();
  return true;
}

void VViewSplitter::HandContentTo(VViewSplitter* other) {
  for (int i = 0; i < kAttachCount; ++i) {
    other->attached_[i] = attached_[i];
    attached_[i] = nullptr;
  }
  other->view_ = view_;
  other->hBar_ = hBar_;
  other->vBar_ = vBar_;
  other->hArea_ = hArea_;
  other->vArea_ = vArea_;
  other->wantsH_ = wantsH_;
  other->wantsV_ = wantsV_;
  view_ = nullptr;
  hBar_ = vBar_ = nullptr;
  hArea_ = vArea_ = nullptr;
}

void VViewSplitter::CreateChildren() {
  auto* first = new (std::nothrow) VViewSplitter(this, false, false, false, false);
  if (first == nullptr) return;
  RemoveChild(first);
  for (VFrame* child : std::vector<VFrame*>(children_)) child->SetParentQuietly(first);
  AddChild(first);
  HandContentTo(first);
  first->wantsHArea_ = wantsHArea_;
  first->wantsVArea_ = wantsVArea_;
  first->minWidth_ = minWidth_;
  first->minHeight_ = minHeight_;
  for (int i = 0; i < 4; ++i) first->cornerRules_[i] = cornerRules_[i];
  first->regionDrawing_ = regionDrawing_;
  first_ = first;
  VComputingPainter measuring;
  second_ = static_cast<VViewSplitter*>(first->Clone(this, &measuring));
}

void VViewSplitter::UndoCreateChildren() {
  CloseAndDelete(splitBar_);
  splitBar_ = nullptr;
  CloseAndDelete(second_);
  second_ = nullptr;
  VViewSplitter* first = first_;
  first_ = nullptr;
  if (first == nullptr) return;
  for (VFrame* child : std::vector<VFrame*>(first->children_)) child->SetParentQuietly(this);
  first->HandContentTo(this);
  CloseAndDelete(first);
  Layout(0);
}

void VViewSplitter::Unsplit(bool removeFirst) {
  if (!IsSplit()) return;
  CloseAndDelete(splitBar_);
  splitBar_ = nullptr;
  VViewSplitter* removed = removeFirst ? first_ : second_;
  VViewSplitter* kept = removeFirst ? second_ : first_;
  VFrame* focusedBefore = GetFocusedFrame();
  VViewSplitter* deepest = kept;
  while (deepest->first_ != nullptr) deepest = deepest->first_;
  if (deepest->view_ != nullptr) {
    if (IsInside(GetDefaultFocus(), removed)) deepest->view_->MakeDefaultFocus();
    if (IsInside(GetFocusedFrame(), removed)) deepest->view_->FocusGained();
  }
  first_ = second_ = nullptr;
  CloseAndDelete(removed);
  for (VFrame* child : std::vector<VFrame*>(kept->Children())) child->SetParentQuietly(this);
  splitHorizontal_ = kept->splitHorizontal_;
  splitBar_ = kept->splitBar_;
  first_ = kept->first_;
  second_ = kept->second_;
  if (first_ != nullptr) first_->parentSplitter_ = this;
  if (second_ != nullptr) second_->parentSplitter_ = this;
  wantsHArea_ = kept->wantsHArea_;
  wantsVArea_ = kept->wantsVArea_;
  kept->HandContentTo(this);
  kept->splitBar_ = nullptr;
  kept->first_ = kept->second_ = nullptr;
  CloseAndDelete(kept);
  if (focusedBefore != nullptr && GetFocusedFrame() != focusedBefore &&
      !IsInside(focusedBefore, removed)) {
    focusedBefore->FocusGained();
  }
  Layout(1);
  Invalidate(2);
}

void VViewSplitter::MoveSplitBar(int32_t d) {
  if (!IsSplit()) return;
  const int32_t W = GetWidth(), H = GetHeight();
  if (splitHorizontal_) {
    const int32_t m = minHeight_;
    const int32_t firstHeight = first_->GetHeight(), secondHeight = second_->GetHeight();
    if (m != -1) {
      if (d < 0 && firstHeight + d < m) d = m - firstHeight;
      if (d > 0 && secondHeight - d < m) d = secondHeight - m;
    }
    const int32_t height = firstHeight + d;
    first_->SetSize(W, height, 0);
    Place(splitBar_, 0, height, W, kSplitBarThickness);
    const int32_t below = height + kSplitBarThickness;
    Place(second_, 0, below, W, H - below);
  } else {
    const int32_t m = minWidth_;
    const int32_t firstWidth = first_->GetWidth(), secondWidth = second_->GetWidth();
    if (m != -1) {
      if (d < 0 && firstWidth + d < m) d = m - firstWidth;
      if (d > 0 && secondWidth - d < m) d = secondWidth - m;
    }
    const int32_t width = firstWidth + d;
    first_->SetSize(width, H, 0);
    Place(splitBar_, width, 0, kSplitBarThickness, H);
    const int32_t beside = width + kSplitBarThickness;
    Place(second_, beside, 0, W - beside, H);
  }
  Invalidate(2);
}

namespace {

// Whether a leaf under splitter (the one nearest its far edge) shows a bar.
bool FarLeafShowsBar(VViewSplitter* splitter, bool horizontal) {
  while (splitter != nullptr && splitter->IsSplit()) splitter = splitter->GetSecondChild();
  if (splitter == nullptr) return false;
  VScrollBar* bar = horizontal ? splitter->GetHorizontalBar() : splitter->GetVerticalBar();
  return bar != nullptr && bar->IsVisible();
}

}  // namespace

// The bars of a split view belong to its children: the bottom (right) part's
// bar is the one beside the far edge.
void VViewSplitter::GetSplitLimits(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
  VViewSplitter* far = IsSplit() ? second_ : this;
  *left = 16;
  *top = 16;
  *right = 16 + (FarLeafShowsBar(far, false) ? 16 : 0);
  *bottom = 16 + (FarLeafShowsBar(far, true) ? 16 : 0);
}

void VViewSplitter::DragSplitBar(VClic& click) {
  if (!IsSplit()) return;
  const int32_t W = GetWidth(), H = GetHeight();
  click.Set(splitBar_->GetLeft(), splitBar_->GetTop());
  int32_t minLeft = 0, minTop = 0, minRight = 0, minBottom = 0;
  GetSplitLimits(&minLeft, &minTop, &minRight, &minBottom);
  if (splitHorizontal_) {
    const int32_t barTop = splitBar_->GetTop();
    const int32_t d = VSplitDragger::RunDrag(this, click, barTop, 0, H - kSplitBarThickness, true);
    if (barTop + d < minTop || (H - splitBar_->GetHeight() - barTop) - d < minBottom) {
      Unsplit(d < 0);
    } else {
      MoveSplitBar(d);
    }
  } else {
    const int32_t barLeft = splitBar_->GetLeft();
    const int32_t d =
        VSplitDragger::RunDrag(this, click, barLeft, 0, W - kSplitBarThickness, false);
    if (barLeft + d < minLeft || (W - barLeft) - d < minRight) {
      Unsplit(d < 0);
    } else {
      MoveSplitBar(d);
    }
  }
}

void VViewSplitter::DragSplitArea(VSplitArea* area, VClic& click) {
  if (area == nullptr || view_ == nullptr) return;
  click.Set(area->GetLeft(), area->GetTop());
  const bool horizontal = area->IsHorizontal();
  const int32_t start = horizontal ? area->GetTop() : area->GetLeft();
  const int32_t maximum = horizontal ? view_->GetTop() + view_->GetHeight() - kSplitBarThickness
                                     : view_->GetLeft() + view_->GetWidth() - kSplitBarThickness;
  const int32_t d = VSplitDragger::RunDrag(this, click, start, 0, maximum, horizontal);
  if (std::abs(d) > kSplitBarThickness) Split(horizontal, d);
}

// --- Notifications, cloning -------------------------------------------------------------

bool VViewSplitter::Notify(VFrame* sender, int32_t code, intptr_t data) {
  if (parent_ == nullptr) return false;
  switch (code) {
    case kNotifyRelayout:
      if (parentSplitter_ != nullptr && sender != parentSplitter_) {
        return parentSplitter_->Notify(sender, code, data);
      }
      if (view_ != nullptr) Layout(1);
      if (IsSplit()) {
        first_->Notify(this, code, data);
        second_->Notify(this, code, data);
      }
      return true;
    case kNotifySplitAreaClicked:
      DragSplitArea(dynamic_cast<VSplitArea*>(sender), *reinterpret_cast<VClic*>(data));
      return true;
    case kNotifySplitBarClicked: DragSplitBar(*reinterpret_cast<VClic*>(data)); return true;
    case kNotifySplitBarMultiClick: Unsplit(true); return true;
    case kNotifyWhichViewHasFocus: {
      if (parentSplitter_ != nullptr && sender != parentSplitter_) {
        return parentSplitter_->Notify(sender, code, data);
      }
      auto* answer = reinterpret_cast<VScrolledView**>(data);
      if (view_ != nullptr) {
        *answer = view_->HasFocus() ? view_ : nullptr;
      } else if (IsSplit()) {
        first_->Notify(this, code, data);
        if (*answer == nullptr) second_->Notify(this, code, data);
      }
      return true;
    }
    default: return VViewScroller::Notify(sender, code, data);
  }
}

VFrame* VViewSplitter::Clone(VView* parent, VPainter* painter) {
  auto* copy = new (std::nothrow)
      VViewSplitter(parent, vBar_ != nullptr, hBar_ != nullptr, wantsVArea_ != 0, wantsHArea_ != 0);
  if (copy != nullptr) copy->CopyFrom(*this, painter);
  return copy;
}

void VViewSplitter::CopyFrom(const VFrame& source, VPainter* painter) {
  VViewScroller::CopyFrom(source, painter);
  const auto* other = dynamic_cast<const VViewSplitter*>(&source);
  if (other == nullptr) return;
  for (int i = 0; i < kAttachCount; ++i) {
    if (other->attached_[i] == nullptr) continue;
    SetAttached(SplitterAttachment(i), other->attached_[i]->Clone(this, painter), false);
  }
  if (other->view_ != nullptr) {
    VFrame* view = other->view_->Clone(this, painter);
    auto* scrolled = dynamic_cast<VScrolledView*>(view);
    if (scrolled != nullptr) {
      SetScrolledView(scrolled, false);
    } else if (view != nullptr) {
      CloseAndDelete(view);
    }
  }
  regionDrawing_ = other->regionDrawing_;
  minWidth_ = other->minWidth_;
  minHeight_ = other->minHeight_;
  ShowHSplitArea(other->wantsHArea_ != 0, false);
  ShowVSplitArea(other->wantsVArea_ != 0, false);
  for (int i = 0; i < 4; ++i) cornerRules_[i] = other->cornerRules_[i];
}

// --- Panes of a pane splitter ---------------------------------------------------------------

VSplittedPane::VSplittedPane(VPaneSplitter* splitter)
    : VViewSplitter(splitter, false, false, false, false) {}

VPaneSplitter* VSplittedPane::GetSplitter() const { return dynamic_cast<VPaneSplitter*>(parent_); }

bool VSplittedPane::IsCurrent() const {
  VPaneSplitter* splitter = GetSplitter();
  return splitter != nullptr && splitter->IsCurrentPane(this);
}

void VSplittedPane::ShowHScrollBar(bool show, bool relayout) {
  VViewSplitter::ShowHScrollBar(show, relayout);
  if (hBar_ != nullptr) hBar_->SetDisabled(hDisabled_ != 0);
}

void VSplittedPane::ShowVScrollBar(bool show, bool relayout) {
  VViewSplitter::ShowVScrollBar(show, relayout);
  if (vBar_ != nullptr) vBar_->SetDisabled(vDisabled_ != 0);
}

bool VSplittedPane::Notify(VFrame* sender, int32_t code, intptr_t data) {
  if (parent_ == nullptr) return false;
  switch (code) {
    case kNotifyScrollH:
    case kNotifyScrollV:
    case kNotifyScrollDrag:
    case kNotifyScrollBegin:
    case kNotifyScrollEnd: return parent_->Notify(this, code, data);
    case kNotifyRelayout:
      if (sender == parent_) {
        if (view_ != nullptr) Layout(1);
        return true;
      }
      return parent_->Notify(sender, code, data);
    case kNotifySplitAreaClicked: return parent_->Notify(sender, code, data);
    default: return VViewSplitter::Notify(sender, code, data);
  }
}

VFrame* VSplittedPane::Clone(VView* parent, VPainter* painter) {
  auto* splitter = dynamic_cast<VPaneSplitter*>(parent);
  if (splitter == nullptr) return nullptr;
  auto* copy = new (std::nothrow) VSplittedPane(splitter);
  if (copy == nullptr) return nullptr;
  splitter->AddPane(copy);
  copy->CopyFrom(*this, painter);
  return copy;
}

void VSplittedPane::CopyFrom(const VFrame& source, VPainter* painter) {
  VViewSplitter::CopyFrom(source, painter);
  const auto* other = dynamic_cast<const VSplittedPane*>(&source);
  if (other == nullptr) return;
  column_ = other->column_;
  row_ = other->row_;
  hDisabled_ = other->hDisabled_;
  vDisabled_ = other->vDisabled_;
}
