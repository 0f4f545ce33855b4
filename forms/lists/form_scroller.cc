#include "forms/lists/form_scroller.h"

#include <algorithm>

#include "drawing/services/drawing_services.h"
#include "forms/context/form_context.h"
#include "forms/context/form_window.h"
#include "gui/frames/key_switch.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_toolbox_windows.h"
#include "processes/process_events.h"
#include "processes/process_table.h"
#include "shell/windows/window_table.h"

namespace {

constexpr uint16_t kShiftModifier = 0x0200;
constexpr int16_t kActiveHilite = 0, kInactiveHilite = 255;
constexpr uint16_t kKeyPageUp = 142, kKeyPageDown = 143, kKeyHome = 144, kKeyEnd = 145;

// The scroller a bar reports while it is tracked (one bar at a time).
VFormScroller* gTracking = nullptr;

void TrackAction(TbxControl bar, int16_t part) {
  if (gTracking) gTracking->ActionProc(bar, part);
}

int16_t Clamp16(int32_t v) { return int16_t(std::clamp<int32_t>(v, 0, 32767)); }

// The port of the window made current for a scope.
class PortScope {
 public:
  explicit PortScope(TbxWindow window) : saved_(TbxPortGet()) {
    if (window) TbxPortSet(TbxWindowGetPort(window));
  }
  ~PortScope() { TbxPortSet(saved_); }
  PortScope(const PortScope&) = delete;
  PortScope& operator=(const PortScope&) = delete;

 private:
  uint32_t saved_;
};

}  // namespace

VFormScroller::VFormScroller(VFormContext* context, bool vertical, bool horizontal, bool visible)
    : context_(context) {
  VFormWindow* w = FindFormWindow(context);
  window_ = w ? w->GetPort() : TbxWindow{};
  if (!window_) return;
  if (vertical)
    vertical_ =
        MakeBar(VerticalBarRect(), context->MaxScrollV(), context->GetContentHeight(), visible);
  if (horizontal)
    horizontal_ =
        MakeBar(HorizontalBarRect(), context->MaxScrollH(), context->GetContentWidth(), visible);
}

VFormScroller::~VFormScroller() {
  if (gTracking == this) gTracking = nullptr;
  for (TbxControl* bar : {&vertical_, &horizontal_}) {
    if (!*bar) continue;
    const TbxRect r = TbxControlRect(*bar);
    TbxControlSetVisibility(*bar, false, false);
    TbxControlDispose(*bar);
    *bar = 0;
    TbxWindowInvalRect(window_, r);
  }
}

TbxControl VFormScroller::MakeBar(const TbxRect& rect, int32_t maximum, int32_t /*page*/,
                                  bool visible) {
  const TbxControl bar =
      TbxControlNew(window_, rect, nullptr, false, 0, 0, Clamp16(maximum), kTbxScrollBarProc, 0);
  if (!bar) return bar;
  TbxControlSetAction(bar, &TrackAction);
  if (visible) {
    TbxControlSetVisibility(bar, true, false);
    TbxWindowInvalRect(window_, rect);
  }
  return bar;
}

// ---- geometry ----

TbxRect VFormScroller::VerticalBarRect() {
  TbxRect v;
  context_->GetVisibleRect(&v, true, true);
  const int16_t w = int16_t(GetVScrollBarWidth());
  TbxRect r{v.top, v.right, v.bottom, int16_t(v.right + w)};
  if (barsInside_) {
    r.left = int16_t(v.right - w);
    r.right = v.right;
    if (horizontal_) r.bottom = int16_t(r.bottom - w);
  }
  return r;
}

TbxRect VFormScroller::HorizontalBarRect() {
  TbxRect v;
  context_->GetVisibleRect(&v, true, true);
  const int16_t w = int16_t(GetVScrollBarWidth());
  TbxRect r{v.bottom, v.left, int16_t(v.bottom + w), v.right};
  if (barsInside_) {
    r.top = int16_t(v.bottom - w);
    r.bottom = v.bottom;
    if (vertical_) r.right = int16_t(r.right - w);
  }
  return r;
}

