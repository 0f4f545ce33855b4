// Toolbox windows over the recorded native windows.
//
// A toolbox window is a native window (tbx_windows.h: the same id, so
// TbxWindowGetNative is the identity) with a record of the layer's own: its
// definition (tbx_window_defs.h), title, close-box flag, reference value,
// window kind, hilite state, zoom states, the port its content draws into
// (a buffer of the content's size, local coordinates from (0, 0)) and its
// update region.  The layer keeps the windows in a list front to back;
// floating windows (definitions 720-735, 1984-1999) always stay in front of
// the others.  Documents and child tool windows are children of the main
// frame's MDI client when there is one; every other definition is a pop-up,
// a top-level window owned by the frame.
//
// Coordinates: global coordinates are the screen's.  A window's content
// rectangle is global; its port is local.
//
// Activation: the active window is the front visible window that is not
// floating and takes the activation; floating windows are hilited while
// visible.  When the active window changes, a deactivate event for the old
// one and an activate event for the new one are queued (kind 8, message
// the window, modifiers bit 0 set for the activation).  The window's
// procedure is told first (kNativeMsgChildActivate); when it refuses, no
// window is active until the list changes again.  Update events (kind 6)
// come for every visible window whose update region is not empty, front to
// back, until TbxWindowBeginUpdate takes the region: a new visible window,
// a window shown, an invalidated area and the area a window grows by are
// added to it.
//
// Not thread-safe (one program thread).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/tbx_ports.h"
#include "platform/tbx_regions.h"
#include "platform/tbx_types.h"
#include "platform/tbx_window_defs.h"
#include "platform/tbx_windows.h"

using TbxWindow = TbxNativeWindow;
// "behind" of TbxWindowNew: in front of every window; 0 is behind them all.
constexpr TbxWindow kTbxWindowInFront = 0xFFFFFFFFu;

// Window kinds of the records.
constexpr int16_t kTbxDialogKind = 2;
constexpr int16_t kTbxUserKind = 8;

// Part codes of TbxWindowFind.
enum : int16_t {
  kTbxInDesk = 0,
  kTbxInMenuBar = 1,
  kTbxInSysWindow = 2,  // a native window that is not a toolbox window
  kTbxInContent = 3,
  kTbxInDrag = 4,
  kTbxInGrow = 5,
  kTbxInGoAway = 6,
  kTbxInZoomIn = 7,   // the window is zoomed: the box puts it back
  kTbxInZoomOut = 8,  // the window is not zoomed: the box zooms it
};

// A new toolbox window of content bounds (global), title (Mac Roman,
// length-prefixed, may be null), definition procId, placed behind window
// behind (kTbxWindowInFront, 0 behind all), with a close box when goAway;
// window kind kTbxUserKind.  0 when its port cannot be made.
TbxWindow TbxWindowNew(const TbxRect& bounds, TbxConstPString title, bool visible, int16_t procId,
                       TbxWindow behind, bool goAway, int32_t refCon);
// The same for a colour window (the same window here).
TbxWindow TbxWindowNewColor(const TbxRect& bounds, TbxConstPString title, bool visible,
                            int16_t procId, TbxWindow behind, bool goAway, int32_t refCon);
// (TbxWindowNew, TbxWindowNewColor, TbxWindowDispose, TbxWindowShow,
// TbxWindowHide, TbxWindowSelect and TbxWindowFront go through the
// dispatch-entry table, tbx_dispatch.h.)
// The value the next TbxWindowNew hands the window's procedure at its
// creation (TbxNativeCreateStruct::createParam), as the layer tags a window
// it makes that is not to be shown yet; taken by that creation.
void TbxWindowSetNextCreateParam(uint32_t param);
// Disposes the window, its port and its native window; the window behind it
// becomes active when it was.  Nothing for an unknown window.
void TbxWindowDispose(TbxWindow window);
bool TbxWindowIsToolbox(TbxWindow window);
TbxNativeWindow TbxWindowGetNative(TbxWindow window);

