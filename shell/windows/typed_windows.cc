#include "shell/windows/typed_windows.h"

#include <vector>

#include "platform/tbx_time.h"
#include "processes/process_table.h"
#include "shell/windows/window_table.h"

namespace {

struct WindowType {
  uint32_t type;
  WindowTypeHandler handler;
  uint8_t flag;
};

std::vector<WindowType> gTypes;

constexpr uint32_t kDesignTypes[] = {TbxFourCC("FORM"), TbxFourCC("ORGA"), TbxFourCC("SRCH"),
                                     TbxFourCC("PROC"), TbxFourCC("STRU"), TbxFourCC("TASK")};
// Ticks between a change of the front window and the floating windows
// following it.
constexpr uint32_t kFollowDelay = 7;

struct Floating {
  bool running = false;
  TbxNativeWindow lastFront = 0;
  uint32_t due = 0;
  bool pending = false;
};
Floating gFloating;

WindowTypeHandler HandlerOf(const WindowEntry& e) {
  if (e.typeIndex < 1 || size_t(e.typeIndex) > gTypes.size()) return nullptr;
  return gTypes[size_t(e.typeIndex - 1)].handler;
}

bool CallHandler(TbxNativeWindow window, int16_t eventCode, ProcessEventRecord* event) {
  const WindowEntry* e = WindowEntryFind(window, false);
  if (e == nullptr || e->typeCode == 0) return false;
  const WindowTypeHandler handler = HandlerOf(*e);
  if (handler == nullptr) return false;
  static const uint8_t kEmpty[1] = {0};
  return handler(window, TbxWindowGetRefCon(window), eventCode, kEmpty, event);
}

// The typed update handler: the type's handler draws the window.
void TypedUpdate(uint32_t window, void*) {
  ProcessEventRecord update;
  update.kind = kEventUpdate;
  update.message = window;
  CallHandler(window, kTypeEventUpdate, &update);
}

// The typed click handler: a click, or an idle call without one.
void TypedClick(const ProcessEventRecord* click, void* argument) {
  const auto window = static_cast<TbxNativeWindow>(reinterpret_cast<uintptr_t>(argument));
  ProcessEventRecord copy;
  if (click != nullptr) copy = *click;
  CallHandler(window, click != nullptr ? kTypeEventClick : kTypeEventIdle,
              click != nullptr ? &copy : nullptr);
}

void SetShownByType(TbxNativeWindow window, bool shown) {
  WindowSetHiddenByProcess(window, !shown);
  if (shown && !TbxWindowIsVisible(window)) TbxWindowShow(window);
  if (!shown && TbxWindowIsVisible(window)) TbxWindowHide(window);
}

bool HideFloating(uint32_t, TbxNativeWindow window, intptr_t) {
  const WindowEntry* e = WindowEntryFind(window, false);
  if (e != nullptr && e->ownerType != 0) SetShownByType(window, false);
  return false;
}

// Floating windows of the front window's type are shown, the others hidden.
bool FollowType(uint32_t, TbxNativeWindow window, intptr_t frontType) {
  const WindowEntry* e = WindowEntryFind(window, false);
  if (e != nullptr && e->ownerType != 0)
    SetShownByType(window, e->ownerType == uint32_t(frontType));
  return false;
}

TbxNativeWindow FrontDocumentOrModal() {
  for (TbxNativeWindow w = TbxWindowListFirst(); w != 0; w = TbxWindowListNext(w)) {
    if (!TbxWindowIsVisible(w)) continue;
    const int32_t kind = WindowEntryData(w);
    if (kind == kWindowKindDocument || kind == kWindowKindModal) return w;
  }
  return 0;
}

void ApplyFront(TbxNativeWindow front) {
  const WindowEntry* e = front != 0 ? WindowEntryFind(front, false) : nullptr;
  if (ApplicationSuspended() || e == nullptr ||
      (e->kind < kWindowKindDefinition255 && e->typeCode == 0)) {
    HideAllFloatingWindows();
    return;
  }
  if (e->ownerType == 0) ForEachTypedWindow(&FollowType, intptr_t(e->typeCode));
}

}  // namespace

