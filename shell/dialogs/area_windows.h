// Language windows: windows whose whole content is a plug-in area.  The
// table lists them with their area; window-level events (clicks by window
// part, keys, updates, activation, edit commands, idle time, closing) reach
// the area as area events in the language's area event record
// (PluginAreaEvent, forms/objects/plugin_area_call.h): the event code in its
// kind, the area's reply in its message.
//
// The area of a window is a variable object record (kind 9, sub-kind 11)
// named after the area, called through the installed area services: in the
// program the plug-in command table (no plug-in is loaded, so no name has a
// slot and no language window opens) and CallPluginArea.  The record's
// value (the area reference), activation and mouse-state bytes are
// exchanged with the table's entry around every call.
//
// Not thread-safe (the program's thread).  The calls may yield when the
// area does.
#pragma once

#include <cstdint>
#include <memory>

#include "gui/clipboard/drag_drop.h"

#include "platform/tbx_types.h"
#include "platform/tbx_windows.h"
#include "processes/process_events.h"

// Area event codes of the windows and replies read.
enum : uint16_t {
  kAreaWinIdle = 0,
  kAreaWinClick = 1,
  kAreaWinUpdate = 6,
  kAreaWinOpen = 16,
  kAreaWinCursor = 18,
  kAreaWinOpened = 20,
  kAreaWinActivate = 21,
  kAreaWinDeactivate = 22,
  kAreaWinAfterResize = 24,
  kAreaWinResized = 25,
  kAreaWinUndo = 30,
  kAreaWinCut = 31,
  kAreaWinCopy = 32,
  kAreaWinPaste = 33,
  kAreaWinClear = 34,
  kAreaWinEditItem2 = 36,
  kAreaWinCloseRefused = 40,
  kAreaWinCloseBox = 41,
  kAreaWinMenu = 42,
  kAreaWinSizeQuery = 50,
};
constexpr int32_t kAreaReplyNoSize = -1;
constexpr uint32_t kAreaReplyOpenedPlain = 101;
constexpr uint32_t kAreaReplyKeyNotTaken = 112;
constexpr uint16_t kAreaReplySizeGiven = 121;
constexpr uint32_t kAreaReplyCloseRefused = 122;
constexpr uint32_t kAreaForcedClose = 130;
// The least size of a window whose area gives none, and the greatest.
constexpr int16_t kAreaMinWidth = 100, kAreaMinHeight = 70, kAreaMaxSize = 32000;

// The area record's state the calls exchange: its 32-bit value (the area
// reference), its activation byte and its mouse-state byte.
constexpr int32_t kAreaRecordValue = 108;
constexpr int32_t kAreaRecordActive = 75;
constexpr int32_t kAreaRecordState = 113;

// How the areas are reached: the slot of an area's name (0: no such area)
// and the call of its record in a mode (0 opening, 1 an event, 2 closing).
struct LanguageAreaServices {
  int16_t (*slot_of)(TbxConstPString name) = nullptr;
  bool (*call)(TbxHandle record, int16_t mode) = nullptr;
};
void SetLanguageAreaServices(const LanguageAreaServices& services);

struct LanguageWindowEntry {
  TbxNativeWindow window = 0;
  unsigned char areaName[32] = {};
  int16_t slot = 0;
  int32_t areaRef = 0;
  TbxRect size{0, 0, 0, 0};  // the limits of a resize, then the size given
  uint8_t firstFlag = 1;     // cleared when the area answered 101 to opening
  uint8_t offscreen = 0;
  uint8_t active = 0;
  uint8_t state = 0;
  TbxHandle area;          // the area's variable object record, owned
  int32_t closeState = 0;  // 0 none, 1 close requested, 2 closing
  // The window's drag-and-drop properties, none until a caller sets them.
  std::unique_ptr<VDragDropProperties> dragProperties;
};

int16_t LanguageWindowCount();
LanguageWindowEntry* LanguageWindowAt(int16_t index);
// 1-based index of the last entry of the window (or of the area
// reference), 0 when none.
int16_t LanguageWindowIndex(TbxNativeWindow window);
int16_t LanguageWindowIndexByForm(int32_t areaRef);
bool IsLanguageWindow(TbxNativeWindow window);

// Passes the area event record to entry index's area, only when its window
// is the running process's.  True when the area was called.
bool LanguageWindowSync(int16_t index, int16_t mode);
// A window showing area name; null when the name is no area, the window
// cannot be made or the area refuses it (nothing is left of it then).
TbxNativeWindow OpenAreaWindow(TbxConstPString name, const TbxRect& rect, TbxConstPString title,
                               int16_t definitionId, bool keepOnScreen);
// Closes a language window unless its area refuses (forced: it is told so).
bool LanguageWindowClose(TbxNativeWindow window, bool forced);
// Draws a language window through its area; false for another window.
bool LanguageWindowUpdate(TbxNativeWindow window);
// Every language window of the running process gets its idle turn, or is
// closed when a close was asked for.
void LanguageWindowsIdle();
// The front language window takes the edit commands of menus 262 and 1500
// and the plug-in menu commands; true when sent.
bool LanguageWindowMenuCommand(int32_t command);
// True when a language window took the event.
bool LanguageWindowEvent(ProcessEventRecord* event);
// The size limits of a resize of entry index, asked of its area (event
// 50): false when the area allows none.
bool LanguageWindowSizeLimits(int16_t index, TbxRect* limits);
// Resizes within limits (top, left: least height and width; bottom, right:
// greatest), or within the given ones; true when the size changed.
bool LanguageWindowGrow(const ProcessEventRecord& event, const TbxRect& limits, int32_t* size);
bool LanguageWindowGrowClamped(const ProcessEventRecord& event, int16_t minWidth, int16_t minHeight,
                               int16_t maxWidth, int16_t maxHeight);
// Closes every language window (at the quit); forced.
void CloseAllLanguageWindows();
