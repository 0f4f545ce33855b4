#include "resources/runtime/clipboard_glue_windows.h"

#include <string>

#include "platform/mac_roman.h"

namespace {

WindowGlueHooks gHooks;

constexpr uint16_t kMouseDownEvent = 1;
constexpr uint16_t kControlKeyModifier = 0x1000;

}  // namespace

void SetWindowGlueHooks(const WindowGlueHooks& hooks) { gHooks = hooks; }

void SelectWindowForProcess(TbxNativeWindow window) {
  if (gHooks.window_select) gHooks.window_select(window);
}

bool WindowEntryFlagged(TbxNativeWindow window) {
  int16_t kind = 0;
  bool recordFlag = false;
  bool entryFlag = false;
  if (!gHooks.window_entry || !gHooks.window_entry(window, &kind, &recordFlag, &entryFlag)) {
    return false;
  }
  if (kind == 2 || kind == 3 || kind == 8) return false;
  return recordFlag || entryFlag;
}

void WindowSetTitleIfChanged(TbxNativeWindow window, TbxConstPString title) {
  if (!title || !TbxNativeWindowExists(window)) return;
  const std::string wanted = tbx::MacRomanToUtf8(title + 1, title[0]);
  if (TbxNativeWindowTitle(window) != wanted) TbxNativeWindowSetTitle(window, wanted);
}

bool MouseButtonDownAt(TbxPort port, TbxPoint* where) {
  const bool down = (TbxNativePhysicalButtons() & 3) != 0;
  if (port != 0) {
    TbxPortSet(port);
    if (where) TbxGetMouse(where);
  }
  return down;
}

bool SetCursorUnlessBusy(const void* cursor, TbxNativeWindow owner) {
  if (owner != 0) {
    const TbxNativeWindow under = TbxNativeWindowAtPoint(TbxNativeCursorPos());
    if (under != 0 && under != owner && gHooks.window_busy && gHooks.window_busy(under)) {
      return false;
    }
  }
  TbxCursorSet(cursor);
  return true;
}

bool IsContextualClick(const TbxEvent& event) {
  return event.what == kMouseDownEvent && (event.modifiers & kControlKeyModifier) != 0;
}

bool TrackZoomBox(TbxNativeWindow window, TbxPoint point, int16_t part) {
  return TbxWindowTrackZoomBox(window, point, part);
}