void InitWindowTypeTable() {
  gTypes = {{TbxFourCC("TBQz"), nullptr, 1},
            {TbxFourCC("DLQz"), nullptr, 0},
            {TbxFourCC("USER"), nullptr, 0},
            {TbxFourCC("TABL"), nullptr, 0}};
}

void DisposeWindowTypeTable() {
  gTypes.clear();
  gFloating = Floating{};
}

bool SetWindowTypeHandler(uint32_t type, WindowTypeHandler handler) {
  for (WindowType& t : gTypes) {
    if (t.type != type) continue;
    t.handler = handler;
    return true;
  }
  return false;
}

int16_t WindowTypeIndex(uint32_t type) {
  for (size_t i = 0; i < gTypes.size(); ++i)
    if (gTypes[i].type == type) return int16_t(i + 1);
  return 0;
}

void WindowSetTypeValue(TbxNativeWindow window, uint32_t type, uint32_t value) {
  WindowSetHandlers(window, &TypedUpdate, nullptr, nullptr, nullptr);
  WindowSetUserData(window, &TypedClick, reinterpret_cast<void*>(uintptr_t(window)), nullptr,
                    nullptr);
  WindowEntry* e = WindowEntryFind(window, true);
  if (e == nullptr) return;
  e->ownerType = value;
  e->typeIndex = WindowTypeIndex(type);
  e->typeCode = type;
  e->designWindow = 0;
  for (uint32_t design : kDesignTypes)
    if (type == design) e->designWindow = 1;
}

void WindowSendEvent(TbxNativeWindow window, uint32_t type) { WindowSetTypeValue(window, type, 0); }

bool WindowCallTypeHandler(int16_t eventCode, TbxNativeWindow window, ProcessEventRecord* event) {
  if (ProcessOfWindow(window) != GetCurrentProcessNum()) return false;
  return CallHandler(window, eventCode, event);
}

bool WindowHandleEvent(TbxNativeWindow window, ProcessEventRecord* event) {
  const WindowEntry* e = WindowEntryFind(window, false);
  if (e != nullptr && e->typeCode != 0) return CallHandler(window, kTypeEventClick, event);
  return false;
}

TbxNativeWindow ForEachTypedWindow(TypedWindowRoutine routine, intptr_t data) {
  for (TbxNativeWindow w = TbxWindowListFirst(); w != 0; w = TbxWindowListNext(w)) {
    const WindowEntry* e = WindowEntryFind(w, false);
    if (e == nullptr || e->typeCode == 0) continue;
    if (routine(e->typeCode, w, data)) return w;
  }
  return 0;
}

// The front window is looked at on every call, so reset asks nothing more.
void FloatingWindowsFollowFront(bool) {
  if (gFloating.running) return;
  gFloating.running = true;
  const TbxNativeWindow front = FrontDocumentOrModal();
  const uint32_t now = TbxTickCount();
  if (front != gFloating.lastFront) {
    gFloating.lastFront = front;
    gFloating.due = now + kFollowDelay;
    gFloating.pending = true;
  }
  if (gFloating.pending && int32_t(now - gFloating.due) >= 0) {
    gFloating.pending = false;
    ApplyFront(front);
  }
  gFloating.running = false;
}

void HideAllFloatingWindows() { ForEachTypedWindow(&HideFloating, 0); }

void RetargetFloatingWindows(uint32_t type, uint32_t value, bool restore) {
  for (int16_t i = 1; i <= WindowTableCount(); ++i) {
    WindowEntry* e = WindowEntryAt(i);
    if (restore) {
      if (e->savedOwnerType != 0) e->ownerType = e->savedOwnerType;
      e->savedOwnerType = 0;
    } else if (e->ownerType == type) {
      e->savedOwnerType = type;
      e->ownerType = value;
    }
  }
  gFloating.lastFront = 0;
}
