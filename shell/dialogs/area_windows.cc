#include "shell/dialogs/area_windows.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "forms/objects/plugin_area_call.h"
#include "kernel/system/win32_utils_windows.h"
#include "language/forms/object_records.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"
#include "processes/process_table.h"
#include "shell/windows/menu_bars.h"
#include "shell/windows/window_searches.h"
#include "shell/windows/window_table.h"

namespace {

constexpr int32_t kAreaValueAt = kAreaRecordValue;
constexpr int32_t kAreaActiveAt = kAreaRecordActive;
constexpr int32_t kAreaStateAt = kAreaRecordState;
constexpr int32_t kVarFormatAt = 207;
constexpr uint8_t kAreaSubKind = 11;
constexpr TbxResType kHiddenWindowType = TbxFourCC("WNVS");
constexpr int16_t kEditMenu = 262, kFormEditMenu = 1500;
constexpr int32_t kPluginMenuFirst = 0x20000000, kPluginMenuEnd = 0x21000000;
constexpr int32_t kTitleMax = 80, kNameMax = 31;
constexpr int16_t kModeOpen = 0, kModeEvent = 1, kModeClose = 2;
constexpr uint16_t kEventCursor = 18, kEventDrop = 39;

LanguageAreaServices gServices;
std::vector<LanguageWindowEntry> gTable;

uint8_t* Bytes(TbxHandle h) { return static_cast<uint8_t*>(TbxHandleDeref(h)); }

TbxHandle NewAreaRecord(TbxConstPString name) {
  const TbxHandle h = TbxHandleNew(kVariableRecordSize);
  if (!h) return h;
  uint8_t* r = Bytes(h);
  std::memset(r, 0, size_t(kVariableRecordSize));
  r[kObjType] = kFormObjVariable;
  r[kVarSubKind] = kAreaSubKind;
  // The variable and the area's command are named after the area.
  std::memcpy(r + kVarName, name, size_t(name[0]) + 1);
  std::memcpy(r + kVarFormatAt, name, size_t(name[0]) + 1);
  return h;
}

bool OwnWindow(TbxNativeWindow window) { return ProcessOfWindow(window) == GetCurrentProcessNum(); }

// Writes the area event record and passes it to the entry's area; the
// reply (the record's message) afterwards.
uint32_t Send(int16_t index, uint16_t code, uint32_t message, int16_t mode, TbxPoint where = {0, 0},
              uint16_t modifiers = 0) {
  ProcessEventRecord& e = PluginAreaEvent();
  e.kind = code;
  e.message = message;
  e.when = TbxTickCount();
  e.where = where;
  e.modifiers = modifiers;
  LanguageWindowSync(index, mode);
  return PluginAreaEvent().message;
}

void RemoveEntry(int16_t index) {
  LanguageWindowEntry& e = gTable[size_t(index - 1)];
  TbxHandleDispose(e.area);
  gTable.erase(gTable.begin() + (index - 1));
}

// The language window in front that belongs to the running process.
int16_t FrontOwnIndex() {
  const TbxNativeWindow w = FrontLanguageWindow();
  const int16_t i = LanguageWindowIndex(w);
  return i != 0 && OwnWindow(w) ? i : 0;
}

bool InContent(TbxNativeWindow window, TbxPoint global) {
  const TbxRect r = TbxWindowContentRect(window);
  return global.v >= r.top && global.v < r.bottom && global.h >= r.left && global.h < r.right;
}

void AfterResize(int16_t index) {
  Send(index, kAreaWinResized, 0, kModeEvent);
  Send(index, kAreaWinAfterResize, 0, kModeEvent);
}

bool MouseDown(ProcessEventRecord* event) {
  TbxWindow w = 0;
  const int16_t part = TbxWindowFind(event->where, &w);
  const int16_t index = LanguageWindowIndex(w);
  if (index == 0) return false;
  switch (part) {
    case kTbxInContent: {
      TbxWindowSelect(w);
      TbxPortSet(TbxWindowPort(w));
      TbxPoint local = event->where;
      TbxPointGlobalToLocal(&local);
      Send(index, kAreaWinClick, event->message, kModeEvent, local, event->modifiers);
      return true;
    }
    case kTbxInDrag: {
      TbxRect screen{};
      GetScreenBounds(&screen, false);
      TbxWindowDrag(w, event->where, screen);
      return true;
    }
    case kTbxInGrow: {
      TbxRect limits{};
      int32_t size = 0;
      if (LanguageWindowSizeLimits(index, &limits) && LanguageWindowGrow(*event, limits, &size)) {
        gTable[size_t(index - 1)].size = TbxRect{0, 0, int16_t(size >> 16), int16_t(size)};
        AfterResize(index);
      }
      return true;
    }
    case kTbxInGoAway:
      if (TbxWindowTrackGoAway(w, event->where)) LanguageWindowClose(w, false);
      return true;
    case kTbxInZoomIn:
    case kTbxInZoomOut: {
      TbxRect limits{};
      LanguageWindowSizeLimits(index, &limits);
      if (TbxWindowTrackBox(w, event->where, part)) {
        TbxWindowZoom(w, part, true);
        AfterResize(index);
      }
      return true;
    }
    default: return false;
  }
}

bool Activate(const ProcessEventRecord& event) {
  const int16_t index = LanguageWindowIndex(event.message);
  if (index == 0) return false;
  const bool on = (event.modifiers & kEventActiveBit) != 0;
  const LanguageWindowEntry& e = gTable[size_t(index - 1)];
  if (on && !e.active) Send(index, kAreaWinActivate, 0, kModeEvent);
  if (!on && e.active) Send(index, kAreaWinDeactivate, 0, kModeEvent);
  return true;
}

}  // namespace

