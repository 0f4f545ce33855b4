#include "kernel/system/window_placement.h"

#include "platform/tbx_ports.h"

void CenterRectOnScreen(const TbxRect* saved, TbxRect* rect) {
  TbxRect screen{};
  int16_t depth = 0;
  if (!TbxDeviceGetInfo(TbxDeviceGetMain(), &screen, &depth)) screen = TbxRect{0, 0, 768, 1024};
  const int16_t w = int16_t(rect->right - rect->left), h = int16_t(rect->bottom - rect->top);
  int16_t left, top;
  if (saved && saved->bottom > saved->top && saved->right > saved->left &&
      saved->left >= screen.left && saved->top >= screen.top && saved->left < screen.right &&
      saved->top < screen.bottom) {
    left = saved->left;
    top = saved->top;
  } else {
    left = int16_t(screen.left + (screen.right - screen.left - w) / 2);
    top = int16_t(screen.top + (screen.bottom - screen.top - h) / 2);
  }
  *rect = TbxRect{top, left, int16_t(top + h), int16_t(left + w)};
}

bool GetWindowNormalGlobalRect(TbxWindow window, TbxRect* out) {
  if (!TbxWindowIsToolbox(window)) return false;
  *out = TbxWindowNormalContentRect(window);
  return true;
}
