// The window layer's calls that go straight to the platform: hiding a
// window, the current port's origin and the bracket of a window's update.
#pragma once

#include <cstdint>

#include "platform/tbx_toolbox_windows.h"

void WindowHide(TbxNativeWindow window);
// The porting layer's call 373 with its two arguments (tbx_ordinals.h).
void PlatformCall373(int32_t first, int32_t second);
// Moves the current port's local origin to (h, v).
void SetPortOrigin(int16_t h, int16_t v);
// Drawing into the window limited to its update region, which is emptied;
// WindowEndUpdate puts the visible region back.
void WindowBeginUpdate(TbxNativeWindow window);
void WindowEndUpdate(TbxNativeWindow window);