void SetLanguageAreaServices(const LanguageAreaServices& services) { gServices = services; }

int16_t LanguageWindowCount() { return int16_t(gTable.size()); }

LanguageWindowEntry* LanguageWindowAt(int16_t index) {
  if (index < 1 || size_t(index) > gTable.size()) return nullptr;
  return &gTable[size_t(index - 1)];
}

int16_t LanguageWindowIndex(TbxNativeWindow window) {
  if (window == 0) return 0;
  for (size_t i = gTable.size(); i > 0; --i)
    if (gTable[i - 1].window == window) return int16_t(i);
  return 0;
}

int16_t LanguageWindowIndexByForm(int32_t areaRef) {
  for (size_t i = gTable.size(); i > 0; --i)
    if (gTable[i - 1].areaRef == areaRef) return int16_t(i);
  return 0;
}

bool IsLanguageWindow(TbxNativeWindow window) { return LanguageWindowIndex(window) != 0; }

bool LanguageWindowSync(int16_t index, int16_t mode) {
  LanguageWindowEntry* e = LanguageWindowAt(index);
  if (e == nullptr || !e->area || gServices.call == nullptr || !OwnWindow(e->window)) return false;
  uint8_t* r = Bytes(e->area);
  std::memcpy(r + kAreaValueAt, &e->areaRef, 4);
  r[kAreaActiveAt] = e->active;
  r[kAreaStateAt] = e->state;
  const TbxPort saved = TbxPortGet();
  if (PluginAreaEvent().kind != kAreaWinUpdate) TbxPortSet(TbxWindowPort(e->window));
  const TbxHandle area = e->area;
  const TbxNativeWindow window = e->window;
  gServices.call(area, mode);
  // The area may have opened or closed windows: the entry is found again.
  e = LanguageWindowAt(LanguageWindowIndex(window));
  if (e != nullptr && e->area == area) {
    r = Bytes(area);
    std::memcpy(&e->areaRef, r + kAreaValueAt, 4);
    e->active = r[kAreaActiveAt] == 1 ? 1 : 0;
    e->state = r[kAreaStateAt] == 1 ? 1 : 0;
  }
  if (PluginAreaEvent().kind != kAreaWinUpdate) TbxPortSet(saved);
  return true;
}

