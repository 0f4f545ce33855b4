#include "kernel/system/vclic.h"

#include "kernel/system/vsystem.h"
#include "platform/tbx_input.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

bool AnyButtonDown() { return (TbxNativePhysicalButtons() & 3) != 0; }

}  // namespace

VClic::VClic() {
  const TbxPoint cursor = TbxNativeCursorPos();
  Set(cursor.h, cursor.v);
  firstX_ = h;
  firstY_ = v;
  when_ = TbxTickCount();
  const uint32_t buttons = TbxNativePhysicalButtons();
  buttonUp_ = (buttons & 3) == 0;
  contextual_ = (buttons & 2) != 0;
  const uint16_t modifiers = TbxInputModifiers();
  command_ = (modifiers & kTbxCmdKey) != 0;
  option_ = (modifiers & kTbxOptionKey) != 0;
  shift_ = (modifiers & kTbxShiftKey) != 0;
}

VClic::VClic(int32_t x, int32_t y, uint32_t ticks, uint8_t buttonUp)
    : when_(ticks), firstX_(x), firstY_(y), buttonUp_(buttonUp) {
  Set(x, y);
}

VClic::VClic(const TbxEvent& event, TbxWindow window) : event_(event) {
  TbxPoint where = event.where;
  if (window == 0) TbxWindowFind(where, &window);
  if (window != 0 && TbxWindowIsToolbox(window)) {
    const TbxPort saved = TbxPortGet();
    TbxPortSet(TbxWindowGetPort(window));
    TbxPointGlobalToLocal(&where);
    TbxPortSet(saved);
  }
  Set(where.h, where.v);
  firstX_ = h;
  firstY_ = v;
  when_ = event.when;
  if (event.what == kTbxMouseDown) {
    buttonUp_ = 0;
  } else if (event.what == kTbxMouseUp) {
    buttonUp_ = 1;
  } else {
    buttonUp_ = !AnyButtonDown();
  }
  if (event.what == kTbxWheelEvent) wheelDelta_ = int16_t(event.message & 0xFFFF);
  contextual_ = (event.modifiers & kTbxContextualClick) != 0;
  command_ = (event.modifiers & kTbxCmdKey) != 0;
  option_ = (event.modifiers & kTbxOptionKey) != 0;
  shift_ = (event.modifiers & kTbxShiftKey) != 0;
}

int16_t VClic::ComputeClickCount() {
  if (gSystem != nullptr) {
    clickCount_ = int16_t(gSystem->GetClickCount(*this));
  } else {
    clickCount_ = buttonUp_ ? 0 : 1;
  }
  return clickCount_;
}