void VFormScroller::PlaceBar(TbxControl bar, const TbxRect& rect) {
  if (!bar) return;
  const TbxRect old = TbxControlRect(bar);
  if (old.top == rect.top && old.left == rect.left && old.bottom == rect.bottom &&
      old.right == rect.right)
    return;
  const bool shown = TbxControlIsVisible(bar);
  TbxControlSetVisibility(bar, false, false);
  TbxControlMove(bar, rect.left, rect.top);
  TbxControlSize(bar, int16_t(rect.right - rect.left), int16_t(rect.bottom - rect.top));
  TbxControlSetVisibility(bar, shown, false);
  if (shown) {
    TbxWindowInvalRect(window_, old);
    TbxWindowInvalRect(window_, rect);
  }
}

// ---- values ----

void VFormScroller::SetBar(TbxControl bar, int32_t value, int32_t maximum, int32_t /*page*/) {
  const int16_t v = Clamp16(value), m = Clamp16(maximum);
  const bool shown = TbxControlIsVisible(bar);
  if (shown) TbxControlSetVisibility(bar, false, false);
  bool changed = false;
  if (TbxControlGetMaximum(bar) != m) {
    TbxControlSetMax(bar, m);
    changed = true;
  }
  if (TbxControlGetValue(bar) != v) {
    TbxControlSetValue(bar, v);
    changed = true;
  }
  if (!shown) return;
  TbxControlSetVisibility(bar, true, false);
  // Drawn once, by the update the change leaves.
  if (changed) TbxWindowInvalRect(window_, TbxControlRect(bar));
}

void VFormScroller::UpdateValues() {
  if (!vertical_) return;
  const int32_t maximum = context_->MaxScrollV();
  if (maximum < TbxControlGetValue(vertical_)) context_->SetScrollV(maximum, false, true);
  SetBar(vertical_, context_->scroll_v(), maximum, context_->GetContentHeight());
}

void VFormScroller::UpdateValuesH() {
  if (!horizontal_) return;
  const int32_t maximum = context_->MaxScrollH();
  if (maximum < TbxControlGetValue(horizontal_)) context_->SetScrollH(maximum, false, true);
  SetBar(horizontal_, context_->scroll_h(), maximum, context_->GetContentWidth());
}

void VFormScroller::UpdateScrollBars() {
  PortScope port(window_);
  PlaceBar(horizontal_, HorizontalBarRect());
  PlaceBar(vertical_, VerticalBarRect());
  UpdateValuesH();
  UpdateValues();
}

// ---- scrolling ----

bool VFormScroller::ScrollV(int32_t delta) {
  if (!vertical_) return false;
  const int32_t v = TbxControlGetValue(vertical_);
  const int32_t to = std::clamp<int32_t>(v + delta, TbxControlGetMinimum(vertical_),
                                         TbxControlGetMaximum(vertical_));
  TbxControlSetValue(vertical_, int16_t(to));
  context_->SetScrollV(to, false, true);
  return true;
}

bool VFormScroller::ScrollH(int32_t delta) {
  if (!horizontal_) return false;
  const int32_t v = TbxControlGetValue(horizontal_);
  const int32_t to = std::clamp<int32_t>(v + delta, TbxControlGetMinimum(horizontal_),
                                         TbxControlGetMaximum(horizontal_));
  TbxControlSetValue(horizontal_, int16_t(to));
  context_->SetScrollH(to, false, true);
  return true;
}

bool VFormScroller::HandleKey(const VKeySwitch& key) {
  // By meaning, in the framework's key codes (key_switch.h).
  switch (key.GetKey()) {
    case kKeyHome:
    case kKeyEnd:
      if (!vertical_) break;
      TbxControlSetValue(vertical_, key.GetKey() == kKeyHome ? TbxControlGetMinimum(vertical_)
                                                             : TbxControlGetMaximum(vertical_));
      context_->SetScrollV(TbxControlGetValue(vertical_), false, true);
      break;
    case kKeyPageUp: ScrollV(-context_->GetContentHeight()); break;
    case kKeyPageDown: ScrollV(context_->GetContentHeight()); break;
    case kKeyLeft: ScrollH(-context_->GetScrollStepH()); break;
    case kKeyRight: ScrollH(context_->GetScrollStepH()); break;
    case kKeyUp: ScrollV(-context_->GetScrollStepV()); break;
    case kKeyDown: ScrollV(context_->GetScrollStepV()); break;
    default: break;
  }
  return false;
}

void VFormScroller::HandleWheel(const ProcessEventRecord& event) {
  const int32_t steps = int32_t(event.message);
  if (event.modifiers & kShiftModifier) ScrollH(-steps * context_->GetScrollStepH());
  else ScrollV(-steps * context_->GetScrollStepV());
}

