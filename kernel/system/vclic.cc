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
  first_x_ = h;
  first_y_ = v;
  when_ = TbxTickCount();
  const uint32_t buttons = TbxNativePhysicalButtons();
  button_up_ = (buttons & 3) == 0;
  contextual_ = (buttons & 2) != 0;
  const uint16_t modifiers = TbxInputModifiers();
  command_ = (modifiers & kTbxCmdKey) != 0;
  option_ = (modifiers & kTbxOptionKey) != 0;
  shift_ = (modifiers & kTbxShiftKey) != 0;
}

VClic::VClic(int32_t x, int32_t y, uint32_t ticks, uint8_t buttonUp)
    : when_(ticks), first_x_(x), first_y_(y), button_up_(buttonUp) {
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
  first_x_ = h;
  first_y_ = v;
  when_ = event.when;
  if (event.what == kTbxMouseDown) {
    button_up_ = 0;
  } else if (event.what == kTbxMouseUp) {
    button_up_ = 1;
  } else {
    button_up_ = !AnyButtonDown();
  }
  if (event.what == kTbxWheelEvent) wheel_delta_ = int16_t(event.message & 0xFFFF);
  contextual_ = (event.modifiers & kTbxContextualClick) != 0;
  command_ = (event.modifiers & kTbxCmdKey) != 0;
  option_ = (event.modifiers & kTbxOptionKey) != 0;
  shift_ = (event.modifiers & kTbxShiftKey) != 0;
}

int16_t VClic::ComputeClickCount() {
  if (gSystem != nullptr) {
    click_count_ = int16_t(gSystem->GetClickCount(*this));
  } else {
    click_count_ = button_up_ ? 0 : 1;
  }
  return click_count_;
}