TbxNativeWindow OpenAreaWindow(TbxConstPString name, const TbxRect& rect, TbxConstPString title,
                               int16_t definitionId, bool keepOnScreen) {
  if (name == nullptr || name[0] == 0 || gServices.slot_of == nullptr) return 0;
  unsigned char areaName[32] = {};
  areaName[0] = std::min<uint8_t>(name[0], kNameMax);
  std::memcpy(areaName + 1, name + 1, areaName[0]);
  const int16_t slot = gServices.slot_of(areaName);
  if (slot == 0) return 0;
  unsigned char shownTitle[256] = {};
  if (title) {
    shownTitle[0] = std::min<uint8_t>(title[0], kTitleMax);
    std::memcpy(shownTitle + 1, title + 1, shownTitle[0]);
  }
  const bool visible = !TbxResourceGet(kHiddenWindowType, slot);
  const TbxNativeWindow window = OpenLanguageWindow(rect, keepOnScreen, shownTitle, visible,
                                                    definitionId, 0, kTbxWindowInFront, true, 0);
  if (window == 0) return 0;
  LanguageWindowEntry entry;
  entry.window = window;
  std::memcpy(entry.areaName, areaName, sizeof areaName);
  entry.slot = slot;
  GetScreenBounds(&entry.size, false);
  entry.area = NewAreaRecord(areaName);
  if (!entry.area) return window;  // memory: the window stays, no area
  gTable.push_back(std::move(entry));
  const int16_t index = LanguageWindowCount();
  Send(index, kAreaWinOpen, 0, kModeOpen, TbxPoint{-1, -1});
  LanguageWindowEntry* e = LanguageWindowAt(LanguageWindowIndex(window));
  if (e == nullptr) return 0;
  if (e->areaRef == 0) {
    // The area refused the window: nothing remains of it.
    RemoveEntry(LanguageWindowIndex(window));
    WindowDisposeChecked(window);
    return 0;
  }
  const uint32_t reply = Send(LanguageWindowIndex(window), kAreaWinOpened, 0, kModeEvent);
  e = LanguageWindowAt(LanguageWindowIndex(window));
  if (e != nullptr) {
    if (reply == kAreaReplyOpenedPlain) e->firstFlag = 0;
    if ((reply & 0xFF) == 1) e->offscreen = 1;
  }
  MenuBarRedrawIfFront();
  return window;
}

bool LanguageWindowClose(TbxNativeWindow window, bool forced) {
  int16_t index = LanguageWindowIndex(window);
  if (index == 0) return false;
  gTable[size_t(index - 1)].closeState = 2;
  const uint32_t reply = Send(index, kAreaWinCloseBox, forced ? kAreaForcedClose : 0, kModeClose);
  index = LanguageWindowIndex(window);
  if (index == 0) return true;  // the area closed it itself
  if (reply == kAreaReplyCloseRefused) {
    Send(index, kAreaWinCloseRefused, 0, kModeEvent);
    if (LanguageWindowEntry* e = LanguageWindowAt(LanguageWindowIndex(window))) e->closeState = 0;
    return false;
  }
  RemoveEntry(index);
  WindowDisposeChecked(window);
  MenuBarRedrawIfFront();
  return true;
}

bool LanguageWindowUpdate(TbxNativeWindow window) {
  const int16_t index = LanguageWindowIndex(window);
  if (index == 0) return false;
  WindowBeginDrawing(window);
  const TbxPort saved = TbxPortGet();
  TbxPortSet(TbxWindowPort(window));
  Send(index, kAreaWinUpdate, window, kModeEvent);
  TbxPortSet(saved);
  WindowEndDrawing(window);
  return true;
}

void LanguageWindowsIdle() {
  for (int16_t i = LanguageWindowCount(); i >= 1; --i) {
    LanguageWindowEntry* e = LanguageWindowAt(i);
    if (e == nullptr || !OwnWindow(e->window)) continue;
    if (e->closeState == 1) LanguageWindowClose(e->window, false);
    else Send(i, kAreaWinIdle, 0, kModeEvent);
  }
}

