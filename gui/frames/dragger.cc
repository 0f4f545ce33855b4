#include "gui/frames/dragger.h"

#include <new>

#include "gui/frames/vwindow.h"
#include "gui/scroll/scrolled_view.h"
#include "kernel/system/framework_neighbours.h"
#include "platform/tbx_input.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_screen.h"
#include "platform/tbx_toolbox_windows.h"

VFrame* VDropFrameLocator::FindFrame(TbxWindow native, const VPoint& point) {
  VWindow* window = FindWindowByHWND(native);
  return window != nullptr ? window->FindFrameAt(point) : nullptr;
}

VFrame* VDropFrameLocator::FindDropTarget(VDragger*, TbxWindow, const VPoint&) { return nullptr; }

VDragger::VDragger(VFrame* source, const VClic& click)
    : startClick_(click), source_(source), grabX_(click.h), grabY_(click.v) {
  const int32_t current = gCursor != nullptr ? gCursor->GetCursorId() : 0;
  dragCursor_ = afterCursor_ = current;
}

VDragger::~VDragger() {
  delete locator_;
  delete feedback_;
}

void VDragger::SetDropLocator(VDropFrameLocator* locator) {
  if (locator == locator_) return;
  delete locator_;
  locator_ = locator;
}

void VDragger::SetFeedbackRegion(VObject* feedback) {
  if (feedback == feedback_) return;
  delete feedback_;
  feedback_ = feedback;
}

void VDragger::SetTarget(VScrolledView* scrollTarget, bool noHorizontal, bool noVertical) {
  scrollTarget_ = scrollTarget;
  noHorizontal_ = noHorizontal;
  noVertical_ = noVertical;
}

void VDragger::SetOptions(bool control, bool alt, bool shift) {
  reactControl_ = control;
  reactAlt_ = alt;
  reactShift_ = shift;
}

void VDragger::SetDragCursor(int32_t id) {
  dragCursor_ = id;
  if (dragging_ && gCursor != nullptr) gCursor->Set(id);
}

VFrame* VDragger::GetLastPosition(VPoint* point) const {
  point->Set(inTargetX_, inTargetY_);
  return target_;
}

VPoint VDragger::GetSourcePosition(int16_t kind) const {
  if (kind == 2) return VPoint{startX_, startY_};
  return VPoint{startX_ - sourceX_, startY_ - sourceY_};
}

VPoint VDragger::GetMousePosition(int16_t kind) const {
  if (kind == 2) return VPoint{mouseX_, mouseY_};
  return VPoint{mouseX_ - sourceX_, mouseY_ - sourceY_};
}

int32_t VDragger::ScrollTarget(int32_t dx, int32_t dy) {
  if (scrollTarget_ == nullptr) return 0;
  if (showFeedback_) HideFeedback(true);
  const intptr_t packed = intptr_t(uint32_t(dx) << 16 | uint32_t(dy & 0xFFFF));
  scrollTarget_->Notify(scrollTarget_, kNotifyScrollDrag, packed);
  if (showFeedback_) HideFeedback(false);
  return 1;
}

VFrame* VDragger::FindTarget(TbxWindow native, const VPoint& point) {
  return locator_ != nullptr ? locator_->FindFrame(native, point) : nullptr;
}

uint16_t VDragger::ReactKeys() const {
  const uint16_t modifiers = TbxInputModifiers();
  uint16_t keys = 0;
  if (reactControl_) keys |= modifiers & kTbxCmdKey;
  if (reactAlt_) keys |= modifiers & kTbxOptionKey;
  if (reactShift_) keys |= modifiers & kTbxShiftKey;
  return keys;
}

void VDragger::FindTargetAtMouse() {
  target_ = nullptr;
  inTargetX_ = inTargetY_ = -32000;
  TbxWindow window = 0;
  TbxWindowFind(TbxPoint{int16_t(mouseY_), int16_t(mouseX_)}, &window);
  if (window == 0 || !TbxWindowIsToolbox(window)) return;
  TbxPoint local{int16_t(mouseY_), int16_t(mouseX_)};
  const TbxPort saved = TbxPortGet();
  TbxPortSet(TbxWindowGetPort(window));
  TbxPointGlobalToLocal(&local);
  TbxPortSet(saved);
  target_ = FindTarget(TbxWindowGetNative(window), VPoint{local.h, local.v});
  if (target_ == nullptr) return;
  const VPoint at = target_->GetGlobalPosition();
  inTargetX_ = mouseX_ - at.h;
  inTargetY_ = mouseY_ - at.v;
}

