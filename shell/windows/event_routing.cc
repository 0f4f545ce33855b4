#include "shell/windows/event_routing.h"

#include <cctype>

#include "platform/tbx_input.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_sound.h"
#include "processes/event_queues.h"
#include "processes/process_table.h"
#include "shell/windows/window_searches.h"
#include "shell/windows/window_table.h"

namespace {

constexpr uint32_t kAppleEventClass = TbxFourCC("aevt");
constexpr uint32_t kQuitEventId = TbxFourCC("quit");
constexpr uint8_t kEscape = 0x1B, kBackspace = 0x08;

bool userBreak = false;

QuitPoster quitPoster = nullptr;

// Process 1 when its entry is in use, else 0.
int16_t ApplicationProcessOrNone() {
  const ProcessEntry* e = ProcessEntryAt(1);
  return e != nullptr && e->inUse ? 1 : 0;
}

// Whether an enabled item of the bar's menus has key as its equivalent.
bool KeyNamesMenuCommand(uint8_t key) {
  const int upper = std::toupper(key);
  for (int16_t id : TbxMenuBarGet()) {
    const TbxMenu menu = TbxMenuGet(id);
    for (int16_t item = 1; item <= TbxMenuCountItems(menu); ++item) {
      const uint8_t k = TbxMenuItemGetKey(menu, item);
      if (k != 0 && std::toupper(k) == upper && TbxMenuItemIsEnabled(menu, item)) return true;
    }
  }
  return false;
}

int16_t RouteMouseDown(ProcessEventRecord* event) {
  TbxNativeWindow window = 0;
  int16_t part = TbxWindowFind(event->where, &window);
  const TbxNativeWindow modal = GetModalWindow();
  const TbxNativeWindow temporary = GetTemporaryWindow();
  bool redirected = false;
  if (modal != 0 && window != modal && window != temporary) {
    part = kTbxInDesk;
    redirected = true;
  }
  if (temporary != 0 && window != temporary) {
    SetTemporaryWindow(0);
    WindowForget(temporary);
    TbxWindowDispose(temporary);
  }
  const int16_t capturing = GetFrontProcess();
  if (capturing != 0 && event->kind == kEventMouseDown) return capturing;
  int16_t result = 0;
  switch (part) {
    case kTbxInDesk: result = redirected ? ProcessOfWindow(modal) : 0; break;
    case kTbxInMenuBar: {
      const TbxNativeWindow first = FirstLanguageWindow();
      result = first != 0 ? ProcessOfWindow(first) : ApplicationProcessOrNone();
      break;
    }
    case kTbxInDrag:
      if (WindowNotBehindModal(window) && WindowEntryData(window) != kWindowKindFloating)
        WindowActivate(window, false, false);
      result = 0;
      break;
    case kTbxInGoAway:
      if (window == GetPlatformDialogWindow() && TbxWindowTrackGoAway(window, event->where)) {
        ClosePlatformDialog();
        result = 0;
        break;
      }
      result = RouteClickToWindow(*event, window, part);
      break;
    default: result = RouteClickToWindow(*event, window, part); break;
  }
  UpdateWindowHighlights();
  return result;
}

int16_t RouteKey(const ProcessEventRecord& event) {
  const uint8_t character = static_cast<uint8_t>(event.message & 0xFF);
  if (character == kEscape && (event.modifiers & kTbxContextualClick) != 0) return 0;
  const int16_t capturing = GetFrontProcess();
  if (capturing != 0) {
    const bool commandShift =
        (event.modifiers & (kTbxCmdKey | kTbxShiftKey)) == (kTbxCmdKey | kTbxShiftKey);
    if (commandShift && (character == kBackspace || character == 0x28)) {
      userBreak = true;
      SetCapturingProcess(0);
      return 0;
    }
    return capturing;
  }
  const TbxNativeWindow window = WindowForKeyEvent(event);
  if (window == 0) return ApplicationProcessOrNone();
  return ProcessOfWindow(window);
}

int16_t RouteUpdate(const ProcessEventRecord& event) {
  // The platform's own dialog is drawn at once, by nobody's process.
  if (PlatformDialogEvent(event)) return 0;
  const TbxNativeWindow window = event.message;
  const int16_t owner = ProcessOfWindow(window);
  if (owner == 0) {
    // Nobody draws it: validate it so the platform stops reporting it.
    TbxWindowBeginUpdate(window);
    TbxWindowEndUpdate(window);
  }
  return owner;
}

// A drag asked through the toolbox calls: a window no modal window stands in
// front of comes forward once, through the window table, and is dragged
// from there; the platform's drag selects it again, which keeps the place
// the table gave it.  Behind a modal window: the beep.
void ToolboxDrag(TbxNativeWindow window, TbxPoint start) {
  if (window == 0 || !WindowNotBehindModal(window)) {
    TbxBeep(1);
    return;
  }
  WindowSelect(window);
  TbxWindowDrag(window, start, TbxNativeScreenRect());
}

int16_t ToolboxMouseDown(const ProcessEventRecord& event) {
  TbxNativeWindow window = 0;
  int16_t part = TbxWindowFind(event.where, &window);
  const TbxNativeWindow modal = GetModalWindow();
  const bool redirected = modal != 0 && window != modal;
  if (redirected) part = kTbxInDesk;
  switch (part) {
    case kTbxInDesk: return redirected ? ProcessOfWindow(modal) : 0;
    case kTbxInMenuBar: {
      const TbxNativeWindow first = FirstLanguageWindow();
      return first != 0 ? ProcessOfWindow(first) : ApplicationProcessOrNone();
    }
    case kTbxInDrag: ToolboxDrag(window, event.where); return 0;
    case kTbxInGoAway:
      if (window == GetPlatformDialogWindow()) {
        ClosePlatformDialog();
        return 0;
      }
      return RouteClickToWindow(event, window, part);
    default: return RouteClickToWindow(event, window, part);
  }
}

}  // namespace

