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
    : start_click_(click), source_(source), grab_x_(click.h), grab_y_(click.v) {
  const int32_t current = gCursor != nullptr ? gCursor->GetCursorId() : 0;
  drag_cursor_ = after_cursor_ = current;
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
  scroll_target_ = scrollTarget;
  no_horizontal_ = noHorizontal;
  no_vertical_ = noVertical;
}

void VDragger::SetOptions(bool control, bool alt, bool shift) {
  react_control_ = control;
  react_alt_ = alt;
  react_shift_ = shift;
}

void VDragger::SetDragCursor(int32_t id) {
  drag_cursor_ = id;
  if (dragging_ && gCursor != nullptr) gCursor->Set(id);
}

VFrame* VDragger::GetLastPosition(VPoint* point) const {
  point->Set(in_target_x_, in_target_y_);
  return target_;
}

int32_t VDragger::ScrollTarget(int32_t dx, int32_t dy) {
  if (scroll_target_ == nullptr) return 0;
  if (show_feedback_) HideFeedback(true);
  const intptr_t packed = intptr_t(uint32_t(dx) << 16 | uint32_t(dy & 0xFFFF));
  scroll_target_->Notify(scroll_target_, kNotifyScrollDrag, packed);
  if (show_feedback_) HideFeedback(false);
  return 1;
}

VFrame* VDragger::FindTarget(TbxWindow native, const VPoint& point) {
  return locator_ != nullptr ? locator_->FindFrame(native, point) : nullptr;
}

uint16_t VDragger::ReactKeys() const {
  const uint16_t modifiers = TbxInputModifiers();
  uint16_t keys = 0;
  if (react_control_) keys |= modifiers & kTbxCmdKey;
  if (react_alt_) keys |= modifiers & kTbxOptionKey;
  if (react_shift_) keys |= modifiers & kTbxShiftKey;
  return keys;
}

void VDragger::FindTargetAtMouse() {
  target_ = nullptr;
  in_target_x_ = in_target_y_ = -32000;
  TbxWindow window = 0;
  TbxWindowFind(TbxPoint{int16_t(mouse_y_), int16_t(mouse_x_)}, &window);
  if (window == 0 || !TbxWindowIsToolbox(window)) return;
  TbxPoint local{int16_t(mouse_y_), int16_t(mouse_x_)};
  const TbxPort saved = TbxPortGet();
  TbxPortSet(TbxWindowGetPort(window));
  TbxPointGlobalToLocal(&local);
  TbxPortSet(saved);
  target_ = FindTarget(TbxWindowGetNative(window), VPoint{local.h, local.v});
  if (target_ == nullptr) return;
  const VPoint at = target_->GetGlobalPosition();
  in_target_x_ = mouse_x_ - at.h;
  in_target_y_ = mouse_y_ - at.v;
}

void VDragger::Run() {
  if (locator_ == nullptr) locator_ = new VDropFrameLocator;
  dragging_ = 1;
  // The feedback draws on the screen's own layer, as on the desktop.
  const TbxPort saved = TbxPortGet();
  const TbxPort screen = TbxScreenFeedbackOpen();
  if (screen != 0) feedback_painter_ = new (std::nothrow) VScreenPainter(screen);
  const VPoint origin = source_->GetGlobalPosition();
  start_x_ = mouse_x_ = origin.h + grab_x_;
  start_y_ = mouse_y_ = origin.v + grab_y_;
  FindTargetAtMouse();
  if (feedback_painter_ != nullptr) feedback_painter_->MoveOrigin(origin.h, origin.v);
  if (gCursor != nullptr) gCursor->Set(drag_cursor_);
  DragDropInfo info;
  BeginDrag(&info);
  HideFeedback(false);
  uint16_t keys = ReactKeys();
  // TbxMouseButtonHeld sleeps a tick while the button is down, and reads it
  // up once the input has run out.
  while (TbxMouseButtonHeld()) {
    TbxPoint now{};
    TbxMouseGetGlobal(&now);
    if (now.h != mouse_x_ || now.v != mouse_y_) {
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
  delete feedback_painter_;
  feedback_painter_ = nullptr;
  TbxScreenFeedbackClose();
  TbxPortSet(saved);
  if (target_ != nullptr) {
    VClic inside(in_target_x_, in_target_y_, 0, 1);
    target_->TrackMouse(inside, true);
  } else if (gCursor != nullptr) {
    gCursor->Set(after_cursor_);
  }
  dragging_ = 0;
}

int32_t VDragger::AutoScroll(int32_t mouse, int32_t low, int32_t size, bool horizontal) {
  const auto step = [&](bool page, bool backward) {
    if (horizontal) {
      return page ? scroll_target_->GetHorizontalPageStep(backward)
                  : scroll_target_->GetHorizontalLineStep(backward);
    }
    return page ? scroll_target_->GetVerticalPageStep(backward)
                : scroll_target_->GetVerticalLineStep(backward);
  };
  int32_t amount = 0;
  if (mouse < low) {
    amount = -step(low - mouse > kDragPageDistance, true);
  } else if (mouse >= low + size) {
    amount = step(mouse - (low + size - 1) > kDragPageDistance, false);
  }
  const VPoint scroll = scroll_target_->GetScrollOffset();
  const int32_t position = horizontal ? scroll.h : scroll.v;
  const int32_t extent =
      horizontal ? scroll_target_->GetHorizontalExtent() : scroll_target_->GetVerticalExtent();
  if (amount < 0 && position == 0) return 0;
  if (amount > 0 && position + size >= extent) return 0;
  return amount;
}

void VDragger::MoveStep(const VPoint& screen, DragDropInfo* info) {
  const int32_t oldX = mouse_x_, oldY = mouse_y_;
  mouse_x_ = screen.h;
  mouse_y_ = screen.v;
  if (scroll_target_ != nullptr) {
    const VPoint at = scroll_target_->GetGlobalPosition();
    const int32_t dx =
        no_horizontal_ ? 0 : AutoScroll(mouse_x_, at.h, scroll_target_->GetWidth(), true);
    const int32_t dy =
        no_vertical_ ? 0 : AutoScroll(mouse_y_, at.v, scroll_target_->GetHeight(), false);
    if (dx != 0 || dy != 0) ScrollTarget(dx, dy);
  }
  VFrame* oldTarget = target_;
  FindTargetAtMouse();
  TrackDrag(oldTarget, target_, mouse_x_ - oldX, mouse_y_ - oldY, info);
}
