#include "gui/controls/scroll_bar.h"

#include <algorithm>

#include "drawing/looks/look_handler.h"
#include "drawing/services/drawing_services.h"
#include "gui/frames/vview.h"
#include "platform/tbx_input.h"
#include "platform/tbx_time.h"

namespace {

constexpr int32_t kMinThumb = 8;
constexpr uint32_t kFirstRepeatTicks = 20, kRepeatTicks = 3;

}  // namespace

VScrollBar::VScrollBar(VView* parent, bool horizontal, int16_t /*variant*/)
    : VControl(parent, nullptr), horizontal_(horizontal) {
  const int32_t breadth = GetVScrollBarWidth();
  if (parent != nullptr) {
    if (horizontal) {
      SetPosition(0, parent->GetHeight() - breadth, 0);
      SetSize(parent->GetWidth(), breadth, 0);
    } else {
      SetPosition(parent->GetWidth() - breadth, 0, 0);
      SetSize(breadth, parent->GetHeight(), 0);
    }
  }
}

void VScrollBar::SetActive(bool active, int16_t redraw) {
  if (active == (active_ != 0)) return;
  active_ = active;
  Refresh(redraw);
}

void VScrollBar::SetDisabled(bool disabled) {
  if (disabled == (disabled_ != 0)) return;
  disabled_ = disabled;
  Refresh(1);
}

void VScrollBar::SetMaximum(int32_t maximum, int16_t redraw) {
  maximum_ = std::max(0, maximum);
  value_ = std::min(value_, maximum_);
  Refresh(redraw);
}

void VScrollBar::SetPageSize(int32_t page, int16_t redraw) {
  page_ = page;
  Refresh(redraw);
}

void VScrollBar::SetValue(int32_t value, int16_t redraw) {
  value_ = std::clamp(value, 0, maximum_);
  Refresh(redraw);
}

void VScrollBar::ThumbGeometry(int32_t* start, int32_t* length) const {
  const int32_t arrow = Breadth();
  const int32_t track = std::max(0, Length() - 2 * arrow);
  const int64_t whole = int64_t(maximum_) + std::max(page_, 0);
  int32_t thumb = whole > 0 ? int32_t(int64_t(track) * std::max(page_, 0) / whole) : track;
  thumb = std::min(track, std::max(kMinThumb, thumb));
  const int32_t room = track - thumb;
  *start = arrow + (maximum_ > 0 ? int32_t(int64_t(room) * value_ / maximum_) : 0);
  *length = thumb;
}

ScrollBarPart VScrollBar::PartAt(const VPoint& point) const {
  if (!ContainsLocalPoint(point)) return kScrollNone;
  const int32_t at = Along(point), arrow = Breadth();
  if (at < arrow) return kScrollLineBack;
  if (at >= Length() - arrow) return kScrollLineForward;
  int32_t start = 0, length = 0;
  ThumbGeometry(&start, &length);
  if (at < start) return kScrollPageBack;
  if (at >= start + length) return kScrollPageForward;
  return kScrollThumb;
}

void VScrollBar::DrawContent(VPainter* p) {
  const int32_t arrow = Breadth(), length = Length();
  auto box = [&](int32_t along, int32_t size, int32_t fill) {
    p->SetFillColorIndex(fill);
    p->SetPenColorIndex(kLookShadow);
    if (horizontal_) {
      p->DrawRect(along, 0, size, height_);
    } else {
      p->DrawRect(0, along, width_, size);
    }
  };
  box(0, length, kLookLight);  // the track
  box(0, arrow, kLookFace);
  box(length - arrow, arrow, kLookFace);
  // The arrows: a small wedge in each box, dimmed when nothing scrolls.
  const bool live = active_ && !disabled_ && maximum_ > 0;
  p->SetPenColorIndex(live ? kLookText : kLookDimmedText);
  const int32_t mid = arrow / 2;
  for (int32_t i = 0; i < 4; ++i) {
    if (horizontal_) {
      p->DrawLine(mid - 2 + i, mid - i, mid - 2 + i, mid + i);
      p->DrawLine(length - mid + 1 - i, mid - i, length - mid + 1 - i, mid + i);
    } else {
      p->DrawLine(mid - i, mid - 2 + i, mid + i, mid - 2 + i);
      p->DrawLine(mid - i, length - mid + 1 - i, mid + i, length - mid + 1 - i);
    }
  }
  if (!live) return;
  int32_t start = 0, thumb = 0;
  ThumbGeometry(&start, &thumb);
  box(start, thumb, kLookFace);
}

void VScrollBar::ScrollBy(int32_t pixels) {
  if (pixels != 0) Notify(this, horizontal_ ? kNotifyScrollH : kNotifyScrollV, pixels);
}

int32_t VScrollBar::MouseAlong() {
  int32_t x = 0, y = 0;
  GetMouseLocal(&x, &y);
  return horizontal_ ? x : y;
}

bool VScrollBar::DoClick(VClic& click) {
  if (disabled_ || !active_ || maximum_ <= 0) return true;
  const ScrollBarPart part = PartAt(click);
  if (part == kScrollThumb) {
    TrackThumb(click);
  } else if (part != kScrollNone) {
    RepeatWhileHeld(part);
  }
  return true;
}

void VScrollBar::RepeatWhileHeld(ScrollBarPart part) {
  const int32_t page = std::max(1, pageStep_ > 0 ? pageStep_ : page_ - 10);
  const int32_t step = part == kScrollLineBack      ? -lineStep_
                       : part == kScrollLineForward ? lineStep_
                       : part == kScrollPageBack    ? -page
                                                    : page;
  ScrollBy(step);
  uint32_t next = TbxTickCount() + kFirstRepeatTicks;
  // TbxMouseButtonHeld sleeps a tick while the button is down and reads it
  // up once the input has run out, so the loop lets time pass and ends.
  while (TbxMouseButtonHeld()) {
    if (TbxTickCount() < next) continue;
    next = TbxTickCount() + kRepeatTicks;
    int32_t x = 0, y = 0;
    GetMouseLocal(&x, &y);
    // A page step stops once the thumb has reached the mouse.
    if (PartAt(VPoint{x, y}) != part) continue;
    ScrollBy(step);
  }
}

void VScrollBar::TrackThumb(const VClic& click) {
  int32_t start = 0, thumb = 0;
  ThumbGeometry(&start, &thumb);
  const int32_t grip = Along(click) - start;
  const int32_t room = std::max(1, Length() - 2 * Breadth() - thumb);
  while (TbxMouseButtonHeld()) {
    const int32_t place = std::clamp(MouseAlong() - grip - Breadth(), 0, room);
    const int32_t wanted = int32_t(int64_t(place) * maximum_ / room);
    ScrollBy(wanted - value_);
  }
  // The release itself may have moved the mouse on.
  const int32_t place = std::clamp(MouseAlong() - grip - Breadth(), 0, room);
  ScrollBy(int32_t(int64_t(place) * maximum_ / room) - value_);
}
