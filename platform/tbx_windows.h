// Native windows of the platform layer, recorded.
//
// This platform has no desktop.  The layer keeps what a window system would
// hold for the program: a screen with its work area, a tree of windows with
// their frames, client areas, show states and placements, push buttons with
// titles, the main frame and its MDI client area, the main frame's menu bar,
// the keyboard and mouse state, system colours and metrics, and a queue of
// posted messages.  Every message sent or posted is recorded; a window with a
// window procedure also receives the messages sent to it.  Nothing draws.
//
// Coordinates: a window's frame is given in the client coordinates of its
// parent, a top-level window's (and a popup's) in screen coordinates.  The
// client area of a window is its frame less its insets (caption, borders),
// placed at (0, 0) of its own client coordinates.
//
// Windows are ids; 0 is no window.  Not thread-safe (one program thread).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/tbx_types.h"

using TbxNativeWindow = uint32_t;

// Messages, as the program's window procedures receive them.
enum : uint32_t {
  kNativeMsgSize = 0x0005,        // the frame's size changed; lParam height << 16 | width (client)
  kNativeMsgPaint = 0x000F,       // the window has an update to paint (tbx_toolbox_windows.h)
  kNativeMsgClose = 0x0010,       // the close button: the window should close
  kNativeMsgShowWindow = 0x0018,  // wParam 1: the window is to be shown; nonzero keeps it hidden
  kNativeMsgChildActivate = 0x0022,  // the window is to become active; nonzero refuses
  kNativeMsgGetMinMaxInfo = 0x0024,  // a size is tracked; lParam a TbxNativeMinMaxInfo*
  kNativeMsgWindowPosChanging =
      0x0046,                        // the window changes its place; lParam a TbxNativeWindowPos*
  kNativeMsgSetIcon = 0x0080,        // wParam 0 small, 1 big; lParam the icon
  kNativeMsgNcCreate = 0x0081,       // a window is made; lParam a TbxNativeCreateStruct*
  kNativeMsgNcHitTest = 0x0084,      // wParam the part found (kTbxIn...); answer the part, 0: keep
  kNativeMsgNcLButtonDown = 0x00A1,  // wParam the hit part; lParam y << 16 | x (screen)
  kNativeMsgInitDialog = 0x0110,     // a dialog's controls exist
  kNativeMsgCommand = 0x0111,        // wParam the control id; lParam the control
  kNativeMsgLButtonDown = 0x0201,    // lParam y << 16 | x (client)
  kNativeMsgParentNotify =
      0x0210,  // a click in a child: wParam its message; lParam y << 16 | x (screen)
  kNativeMsgSoundNotify = 0x03B9,  // a sound device's play has ended; lParam the device
  kNativeMsgDdeExecute = 0x03E8,   // lParam the command text (the sender's)
};
// The caption part of kNativeMsgNcLButtonDown.
constexpr uintptr_t kNativeHitCaption = 2;
// What kNativeMsgWindowPosChanging tells and the procedure may change:
// the window it is to stand behind (kTbxWindowInFront, tbx_toolbox_windows.h:
// the front of its layer), the flags (kNativeSwpNoMove: the position stays;
// kNativeSwpNoZOrder: keep the place in the list) and, for a move, the
// frame's new top left (v, h) in its parent's client coordinates (a
// top-level window's and a popup's: the screen's).
struct TbxNativeWindowPos {
  TbxNativeWindow insertAfter;
  uint32_t flags;
  TbxPoint where{0, 0};
};
constexpr uint32_t kNativeSwpNoMove = 0x0002;
constexpr uint32_t kNativeSwpNoZOrder = 0x0004;
// What kNativeMsgGetMinMaxInfo tells and the procedure may narrow: the least
// and greatest content size the tracking keeps to.
struct TbxNativeMinMaxInfo {
  int32_t minWidth, minHeight, maxWidth, maxHeight;
};
// What kNativeMsgNcCreate tells and the procedure may change: the value the
// window's maker passed along (TbxNativeWindowDesc::createParam) and whether
// the window is to be visible.
struct TbxNativeCreateStruct {
  uint32_t createParam;
  bool visible;
};
// The primary-button flag of kNativeMsgLButtonDown's wParam.
constexpr uintptr_t kNativeButtonPrimary = 1;

enum class TbxShowState : uint8_t { kNormal, kMaximized, kMinimized };

// What a new window is.
struct TbxNativeWindowDesc {
  TbxNativeWindow parent = 0;  // 0: a top-level window
  bool popup = false;          // an owned popup: top-level, but belongs to the main frame
  TbxRect frame{};             // in the parent's client coordinates (top-level: screen)
  TbxRect insets{};            // client area = frame less these (top, left, bottom, right)
  int16_t toolboxKind = -1;    // the toolbox window kind; -1 for native-only windows
  bool maximizeBox = false;
  bool button = false;    // a push button (a control)
  bool checkBox = false;  // a check box (a control); its pressed look is its mark
  int32_t controlId = 0;
  bool visible = true;
  std::string title;         // native text
  uint32_t createParam = 0;  // handed to the window's procedure at creation
};

