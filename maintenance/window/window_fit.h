// A dialog window is a child of the main frame's client area, so a frame
// smaller than the window (a small remembered frame) would cut it off, its
// buttons out of reach.  The frame grows to hold the window, within the work
// area, and what still does not fit moves the window into the frame.
#pragma once

#include "platform/tbx_types.h"
#include "platform/tbx_windows.h"

struct FrameFit {
  TbxRect frame;   // the main frame, in screen coordinates
  TbxRect window;  // the dialog window, in the client area's coordinates
};

// frame: the main frame (screen); clientInFrame: how far the client area's
// edges lie inside the frame (top, left, bottom, right insets); window: the
// window in client coordinates; workArea: the screen's work area.  The frame
// keeps its top-left corner unless the work area needs it to move; it grows
// only as far as the window reaches, with a small margin.
FrameFit FitWindowInFrame(const TbxRect& frame, const TbxRect& clientInFrame, const TbxRect& window,
                          const TbxRect& workArea);
// The same for an open dialog window of the main frame's client area: the
// frame and the window are moved and sized as FitWindowInFrame says.
void KeepWindowInFrame(TbxNativeWindow window);