// Shows the window unless its procedure answers kNativeMsgShowWindow with
// nonzero.
void TbxWindowShow(TbxNativeWindow window);
void TbxWindowHide(TbxWindow window);
// Ends the layer's popup shown in window: the window is hidden.
void TbxPopupClose(TbxWindow popup);
// Brings the window to the front of its layer and activates it.  Its
// procedure gets kNativeMsgWindowPosChanging first and may name the window
// it is to stand behind (within its layer) or keep its place.
void TbxWindowSelect(TbxNativeWindow window);
// The layer's ordering lock: while it is set, windows take the places they
// are asked for, and the program's window procedures leave them alone.
void TbxWindowOrderingLockSet(bool locked);
bool TbxWindowOrderingLocked();
// Moves the content's top left to (h, v) (global; for a window without a
// record, the native frame's corner in its parent's coordinates); front:
// selects it too.  A toolbox window's procedure gets
// kNativeMsgWindowPosChanging with the frame's new top left first (with
// kNativeSwpNoZOrder unless front) and may move it elsewhere.
void TbxWindowMove(TbxNativeWindow window, int16_t h, int16_t v, bool front = false);
// Sizes the content; update: the area gained is added to the update region.
void TbxWindowSize(TbxWindow window, int16_t width, int16_t height, bool update);
// Zooms (kTbxInZoomOut: to the standard state, the MDI client or work area
// less 4 pixels each side and the title bar) or puts back the user state
// (kTbxInZoomIn); the gained area is to be updated; front: selects it.
void TbxWindowZoom(TbxWindow window, int16_t part, bool front);
bool TbxWindowIsZoomed(TbxWindow window);
// The content rectangle (global) the window has when not zoomed: the one it
// had before zooming while zoomed, else its content; empty for no window.
TbxRect TbxWindowNormalContentRect(TbxWindow window);

// The part of the window under the global point and the window (0 for the
// desk and the menu bar).
int16_t TbxWindowFind(TbxPoint global, TbxWindow* window);
// The front visible toolbox window (floating ones included); 0 for none.
TbxWindow TbxWindowFront();
// The active window (see above); 0 for none.
TbxWindow TbxWindowActive();
// Whether the window can become the active window (true for a new window).
// A window that cannot is shown and ordered as any other but passed over by
// the activation: the front window behind it that can is active instead.
void TbxWindowSetTakesActivation(TbxWindow window, bool takes);
bool TbxWindowTakesActivation(TbxWindow window);
// The window list front to back.
TbxWindow TbxWindowListFirst();
TbxWindow TbxWindowListNext(TbxWindow window);

TbxPort TbxWindowGetPort(TbxWindow window);
TbxRect TbxWindowContentRect(TbxWindow window);    // global
TbxRect TbxWindowStructureRect(TbxWindow window);  // global
TbxWindowLook TbxWindowGetLook(TbxWindow window);
int16_t TbxWindowGetProcId(TbxWindow window);
int16_t TbxWindowGetKind(TbxWindow window);
void TbxWindowSetKind(TbxWindow window, int16_t kind);
// The window's definition value: 0 for the layer's own drawing; 1 marks a
// window that a press does not activate by itself (the program brings it
// forward).  0 for no window.
int32_t TbxWindowGetDefinition(TbxWindow window);
void TbxWindowSetDefinition(TbxWindow window, int32_t definition);
// The object that draws and handles the window for the program (null when
// none; not owned by the window).
void* TbxWindowGetOwnerObject(TbxWindow window);
void TbxWindowSetOwnerObject(TbxWindow window, void* object);
int32_t TbxWindowGetRefCon(TbxWindow window);
void TbxWindowSetRefCon(TbxWindow window, int32_t refCon);
std::string TbxWindowGetTitle(TbxWindow window);
void TbxWindowSetTitle(TbxWindow window, TbxConstPString title);
bool TbxWindowIsVisible(TbxWindow window);
bool TbxWindowIsHilited(TbxWindow window);
void TbxWindowHighlight(TbxWindow window, bool hilited);

// Draws the window's grow box (none when its look has none) into its port,
// over the content's bottom right corner, as the front window's when it is
// hilited; the current port is kept.
void TbxWindowDrawGrowIcon(TbxWindow window);

// Update regions, in the port's local coordinates.
void TbxWindowInvalRect(TbxWindow window, const TbxRect& local);
void TbxWindowInvalRegion(TbxWindow window, const TbxRegion& local);
void TbxWindowValidRect(TbxWindow window, const TbxRect& local);
TbxRegion TbxWindowUpdateRegion(TbxWindow window);
// Drawing limited to the update region, which is emptied; EndUpdate puts the
// visible region back.
void TbxWindowBeginUpdate(TbxWindow window);
void TbxWindowEndUpdate(TbxWindow window);