bool LanguageWindowMenuCommand(int32_t command) {
  const int16_t menu = int16_t(command >> 16), item = int16_t(command & 0xFFFF);
  uint16_t code = 0;
  uint32_t message = 0;
  if (menu == kEditMenu || menu == kFormEditMenu) {
    switch (item) {
      case 1: code = kAreaWinUndo; break;
      case 2: code = kAreaWinEditItem2; break;
      case 4: code = kAreaWinCut; break;
      case 5: code = kAreaWinCopy; break;
      case 6: code = kAreaWinPaste; break;
      case 7: code = kAreaWinClear; break;
      default: return false;
    }
  } else if (command >= kPluginMenuFirst && command < kPluginMenuEnd) {
    code = kAreaWinMenu;
    message = uint32_t(command);
  } else {
    return false;
  }
  const int16_t index = LanguageWindowIndex(FrontLanguageWindow());
  if (index == 0) return false;
  Send(index, code, message, kModeEvent);
  return true;
}

bool LanguageWindowEvent(ProcessEventRecord* event) {
  switch (event->kind) {
    case kEventMouseDown: return MouseDown(event);
    case kEventKeyDown:
    case kEventAutoKey: {
      const int16_t index = LanguageWindowIndex(FrontLanguageWindow());
      if (index == 0) return false;
      return Send(index, event->kind, event->message, kModeEvent, event->where, event->modifiers) !=
             kAreaReplyKeyNotTaken;
    }
    case kEventKeyUp: return false;
    case kEventUpdate: return LanguageWindowUpdate(event->message);
    case kEventActivate: return Activate(*event);
    case kEventCursor: {
      const int16_t index = FrontOwnIndex();
      if (index == 0 || !InContent(gTable[size_t(index - 1)].window, event->where)) return false;
      Send(index, kEventCursor, 0, kModeEvent, event->where, event->modifiers);
      return true;
    }
    case kEventDrop: {
      TbxWindow w = 0;
      const int16_t part = TbxWindowFind(event->where, &w);
      const int16_t index = LanguageWindowIndex(w);
      if (index == 0) return false;
      if (part == kTbxInContent)
        Send(index, event->kind, event->message, kModeEvent, event->where, event->modifiers);
      return true;
    }
    case kEventMessage: return false;
    default: {
      const int16_t index = FrontOwnIndex();
      if (index == 0) return false;
      Send(index, event->kind, event->message, kModeEvent, event->where, event->modifiers);
      return true;
    }
  }
}

bool LanguageWindowSizeLimits(int16_t index, TbxRect* limits) {
  *limits = TbxRect{kAreaMinHeight, kAreaMinWidth, kAreaMaxSize, kAreaMaxSize};
  const uint32_t reply = Send(index, kAreaWinSizeQuery, 0, kModeEvent);
  if (PluginAreaEvent().kind != kAreaReplySizeGiven) return true;
  if (int32_t(reply) == kAreaReplyNoSize) return false;
  // The least size the area asks for: height in the high half, width in the
  // low one, as the platform's grow answers a size.
  limits->top = int16_t(reply >> 16);
  limits->left = int16_t(reply & 0xFFFF);
  return true;
}

bool LanguageWindowGrow(const ProcessEventRecord& event, const TbxRect& limits, int32_t* size) {
  TbxWindow w = 0;
  TbxWindowFind(event.where, &w);
  if (w == 0) return false;
  const int32_t grown = TbxWindowGrow(w, event.where, limits);
  if (grown == 0) return false;
  TbxWindowSize(w, int16_t(grown & 0xFFFF), int16_t(grown >> 16), true);
  if (size) *size = grown;
  return true;
}

bool LanguageWindowGrowClamped(const ProcessEventRecord& event, int16_t minWidth, int16_t minHeight,
                               int16_t maxWidth, int16_t maxHeight) {
  return LanguageWindowGrow(event, TbxRect{minHeight, minWidth, maxHeight, maxWidth}, nullptr);
}

void CloseAllLanguageWindows() {
  for (int16_t i = LanguageWindowCount(); i >= 1; --i)
    if (LanguageWindowEntry* e = LanguageWindowAt(i)) LanguageWindowClose(e->window, true);
}
