// The window level's control routines: moving and sizing a control with
// one redraw, drawing it, dimming it, the marker title, a window's title and
// the grow box of the current port's window.
#pragma once

#include <cstdint>

#include "platform/tbx_controls.h"
#include "platform/tbx_toolbox_windows.h"

// Moves and sizes the control to rect (its window's coordinates) with its
// visibility off meanwhile, so it is drawn once, where it ends.
void ControlSetBounds(TbxControl control, const TbxRect& rect);
// Draws the control in its window; nothing for no control or an invisible
// one.  (Controls have no native window of their own here, so the drawing
// is always the platform's control drawing in the control's window.)
void DrawControl(TbxControl control, TbxNativeWindow window);
// Highlight 255 (dimmed) with dimmed set, else 0; nothing for no control.
void SetControlDimmed(TbxControl control, bool dimmed);
// Whether the control's title is the three-byte marker (Mac Roman 0xC5,
// 0xB9, 0xBE).
bool ControlTitleIsMarker(TbxControl control);
void WindowSetTitle(TbxNativeWindow window, TbxConstPString title);
// Draws the grow box of the window the current port belongs to (the
// platform's TbxWindowDrawGrowIcon); nothing for a port of no window.
void CurrentPortPlatformCall();
