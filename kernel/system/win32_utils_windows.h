// Window placement, buttons, the DDE wait, native window styles and the
// system colours, for toolbox-style callers, over the platform's native
// windows (platform/tbx_windows.h).
//
// A toolbox window is handed over as its native window.  What these helpers
// need of the application shell (the tool bar's height, the window table's
// kind codes, the front language window) comes through WindowUtilityHooks;
// a hook left null answers as a shell without tool bar or window table.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"
#include "platform/tbx_windows.h"

struct WindowUtilityHooks {
  // The tool bar's height for a display mode (-1: the current one); null: 0.
  int16_t (*tool_bar_height_for_mode)(int16_t mode) = nullptr;
  // The first visible language window from the front; null: the platform's
  // front dialog.
  TbxNativeWindow (*first_language_window)() = nullptr;
  // The kind code of a window's window-table entry (0 when unregistered);
  // null: the window's toolbox kind as the platform knows it.
  int16_t (*window_entry_data)(TbxNativeWindow window) = nullptr;
  // The kind code of the front process window (1 when none); null: 1.
  int16_t (*front_window_data)() = nullptr;
  // Whether the 3-D look is on; null: on.
  bool (*look3d)() = nullptr;
};
void SetWindowUtilityHooks(const WindowUtilityHooks& hooks);
const WindowUtilityHooks& GetWindowUtilityHooks();

// --- Rectangles ------------------------------------------------------------------

// Converts rect from screen coordinates to the client coordinates of the
// window's top-level frame (the main frame for a popup; a child climbs to its
// top-level parent) and adds 20 to its top and bottom.  Nothing for a window
// the platform does not know, or a null rect.
void ScreenRectToFrameRect(TbxNativeWindow window, TbxRect* rect);
inline void GlobalRectToFrameRect(TbxNativeWindow window, TbxRect* rect) {
  ScreenRectToFrameRect(window, rect);
}
// rect describes the window where it stands.  When the window is maximised
// or minimised, rect is moved by the difference between its normal position
// and where it stands and takes the normal size: the normal (restored)
// rectangle.  Then the tool bar's height is taken from its top and bottom.
void GetNativeWindowBounds(TbxNativeWindow window, TbxRect* rect);
// For a window with a maximise box: part 8 maximises it (unless maximised),
// any other part restores it when it is maximised.
constexpr int16_t kZoomOutPart = 8;
void ZoomNativeWindow(TbxNativeWindow window, int16_t part);
// desktop set: the desktop's client area (the work area).  Clear: the main
// frame's client area with left and top 0 (an iconic frame: the width of its
// normal placement less 8 and its height less 46), the top moved down by the
// tool bar's height and 20 added to the bottom.  All zero without a main frame.
void GetScreenBounds(TbxRect* rect, bool desktop);
// Moves the main frame's MDI client area down by height and shrinks it by as
// much; then every toolbox window that is minimised goes to its minimised
// position less height, and every top-level one of kind 2 (floating) moves
// down by height with the area.  Nothing without an MDI client.
void ShiftWindowsBelowToolBar(int16_t height);
inline void ClientAreaShiftTop(int16_t height) { ShiftWindowsBelowToolBar(height); }

// --- Buttons, clicks, dragging --------------------------------------------------

// Sends the program's icon of the current id as the window's small icon; the
// calls after the first use icon id 205.
void SetWindowSmallIcon(TbxNativeWindow window);
constexpr int16_t kFirstSmallIconId = 128;
constexpr int16_t kLaterSmallIconId = 205;
// The icon id the next SetWindowSmallIcon uses.
void SetWindowIconId(int16_t id);
int16_t GetWindowIconId();
// Shows the push button pressed for 15 ticks, releases it and sends its
// command to its parent.  Nothing for a hidden button or a window that is not
// a push button.
void FlashButton(TbxNativeWindow button);
// Sends a left-button-down at point (local to the control) to the control.
void ClickNativeControl(TbxNativeWindow control, TbxPoint point);
// FlashButton for every push button of the front language window whose title
// holds '&' followed by character (toolbox text, both upper-cased); returns
// how many were pressed (0 without a front window).
int32_t PressButtonByMnemonic(uint8_t character);
// Starts moving the window as if its caption were dragged at the mouse.
void DragWindowByCaption(TbxNativeWindow window);
inline void DragNativeWindow(TbxNativeWindow window) { DragWindowByCaption(window); }

// --- DDE -------------------------------------------------------------------------

// The frame's DDE handling sets these: a conversation has begun; its execute
// request has been handled.
void SetDdeConversationStarted(bool started);
bool DdeConversationStarted();
void SetDdeExecuteHandled(bool handled);
bool DdeExecuteHandled();
// Waits for a DDE conversation: at most ten event fetches of 5 ticks while
// none has begun.  When one has and its execute request has not been handled,
// the main frame's queued execute message is handed to the frame's window
// procedure.  True when a message was handed over.
bool WaitForDDEExecute();
inline bool WaitForDdeOpen() { return WaitForDDEExecute(); }

// --- Native styles, menus, system values ---------------------------------------

// Hands the native style of the window kind and definition id to the layer
// (the table of native styles); other kinds hand nothing over.  Kind 8 sets
// the layer's option 159, every other call clears it.
void PrepareNativeWindowStyle(int16_t kind, int16_t definitionId);
constexpr int32_t kLayerOptionKind8Style = 159;
// Items of the last menu of the main frame's menu bar (0 without menus).
int32_t GetLastMenuItemCount();
int32_t GetMenuBarHeight();
int32_t GetFullScreenHeight();
int32_t GetFullScreenWidth();
// 1 primary, 2 secondary, 3 both, 0 none (swapped buttons respected).
int32_t GetMouseButtons();
bool GetCapsLockState();
void FlushGdi();

// --- System colours -------------------------------------------------------------

// The system colours as colour references (0x00BBGGRR) and as toolbox colours.
struct SystemColors {
  uint32_t windowFrame, buttonShadow, buttonFace, highlightText, buttonText, grayText,
      buttonHighlight, highlight, infoBackground;
  TbxColor48 windowFrameRGB, buttonShadowRGB, buttonFaceRGB, buttonTextRGB, buttonHighlightRGB,
      highlightRGB;
};
// Reads them; the tool-tip background only on major version 4 and later.
void LoadSystemColors();
const SystemColors& CurrentSystemColors();
// With the 3-D look: the current port's background becomes the button face
// and its foreground the button text colour (as loaded last).
void ApplyButtonColors();
// The current port's colours from colour references (each byte x 257).
void SetForeColor24(uint32_t colorRef);
void SetBackColor24(uint32_t colorRef);

// --- Libraries and file defaults -----------------------------------------------

// Loads a shared library by path without any error box; null on failure.
void* LoadLibraryQuiet(TbxConstPString path);
// An entry point of a loaded library; null when absent.
void* DelayGetProcAddress(void* module, const char* name);
// The creator code of new files (TbxFileDefaultSet (1, 0, code)).
void SetDefaultFileCreator(OSType code);
