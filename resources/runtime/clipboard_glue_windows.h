// Window helpers for windows, forms and the chart code: selecting a window
// for its process, the window table's flag, titles, the mouse, the cursor
// over busy windows, contextual clicks and the zoom box.
//
// A toolbox window is handed over as its native window.  What these need of
// the window table (processes layer) comes through WindowGlueHooks; a hook
// left null answers as a window that has no entry.
#pragma once

#include <cstdint>

#include "platform/tbx_ports.h"
#include "platform/tbx_types.h"
#include "platform/tbx_windows.h"

struct WindowGlueHooks {
  // WindowSelect of the window table.
  void (*window_select)(TbxNativeWindow window) = nullptr;
  // The window's entry: false when it has none; else its kind code, whether
  // the record named by its first user-data word has its flag set, and the
  // entry's own flag.
  bool (*window_entry)(TbxNativeWindow window, int16_t* kind, bool* recordFlag,
                       bool* entryFlag) = nullptr;
  // Whether the window's busy flag is set.
  bool (*window_busy)(TbxNativeWindow window) = nullptr;
};
void SetWindowGlueHooks(const WindowGlueHooks& hooks);

void SelectWindowForProcess(TbxNativeWindow window);
// False when the window has no entry or its kind is 2, 3 or 8; else whether
// the entry's record flag or its own flag is set.
bool WindowEntryFlagged(TbxNativeWindow window);
// Sets the title (toolbox text) only when it differs from the current one.
void WindowSetTitleIfChanged(TbxNativeWindow window, TbxConstPString title);
// True when the left or right mouse button is down.  With a port, it is made
// current and, with where, the mouse is given in its coordinates.
bool MouseButtonDownAt(TbxPort port, TbxPoint* where);
// Sets the cursor (null: the arrow) unless an owner window is given and the
// mouse lies over another window whose busy flag is set; false then.
bool SetCursorUnlessBusy(const void* cursor, TbxNativeWindow owner);
// A mouse-down (kind 1) with the control key (bit 0x10 of the modifiers'
// high byte).
bool IsContextualClick(const TbxEvent& event);
// TbxWindowTrackZoomBox.
bool TrackZoomBox(TbxNativeWindow window, TbxPoint point, int16_t part);
