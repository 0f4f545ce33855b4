#include "language/dialogs/dialog_events.h"

#include "language/dialogs/dialog_context.h"
#include "language/dialogs/dialog_open.h"
#include "language/dialogs/dialog_registered.h"
#include "platform/tbx_geometry.h"
#include "platform/tbx_toolbox_windows.h"
#include "processes/process_table.h"
#include "shell/toolbar/toolbar.h"
#include "shell/windows/event_routing.h"
#include "shell/windows/typed_windows.h"
#include "shell/windows/window_table.h"

namespace {

constexpr uint16_t kEventFrameworkKey = 44, kEventFrameworkActivate = 38, kEventPointed = 39;

// The window a mouse-down is for, 0 when it is not routed.
TbxNativeWindow ClickWindow(const ProcessEventRecord& event) {
  TbxWindow under = 0;
  const int16_t part = TbxWindowFind(event.where, &under);
  if (part == kTbxInMenuBar) {
    const TbxNativeWindow front = FrontVisibleRegularWindow();
    return WindowTakesMenus(front) ? front : 0;
  }
  if (part == kTbxInSysWindow) return 0;
  if (const TbxNativeWindow modal = GetModalWindow(); modal != 0) {
    const TbxRect content = TbxWindowContentRect(modal);
    if (!TbxPointInRect(event.where, &content)) return modal;
  }
  return under;
}

TbxNativeWindow EventWindow(const ProcessEventRecord& event) {
  switch (event.kind) {
    case kEventMouseDown: return ClickWindow(event);
    case kEventKeyDown:
    case kEventAutoKey:
    case kEventFrameworkKey: return WindowForKeyEvent(event);
    case kEventUpdate:
    case kEventActivate:
    case kEventFrameworkActivate: return event.message;
    case kEventPointed: {
      TbxWindow under = 0;
      TbxWindowFind(event.where, &under);
      return under;
    }
    default: return 0;
  }
}

}  // namespace

bool DispatchEventToDialog(ProcessEventRecord* event) {
  if (event->kind == kEventNull || event->kind == kFormEventIdle) {
    IdleRegisteredDialogs();
    return false;
  }
  const TbxNativeWindow window = EventWindow(*event);
  DialogContext* dialog = FindDialogByWindow(window);
  if (dialog == nullptr) {
    if (event->kind == kEventMouseDown && window != 0 && window == GetToolBarWindow() &&
        GetCurrentProcessNum() == 1) {
      WindowCallTypeHandler(kTypeEventClick, window, event);
      return true;
    }
    return false;
  }
  const bool taken = dialog->eventCallback != nullptr && dialog->eventCallback(dialog, event);
  const bool windowEvent = event->kind == kEventUpdate || event->kind == kEventActivate ||
                           event->kind == kEventFrameworkActivate;
  return windowEvent || taken;
}

void IdleRegisteredDialogs() {
  if (ToolBarQz* toolbar = GetToolBar()) toolbar->Idle();
  FrontProcessNum(true);
  const uint32_t mods = RegisteredDialogsModCount();
  for (DialogContext* c = FirstRegisteredDialog(); c != nullptr;) {
    DialogContext* next = c->nextRegistered;
    const TbxNativeWindow window = DialogWindow(c);
    if (c->eventCallback != nullptr && window != 0 && TbxWindowIsVisible(window) &&
        ProcessOfWindow(window) == GetCurrentProcessNum()) {
      ProcessEventRecord idle;
      idle.kind = kFormEventIdle;
      c->eventCallback(c, &idle);
      if (RegisteredDialogsModCount() != mods) return;
    }
    c = next;
  }
}

TbxNativeWindow FrontVisibleRegularWindow() {
  const TbxNativeWindow front = TbxWindowFront();
  for (TbxNativeWindow w = front; w != 0; w = TbxWindowListNext(w))
    if (TbxWindowIsVisible(w) && TbxWindowGetKind(w) != 14) return w;
  return front;
}

bool DialogWindowTypeHandler(TbxNativeWindow window, int32_t, int16_t eventCode, TbxConstPString,
                             ProcessEventRecord* event) {
  if (eventCode == kTypeEventIdle) {
    DialogContext* dialog = FindDialogByWindow(window);
    if (dialog == nullptr || DialogFields(dialog) == nullptr) return false;
    DialogSendFormEvent(dialog, kFormEventIdle, 0);
    return true;
  }
  if (event == nullptr) return false;
  switch (eventCode) {
    case 1:
    case 3:
    case 4:
    case 6: return DispatchEventToDialog(event);
    default: return false;
  }
}
