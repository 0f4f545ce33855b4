#include "shell/windows/control_routines.h"

#include <string>

#include "platform/tbx_ports.h"

namespace {

constexpr int16_t kDimmedHighlight = 255;
constexpr char kMarkerTitle[] = "\xC5\xB9\xBE";

}  // namespace

void ControlSetBounds(TbxControl control, const TbxRect& rect) {
  if (control == 0) return;
  const bool visible = TbxControlIsVisible(control);
  if (visible) TbxControlSetVisibility(control, false, false);
  TbxControlMove(control, rect.left, rect.top);
  TbxControlSize(control, int16_t(rect.right - rect.left), int16_t(rect.bottom - rect.top));
  if (visible) TbxControlSetVisibility(control, true, true);
}

void DrawControl(TbxControl control, TbxNativeWindow) {
  if (control == 0 || !TbxControlIsVisible(control)) return;
  TbxControlDraw(control);
}

void SetControlDimmed(TbxControl control, bool dimmed) {
  if (control != 0) TbxControlHilite(control, dimmed ? kDimmedHighlight : 0);
}

bool ControlTitleIsMarker(TbxControl control) {
  return control != 0 && TbxControlGetTitle(control) == std::string(kMarkerTitle);
}

void WindowSetTitle(TbxNativeWindow window, TbxConstPString title) {
  TbxWindowSetTitle(window, title);
}

void CurrentPortPlatformCall() {
  const TbxNativeWindow window = TbxPortWindow(TbxPortGet());
  if (window != 0) TbxWindowDrawGrowIcon(window);
}