// Paint messages: a visible window whose update region grows is owed one
// (its pending-update marker).  When an event fetch finds no input or posted
// event waiting, the layer sends kNativeMsgPaint to every window owed one,
// front to back, before it makes update events; an answer of 0 (the default
// handling) clears the marker and leaves the update to the update event, a
// non-zero answer leaves the marker as the procedure left it (the message
// comes again at the next fetch while the marker and the update remain).
// Taking the update (TbxWindowBeginUpdate) clears it too.  No paint message
// is sent while one is being handled.
// The layer's answer to a paint message: 1 when the window is a toolbox
// window with an update to paint, else 0.
int16_t TbxWindowPaint(TbxWindow window);
// Clears the window's marker: it was painted, or needs no paint message.
void TbxWindowPaintDone(TbxWindow window);
bool TbxWindowPaintPending(TbxWindow window);

// Marked clicks: a left press in the content of a window that takes them is
// offered to the window's procedure as usual; the layer's default handling
// of it (TbxNativeDefaultProc) then queues it as a mouse-down whose point is
// the marker kTbxMarkedClickPoint and answers 1, so that the procedure can
// have it run at once (TbxMarkedClickTake).  A marked click still queued
// when the procedure returns becomes an ordinary mouse-down at its point.
constexpr TbxPoint kTbxMarkedClickPoint{-5, -1};
void TbxWindowSetMarkedClicks(TbxWindow window, bool on);
bool TbxWindowTakesMarkedClicks(TbxWindow window);

// Points between the current port's local coordinates and global ones.
void TbxPointLocalToGlobal(TbxPoint* point);
void TbxPointGlobalToLocal(TbxPoint* point);

// The main frame: a top-level native window of frame (screen) with a
// caption, the menu bar below it and the MDI client filling the rest.  It
// becomes TbxNativeMainFrame and its client TbxNativeMdiClient.
TbxNativeWindow TbxMainFrameOpen(const TbxRect& frame, const std::string& title);
// The menu bar's rectangle (global): under the frame's caption, or the top
// of the screen without a frame.
TbxRect TbxMenuBarRect();
// The MDI client's rectangle (global), or the work area without one.
TbxRect TbxMdiClientRect();

namespace tbx {

// The next activate or update event the mask admits (bit 8, bit 6), taken
// off the queue when remove (an update stays until BeginUpdate).
bool NextWindowEvent(uint16_t mask, bool remove, TbxEvent* event);
// Sends the paint messages owed (see above).
void SendPaintMessages();
// Forgets every toolbox window (their ports too) and the native windows.
void ResetToolboxWindows();

}  // namespace tbx

// --- Tracking the mouse after a press (tbx_window_tracking.cc) ------------------
// Each polls the input (TbxMouseButtonHeld sleeps a tick a poll) until the
// button is up, so each ends when the input source does.

// Follows the mouse from start (global) and moves the window by how far it
// went, unless it was released outside limits (global); the window is
// selected unless the command key is down.
void TbxWindowDrag(TbxWindow window, TbxPoint start, const TbxRect& limits);
// Follows the mouse from start and answers the new content size as
// height << 16 | width, kept within sizeLimits (top: the least height, left:
// the least width, bottom and right the greatest), or 0 when unchanged.
int32_t TbxWindowGrow(TbxWindow window, TbxPoint start, const TbxRect& sizeLimits);
// True when the button came up inside the close box.
bool TbxWindowTrackGoAway(TbxWindow window, TbxPoint start);
// True when the button came up inside the zoom box (part kTbxInZoomIn or
// kTbxInZoomOut); TbxWindowTrackZoomBox (tbx_windows.h) answers this for a
// toolbox window.
bool TbxWindowTrackBox(TbxWindow window, TbxPoint start, int16_t part);
// The tracking mode: on (1) while a drag inside a window follows the mouse
// (a form's splitter), off (0) otherwise.  The layer only records it.
void TbxTrackingModeSet(int16_t on);
int16_t TbxTrackingMode();