void VDragger::Run() {
  if (locator_ == nullptr) locator_ = new VDropFrameLocator;
  dragging_ = 1;
  // The feedback draws on the screen's own layer, as on the desktop.
  const TbxPort saved = TbxPortGet();
  const TbxPort screen = TbxScreenFeedbackOpen();
  if (screen != 0) feedbackPainter_ = new (std::nothrow) VScreenPainter(screen);
  const VPoint origin = source_->GetGlobalPosition();
  sourceX_ = origin.h;
  sourceY_ = origin.v;
  startX_ = mouseX_ = origin.h + grabX_;
  startY_ = mouseY_ = origin.v + grabY_;
  FindTargetAtMouse();
  if (feedbackPainter_ != nullptr) feedbackPainter_->MoveOrigin(origin.h, origin.v);
  if (gCursor != nullptr) gCursor->Set(dragCursor_);
  DragDropInfo info;
  BeginDrag(&info);
  HideFeedback(false);
  uint16_t keys = ReactKeys();
  // TbxMouseButtonHeld sleeps a tick while the button is down, and reads it
  // up once the input has run out.
  while (TbxMouseButtonHeld()) {
    TbxPoint now{};
    TbxMouseGetGlobal(&now);
    if (now.h != mouseX_ || now.v != mouseY_) {
      MoveStep(VPoint{now.h, now.v}, &info);
      continue;
    }
    const uint16_t pressed = ReactKeys();
    if (pressed != keys) {
      keys = pressed;
      MoveStep(VPoint{now.h, now.v}, &info);
    }
  }
  HideFeedback(true);
  EndDrag(target_, &info);
  delete feedbackPainter_;
  feedbackPainter_ = nullptr;
  TbxScreenFeedbackClose();
  TbxPortSet(saved);
  if (target_ != nullptr) {
    VClic inside(inTargetX_, inTargetY_, 0, 1);
    target_->TrackMouse(inside, true);
  } else if (gCursor != nullptr) {
    gCursor->Set(afterCursor_);
  }
  dragging_ = 0;
}

int32_t VDragger::AutoScroll(int32_t mouse, int32_t low, int32_t size, bool horizontal) {
  const auto step = [&](bool page, bool backward) {
    if (horizontal) {
      return page ? scrollTarget_->GetHorizontalPageStep(backward)
                  : scrollTarget_->GetHorizontalLineStep(backward);
    }
    return page ? scrollTarget_->GetVerticalPageStep(backward)
                : scrollTarget_->GetVerticalLineStep(backward);
  };
  int32_t amount = 0;
  if (mouse < low) {
    amount = -step(low - mouse > kDragPageDistance, true);
  } else if (mouse >= low + size) {
    amount = step(mouse - (low + size - 1) > kDragPageDistance, false);
  }
  const VPoint scroll = scrollTarget_->GetScrollOffset();
  const int32_t position = horizontal ? scroll.h : scroll.v;
  const int32_t extent =
      horizontal ? scrollTarget_->GetHorizontalExtent() : scrollTarget_->GetVerticalExtent();
  if (amount < 0 && position == 0) return 0;
  if (amount > 0 && position + size >= extent) return 0;
  return amount;
}

void VDragger::MoveStep(const VPoint& screen, DragDropInfo* info) {
  const int32_t oldX = mouseX_, oldY = mouseY_;
  mouseX_ = screen.h;
  mouseY_ = screen.v;
  if (scrollTarget_ != nullptr) {
    const VPoint at = scrollTarget_->GetGlobalPosition();
    const int32_t dx =
        noHorizontal_ ? 0 : AutoScroll(mouseX_, at.h, scrollTarget_->GetWidth(), true);
    const int32_t dy =
        noVertical_ ? 0 : AutoScroll(mouseY_, at.v, scrollTarget_->GetHeight(), false);
    if (dx != 0 || dy != 0) ScrollTarget(dx, dy);
  }
  VFrame* oldTarget = target_;
  FindTargetAtMouse();
  TrackDrag(oldTarget, target_, mouseX_ - oldX, mouseY_ - oldY, info);
}
