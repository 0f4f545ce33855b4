// Controls of the platform layer, drawn into their window's port and
// tracked through the input: push buttons, check boxes, radio buttons and
// scroll bars.
//
// A control belongs to a toolbox window; its rectangle is in the window
// port's local coordinates.  Definitions: 0 push button, 1 check box, 2
// radio button (8 added: the window's font), 16 scroll bar (vertical when
// taller than wide).  Part codes: 10 the button, 11 the box of a check box
// or radio button; a scroll bar's 20 up arrow, 21 down arrow, 22 page up,
// 23 page down and 129 its thumb.  Highlight 0 is none, 1-253 the part
// shown pressed, 255 inactive (drawn dimmed, never hit).
// Not thread-safe (one program thread).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/tbx_toolbox_windows.h"
#include "platform/tbx_types.h"

using TbxControl = uint32_t;  // 0 is no control

enum : int16_t {
  kTbxPushButtonProc = 0,
  kTbxCheckBoxProc = 1,
  kTbxRadioButtonProc = 2,
  kTbxScrollBarProc = 16,
};
enum : int16_t {
  kTbxInButton = 10,
  kTbxInCheckBox = 11,
  kTbxInUpButton = 20,
  kTbxInDownButton = 21,
  kTbxInPageUp = 22,
  kTbxInPageDown = 23,
  kTbxInThumb = 129,
  kTbxInactiveHilite = 255,
};

// What tracking calls while the button is held in a part (arrows and pages).
using TbxControlAction = void (*)(TbxControl control, int16_t part);

// A new control of window; 0 for a window that is not a toolbox window.
// title is Mac Roman, length-prefixed (may be null).
TbxControl TbxControlNew(TbxWindow window, const TbxRect& rect, TbxConstPString title, bool visible,
                         int16_t value, int16_t minimum, int16_t maximum, int16_t procId,
                         int32_t refCon);
void TbxControlDispose(TbxControl control);
// Every control of window (made first first).
std::vector<TbxControl> TbxControlsOf(TbxWindow window);
void TbxControlShow(TbxControl control);
void TbxControlHide(TbxControl control);
void TbxControlSetVisibility(TbxControl control, bool visible, bool draw);
bool TbxControlIsVisible(TbxControl control);
void TbxControlMove(TbxControl control, int16_t h, int16_t v);
void TbxControlSize(TbxControl control, int16_t width, int16_t height);
TbxRect TbxControlRect(TbxControl control);
// The value is kept within minimum..maximum; setting either bound clamps it.
void TbxControlSetValue(TbxControl control, int16_t value);
int16_t TbxControlGetValue(TbxControl control);
void TbxControlSetMin(TbxControl control, int16_t minimum);
void TbxControlSetMax(TbxControl control, int16_t maximum);
int16_t TbxControlGetMinimum(TbxControl control);
int16_t TbxControlGetMaximum(TbxControl control);
void TbxControlHilite(TbxControl control, int16_t part);
int16_t TbxControlGetHilite(TbxControl control);
void TbxControlSetTitle(TbxControl control, TbxConstPString title);
std::string TbxControlGetTitle(TbxControl control);
int32_t TbxControlGetRefCon(TbxControl control);
void TbxControlSetAction(TbxControl control, TbxControlAction action);
TbxWindow TbxControlWindow(TbxControl control);
// Controls have no native window of their own here: 0.
TbxNativeWindow TbxControlGetNative(TbxControl control);

// Draws the control (when visible) into its window's port; the current port
// is kept.
void TbxControlDraw(TbxControl control);
// The same into the current port (a window's offscreen copy, in the
// window's coordinates).
void TbxControlDrawInCurrentPort(TbxControl control);
void TbxControlsDraw(TbxWindow window);
// The window refreshes the control: drawn now and its rectangle updated.
void TbxControlRefresh(TbxControl control);

// The part of control under local point (0: none, or the control inactive
// or hidden).
int16_t TbxControlTestPart(TbxControl control, TbxPoint local);
// The front visible, active control of window under local point and its part.
int16_t TbxControlFind(TbxPoint local, TbxWindow window, TbxControl* control);
// Tracks the mouse from a press at start (local) in control: the part is
// shown pressed while the mouse is in it; a scroll bar's arrows and pages
// call action (when given, else the control's own) on every poll while
// held inside; a dragged thumb sets the value where it is let go.  Answers
// the part when the button came up inside it, else 0.
int16_t TbxControlTrack(TbxControl control, TbxPoint start, TbxControlAction action);

namespace tbx {

// Forgets every control.
void ResetControls();

}  // namespace tbx