bool VFormScroller::HitTest(TbxPoint local, bool* vertical) {
  TbxControl found = 0;
  TbxControlFind(local, window_, &found);
  if (!found || (found != vertical_ && found != horizontal_)) return false;
  if (vertical) *vertical = found == vertical_;
  return true;
}

bool VFormScroller::TrackClick(TbxPoint global) {
  PortScope port(window_);
  TbxPoint local = global;
  TbxPointGlobalToLocal(&local);
  TbxControl found = 0;
  TbxControlFind(local, window_, &found);
  // A list validates its entered row before its rows scroll, not when they
  // only move across.
  context_->OnEntryPhase(found != horizontal_ || !found ? 1 : 0);
  if (!found || (found != vertical_ && found != horizontal_)) return false;
  VFormScroller* outer = gTracking;
  gTracking = this;
  TbxControlTrack(found, local, &TrackAction);
  gTracking = outer;
  const int32_t value = TbxControlGetValue(found);
  // A thumb let go sets the value: the context follows it.
  if (found == vertical_) context_->SetScrollV(value, false, true);
  else context_->SetScrollH(value, false, true);
  return true;
}

void VFormScroller::ActionProc(TbxControl bar, int16_t part) {
  const TbxNativeWindow owner = window_;
  const int16_t process = ProcessOfWindow(owner);
  if (process > 1 && process != GetCurrentProcessNum()) return;
  const bool vertical = bar == vertical_;
  if (!vertical && bar != horizontal_) return;
  const int32_t value = TbxControlGetValue(bar);
  if (part == kTbxInThumb) {
    if (vertical) context_->SetScrollV(value, false, true);
    else context_->SetScrollH(value, false, true);
    return;
  }
  int32_t step = 0;
  if (part == kTbxInUpButton || part == kTbxInDownButton)
    step = vertical ? context_->GetScrollStepV() : context_->GetScrollStepH();
  else if (part == kTbxInPageUp || part == kTbxInPageDown)
    step = vertical ? context_->GetContentHeight() : context_->GetContentWidth();
  else return;
  const bool forward = part == kTbxInDownButton || part == kTbxInPageDown;
  const int32_t minimum = TbxControlGetMinimum(bar), maximum = TbxControlGetMaximum(bar);
  int32_t to = value;
  if (forward) {
    if (value >= maximum) return;
    to = value + std::min(step, maximum - value);
  } else {
    if (value <= minimum) return;
    to = value - std::min(step, value - minimum);
  }
  TbxControlSetValue(bar, int16_t(to));
  if (vertical) context_->SetScrollV(to, false, true);
  else context_->SetScrollH(to, false, true);
}

void VFormScroller::SetActive(bool active) {
  for (const TbxControl bar : {vertical_, horizontal_})
    if (bar) TbxControlHilite(bar, active ? kActiveHilite : kInactiveHilite);
}

void VFormScroller::Draw() {
  for (const TbxControl bar : {vertical_, horizontal_})
    if (bar) TbxControlDraw(bar);
}

void VFormScroller::SetVisible(bool visible, bool redrawNow) {
  for (const TbxControl bar : {vertical_, horizontal_}) {
    if (!bar) continue;
    if (!redrawNow) TbxControlSetVisibility(bar, visible, false);
    else if (visible) TbxControlShow(bar);
    else TbxControlHide(bar);
  }
}

void VFormScroller::MirrorLayout() {
  // The platform lays every window out left to right (layout direction
  // never 2): the bars keep their native styles.
}

TbxHandle FormScrollerRecord(const VFormScroller* scroller) {
  return scroller && scroller->context() ? scroller->context()->CurrentRecord() : TbxHandle{};
}

// ---- the context's side ----

void VFormContext::SetScroller(VFormScroller* scroller) {
  if (scroller == scroller_) return;
  if (scroller) scroller->Retain();
  VFormScroller* old = scroller_;
  scroller_ = scroller;
  if (old) old->Release();
}

int32_t VFormContext::VScrollBarWidth() {
  return scroller_ && scroller_->vertical_bar() ? GetVScrollBarWidth() : 0;
}

int32_t VFormContext::HScrollBarHeight() {
  return scroller_ && scroller_->horizontal_bar() ? GetVScrollBarWidth() : 0;
}