// A window procedure: the answer to the message.
using TbxNativeWindowProc = std::function<intptr_t(TbxNativeWindow window, uint32_t message,
                                                   uintptr_t wParam, intptr_t lParam)>;

// --- Windows -----------------------------------------------------------------

// A new window, on top of its siblings; 0 for an unknown parent.
TbxNativeWindow TbxNativeWindowCreate(const TbxNativeWindowDesc& desc);
// Forgets the window and its descendants.  Nothing for an unknown window.
void TbxNativeWindowDestroy(TbxNativeWindow window);
bool TbxNativeWindowExists(TbxNativeWindow window);
// The parent (0 for a top-level window or an unknown one).
TbxNativeWindow TbxNativeWindowParent(TbxNativeWindow window);
bool TbxNativeWindowIsPopup(TbxNativeWindow window);
// The children of a window (every top-level window for 0), oldest first.
std::vector<TbxNativeWindow> TbxNativeWindowChildren(TbxNativeWindow window);
// The frame in the parent's client coordinates; false for an unknown window.
bool TbxNativeWindowGetFrame(TbxNativeWindow window, TbxRect* frame);
// Moves and sizes the window; false for an unknown window.
bool TbxNativeWindowSetFrame(TbxNativeWindow window, const TbxRect& frame);
// The client area in the window's own client coordinates: (0, 0) to its size.
bool TbxNativeWindowGetClientRect(TbxNativeWindow window, TbxRect* client);
// The screen position of the client area's top-left corner (v, h).
bool TbxNativeWindowClientOrigin(TbxNativeWindow window, TbxPoint* origin);

// Show states.  Maximising or minimising keeps the normal frame as the normal
// placement; restoring puts it back.  A maximised top-level window fills the
// work area, a child its parent's client area; a minimised one moves to its
// minimised position (TbxNativeWindowSetMinimizedPosition, default (0, 0))
// with the size of 160 by 24.
TbxShowState TbxNativeWindowShowState(TbxNativeWindow window);
void TbxNativeWindowSetShowState(TbxNativeWindow window, TbxShowState state);
// The normal (restored) frame: the frame itself while the window is normal.
bool TbxNativeWindowNormalFrame(TbxNativeWindow window, TbxRect* frame);
// The position (v, h) a minimised window takes.
void TbxNativeWindowSetMinimizedPosition(TbxNativeWindow window, TbxPoint position);
bool TbxNativeWindowMinimizedPosition(TbxNativeWindow window, TbxPoint* position);
bool TbxNativeWindowHasMaximizeBox(TbxNativeWindow window);
int16_t TbxNativeWindowToolboxKind(TbxNativeWindow window);
bool TbxNativeWindowIsVisible(TbxNativeWindow window);
void TbxNativeWindowSetVisible(TbxNativeWindow window, bool visible);
std::string TbxNativeWindowTitle(TbxNativeWindow window);
void TbxNativeWindowSetTitle(TbxNativeWindow window, const std::string& title);
bool TbxNativeWindowIsButton(TbxNativeWindow window);
bool TbxNativeWindowIsCheckBox(TbxNativeWindow window);
int32_t TbxNativeWindowControlId(TbxNativeWindow window);
// A push button's pressed look; every change is recorded (tbx::ButtonStates).
void TbxNativeButtonSetPressed(TbxNativeWindow button, bool pressed);
bool TbxNativeButtonIsPressed(TbxNativeWindow button);
// The frontmost visible toolbox window (toolbox kind 0 or more) under a
// screen point, looking into children before their parent; 0 for none.
TbxNativeWindow TbxNativeWindowAtPoint(TbxPoint screen);
// Tracks the mouse in a window's zoom box after a press at point (v, h, local)
// in part; true when the button came up inside it (recorded: the answer set
// by tbx::SetTrackZoomAnswer, true until set).
bool TbxWindowTrackZoomBox(TbxNativeWindow window, TbxPoint point, int16_t part);

// --- The program's windows -------------------------------------------------------

void TbxNativeSetMainFrame(TbxNativeWindow frame);
TbxNativeWindow TbxNativeMainFrame();
void TbxNativeSetMdiClient(TbxNativeWindow client);
TbxNativeWindow TbxNativeMdiClient();
// The front dialog of the porting layer (0 when none).
void TbxNativeSetFrontDialog(TbxNativeWindow dialog);
TbxNativeWindow TbxNativeFrontDialog();
// The main frame's menu bar as the item count of each menu, left to right.
void TbxNativeSetMenuBar(const std::vector<int32_t>& itemCounts);
std::vector<int32_t> TbxNativeMenuBar();

// --- Messages ----------------------------------------------------------------