void SetQuitPoster(QuitPoster poster) { quitPoster = poster; }

TbxNativeWindow WindowForKeyEvent(const ProcessEventRecord& event) {
  if (GetModalWindow() != 0) return GetModalWindow();
  const bool command =
      (event.modifiers & kTbxCmdKey) != 0 &&
      (event.modifiers & ~(kTbxCmdKey | kTbxShiftKey | kTbxButtonUp | kTbxAlphaLock)) == 0;
  const uint8_t character = static_cast<uint8_t>(event.message & 0xFF);
  if (command && KeyNamesMenuCommand(character)) {
    const int upper = std::toupper(character);
    if (upper != 'A' && upper != 'C' && upper != 'V' && upper != 'X' && upper != 'Z')
      return FirstLanguageWindow();
  }
  return FindModalOrActiveWindow();
}

int16_t RouteClickToWindow(const ProcessEventRecord& event, TbxNativeWindow window, int16_t part) {
  if (window == 0 || !WindowNotBehindModal(window)) return 0;
  SetLastClickedWindow(window);
  const bool floating = WindowEntryData(window) == kWindowKindFloating;
  if (window == FirstLanguageWindow()) {
    if (!floating) WindowActivate(window, false, false);
  } else if (part != kTbxInDrag) {
    if (!(window == FirstLanguageWindow() && event.kind == kTbxWheelEvent)) WindowSelect(window);
  }
  return ProcessOfWindow(window);
}

bool UserBreakRaised() { return userBreak; }

bool TakeUserBreak() {
  const bool raised = userBreak;
  userBreak = false;
  return raised;
}

int16_t RouteEventToProcess(ProcessEventRecord* event) {
  switch (event->kind) {
    case kEventMouseDown:
    case kTbxWheelEvent: return RouteMouseDown(event);
    case kEventMouseUp: {
      TbxNativeWindow window = 0;
      TbxWindowFind(event->where, &window);
      return ProcessOfWindow(window);
    }
    case kEventKeyDown:
    case kEventAutoKey: return RouteKey(*event);
    case kEventUpdate: return RouteUpdate(*event);
    case kEventActivate:
      if (!WindowNotBehindModal(event->message)) return 0;
      if (event->message == GetPlatformDialogWindow()) return 0;
      return ProcessOfWindow(event->message);
    case kEventHighLevel: {
      const uint32_t id = (uint32_t(uint16_t(event->where.v)) << 16) | uint16_t(event->where.h);
      if (event->message == kAppleEventClass && id == kQuitEventId) {
        if (quitPoster != nullptr) quitPoster();
        return 0;
      }
      return ProcessOfWindow(FrontLanguageWindow());
    }
    default: return ProcessOfWindow(FrontLanguageWindow());
  }
}

int16_t RouteEventForToolbox(VQzEvent* event) {
  if (event == nullptr) return 0;
  const ProcessEventRecord& record = event->Record();
  int16_t receiver = 0;
  switch (record.kind) {
    case kEventMouseDown: receiver = ToolboxMouseDown(record); break;
    case kEventMouseUp:
    case kTbxWheelEvent: {
      TbxNativeWindow window = 0;
      TbxWindowFind(record.where, &window);
      receiver = ProcessOfWindow(window);
      break;
    }
    case kEventKeyDown:
    case kEventAutoKey: receiver = ProcessOfWindow(WindowForKeyEvent(record)); break;
    default: break;
  }
  // The capturing process takes the event itself; another receiver gets it
  // in its queue.
  if (receiver != 0 && receiver != GetFrontProcess()) ProcessEnqueueEvent(event, receiver);
  return receiver;
}