void TbxNativeSetWindowProc(TbxNativeWindow window, TbxNativeWindowProc proc);
// The procedure every window made with a toolbox kind gets from now on, as
// a window class's: it receives kNativeMsgNcCreate before the window is
// shown.  None: such windows start without a procedure.
void TbxNativeSetNewWindowProc(TbxNativeWindowProc proc);
// Named values kept with a window (0 when not set), forgotten with it.
void TbxNativeSetProp(TbxNativeWindow window, const std::string& name, intptr_t value);
intptr_t TbxNativeGetProp(TbxNativeWindow window, const std::string& name);
void TbxNativeRemoveProp(TbxNativeWindow window, const std::string& name);
// Records the message and calls the window's procedure; 0 without one.
intptr_t TbxNativeSendMessage(TbxNativeWindow window, uint32_t message, uintptr_t wParam,
                              intptr_t lParam);
// Queues the message for the window.
void TbxNativePostMessage(TbxNativeWindow window, uint32_t message, uintptr_t wParam,
                          intptr_t lParam);
struct TbxNativeMessage {
  TbxNativeWindow window;
  uint32_t message;
  uintptr_t wParam;
  intptr_t lParam;
};
// Takes the oldest queued message of the window with that number off the
// queue; false when there is none.
bool TbxNativePeekMessage(TbxNativeWindow window, uint32_t message, TbxNativeMessage* out);

// --- Screen, input and system values -------------------------------------------

// The screen and its work area (the screen less the task bar).
TbxRect TbxNativeScreenRect();
TbxRect TbxNativeWorkArea();
// System metrics of the window system.
int32_t TbxNativeMenuBarHeight();
// The mouse position in screen coordinates (v, h).
TbxPoint TbxNativeCursorPos();
// Physical mouse buttons: bit 0 left, bit 1 right.
uint32_t TbxNativePhysicalButtons();
// Whether the user has swapped the buttons (the right one is primary).
bool TbxNativeButtonsSwapped();
bool TbxNativeCapsLockOn();
// The porting layer's keyboard state map: 128 bits, key code k at bit k % 8
// of byte k / 8 (shift is key code 56, option 58).
void TbxGetKeys(uint8_t keys[16]);
// A system colour as 0x00BBGGRR by its index (kSysColor...); 0 for others.
uint32_t TbxNativeSysColor(int32_t index);
enum : int32_t {
  kSysColorHighlight = 13,
  kSysColorWindowFrame = 6,
  kSysColorButtonFace = 15,
  kSysColorButtonShadow = 16,
  kSysColorGrayText = 17,
  kSysColorButtonText = 18,
  kSysColorHighlightText = 14,
  kSysColorButtonHighlight = 20,
  kSysColorInfoBackground = 24,
};
// The major version of the window system (5 here).
int32_t TbxNativeMajorVersion();
// Flushes pending drawing (counted: tbx::GdiFlushCount).
void TbxNativeGdiFlush();
// The program's icon resource id as an icon value (the id itself here).
intptr_t TbxNativeLoadProgramIcon(int16_t id);

// --- Events of the porting layer ---------------------------------------------------

// The toolbox event record: 16 bytes, packed, in native byte order.
#pragma pack(push, 2)
struct TbxEvent {
  uint16_t what;
  uint32_t message;
  uint32_t when;
  TbxPoint where;
  uint16_t modifiers;
};
#pragma pack(pop)
static_assert(sizeof(TbxEvent) == 16);
// Fetches the next event of the kinds in mask, sleeping up to sleepTicks
// (the platform clock) when none is waiting (tbx_input.h tells the order);
// it runs the event pump (tbx::SetEventPump) once first.
bool TbxEventNext(uint16_t mask, TbxEvent* event, uint32_t sleepTicks);

namespace tbx {

// One recorded message (sent or posted).
struct NativeMessageRecord {
  TbxNativeMessage message;
  bool posted;
};
const std::vector<NativeMessageRecord>& NativeMessages();
void ClearNativeMessages();
// Every pressed-look change of a button, oldest first.
struct ButtonStateRecord {
  TbxNativeWindow button;
  bool pressed;
};
const std::vector<ButtonStateRecord>& ButtonStates();
// Titles set since the reset (TbxNativeWindowSetTitle calls).
int32_t TitleSetCount();
// Zoom-box tracks since the reset and the answer they give.
struct ZoomTrackRecord {
  TbxNativeWindow window;
  TbxPoint point;
  int16_t part;
};
const std::vector<ZoomTrackRecord>& ZoomTracks();
void SetTrackZoomAnswer(bool inside);

void SetScreen(const TbxRect& screen, const TbxRect& workArea);
void SetMenuBarHeight(int32_t height);
void SetCursorPos(TbxPoint position);
void SetPhysicalButtons(uint32_t buttons);
void SetButtonsSwapped(bool swapped);
void SetCapsLock(bool on);
// Presses or releases key code (0-127) in the keyboard state map.
void SetKeyDown(int32_t keyCode, bool down);
void SetSysColor(int32_t index, uint32_t colorRef);
void SetMajorVersion(int32_t major);
int32_t GdiFlushCount();
// Runs at every TbxEventNext (tests let things happen while the program waits).
void SetEventPump(std::function<void()> pump);
int32_t EventNextCount();
// Forgets every window, message and setting (the screen back to 1024 by 768
// with a work area 30 pixels shorter).
void ResetNativeWindows();

}  // namespace tbx
