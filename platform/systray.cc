// The recording notification area, message windows, timers and icon objects.
#include "platform/systray.h"

#include <cstring>
#include <map>
#include <utility>

#include "platform/tbx_time.h"

namespace {

struct Timer {
  uint64_t dueMs;
  uint32_t intervalMs;
};

struct Window {
  TbxTrayWindowProc proc;
  std::map<std::string, void*> props;
  std::map<uint32_t, Timer> timers;
};

struct Icon {
  std::string name;    // resource name of the loaded icon at the start of the chain
  TbxTrayIcon origin;  // first icon of the copy chain (itself when loaded)
  bool alive;
};

struct TrayState {
  std::map<std::string, TbxTrayWindowProc> classes;
  std::map<TbxTrayWindow, Window> windows;
  TbxTrayWindow nextWindow = 1;
  std::map<TbxTrayIcon, Icon> icons;
  TbxTrayIcon nextIcon = 1;
  std::map<std::pair<TbxTrayWindow, uint32_t>, TbxNotifyIconData> area;
  std::vector<tbx::TrayCall> calls;
};

TrayState& State() {
  static TrayState state;
  return state;
}

Window* FindWindow(TbxTrayWindow window) {
  auto it = State().windows.find(window);
  return it == State().windows.end() ? nullptr : &it->second;
}

// Copies the fields a modify names into the held record.
void ApplyModify(const TbxNotifyIconData& from, TbxNotifyIconData* to) {
  if (from.flags & kNotifyFlagMessage) to->callbackMessage = from.callbackMessage;
  if (from.flags & kNotifyFlagIcon) to->icon = from.icon;
  if (from.flags & kNotifyFlagTip) std::memcpy(to->tip, from.tip, sizeof to->tip);
  if (from.flags & kNotifyFlagInfo) {
    std::memcpy(to->info, from.info, sizeof to->info);
    std::memcpy(to->infoTitle, from.infoTitle, sizeof to->infoTitle);
    to->infoFlags = from.infoFlags;
    to->timeout = from.timeout;
  }
}

}  // namespace

bool TbxTrayRegisterClass(const char* className, TbxTrayWindowProc proc) {
  if (!className || !*className || !proc) return false;
  State().classes.emplace(className, proc);
  return true;
}

TbxTrayWindow TbxTrayCreateWindow(const char* className, intptr_t createParam) {
  if (!className) return 0;
  auto cls = State().classes.find(className);
  if (cls == State().classes.end()) return 0;
  const TbxTrayWindow id = State().nextWindow++;
  State().windows[id] = Window{cls->second, {}, {}};
  TbxTraySendMessage(id, kTrayMsgCreate, 0, createParam);
  return id;
}

void TbxTrayDestroyWindow(TbxTrayWindow window) {
  if (!FindWindow(window)) return;
  TbxTraySendMessage(window, kTrayMsgDestroy, 0, 0);
  State().windows.erase(window);
}

intptr_t TbxTraySendMessage(TbxTrayWindow window, uint32_t message, uintptr_t wParam,
                            intptr_t lParam) {
  Window* w = FindWindow(window);
  return w ? w->proc(window, message, wParam, lParam) : 0;
}

intptr_t TbxTrayDefWindowProc(TbxTrayWindow, uint32_t, uintptr_t, intptr_t) { return 0; }

bool TbxTraySetProp(TbxTrayWindow window, const char* name, void* value) {
  Window* w = FindWindow(window);
  if (!w || !name) return false;
  w->props[name] = value;
  return true;
}

void* TbxTrayGetProp(TbxTrayWindow window, const char* name) {
  Window* w = FindWindow(window);
  if (!w || !name) return nullptr;
  auto it = w->props.find(name);
  return it == w->props.end() ? nullptr : it->second;
}

bool TbxTraySetTimer(TbxTrayWindow window, uint32_t id, uint32_t intervalMs) {
  Window* w = FindWindow(window);
  if (!w) return false;
  w->timers[id] = Timer{TbxMilliseconds() + intervalMs, intervalMs};
  return true;
}

bool TbxTrayKillTimer(TbxTrayWindow window, uint32_t id) {
  Window* w = FindWindow(window);
  return w && w->timers.erase(id) > 0;
}

int32_t TbxTrayDispatchTimers() {
  const uint64_t now = TbxMilliseconds();
  // Collected first: a window procedure may start, kill or destroy timers.
  std::vector<std::pair<TbxTrayWindow, uint32_t>> due;
  for (auto& [window, w] : State().windows) {
    for (auto& [id, timer] : w.timers) {
      if (timer.dueMs > now) continue;
      // The next period counts from now: a late dispatch does not queue up a
      // burst of messages, as a system timer does not.
      timer.dueMs = now + (timer.intervalMs ? timer.intervalMs : 1);
      due.emplace_back(window, id);
    }
  }
  int32_t sent = 0;
  for (const auto& [window, id] : due) {
    Window* w = FindWindow(window);
    if (!w || w->timers.count(id) == 0) continue;  // killed by an earlier message
    TbxTraySendMessage(window, kTrayMsgTimer, id, 0);
    ++sent;
  }
  return sent;
}

TbxModule TbxTrayModuleInstance() { return 1; }

TbxTrayIcon TbxTrayLoadIcon(TbxModule, const char* name) {
  if (!name) return 0;
  const TbxTrayIcon id = State().nextIcon++;
  State().icons[id] = Icon{name, id, true};
  return id;
}

TbxTrayIcon TbxTrayCopyIcon(TbxTrayIcon icon) {
  auto it = State().icons.find(icon);
  if (it == State().icons.end() || !it->second.alive) return 0;
  const TbxTrayIcon id = State().nextIcon++;
  const Icon copy{it->second.name, it->second.origin, true};
  State().icons[id] = copy;
  return id;
}

bool TbxTrayDestroyIcon(TbxTrayIcon icon) {
  auto it = State().icons.find(icon);
  if (it == State().icons.end() || !it->second.alive) return false;
  it->second.alive = false;  // kept, so that tests can still ask where it came from
  return true;
}

bool TbxShellNotifyIcon(TbxNotifyAction action, const TbxNotifyIconData* data) {
  if (!data) return false;
  auto& area = State().area;
  const auto key = std::make_pair(data->window, data->id);
  auto it = area.find(key);
  bool ok = false;
  switch (action) {
    case kNotifyAdd:
      ok = it == area.end();
      if (ok) area[key] = *data;
      break;
    case kNotifyModify:
      ok = it != area.end();
      if (ok) ApplyModify(*data, &it->second);
      break;
    case kNotifyDelete:
      ok = it != area.end();
      if (ok) area.erase(it);
      break;
  }
  State().calls.push_back(tbx::TrayCall{action, *data, ok});
  return ok;
}

namespace tbx {

const std::vector<TrayCall>& TrayCalls() { return State().calls; }

int32_t TrayCallCount(TbxNotifyAction action) {
  int32_t n = 0;
  for (const TrayCall& call : State().calls) n += call.action == action ? 1 : 0;
  return n;
}

int32_t TrayIconCount() { return static_cast<int32_t>(State().area.size()); }

const TbxNotifyIconData* TrayIconRecord(TbxTrayWindow window, uint32_t id) {
  auto it = State().area.find(std::make_pair(window, id));
  return it == State().area.end() ? nullptr : &it->second;
}

bool TrayTimerRunning(TbxTrayWindow window, uint32_t id, uint32_t* intervalMs) {
  Window* w = FindWindow(window);
  if (!w) return false;
  auto it = w->timers.find(id);
  if (it == w->timers.end()) return false;
  if (intervalMs) *intervalMs = it->second.intervalMs;
  return true;
}

int32_t LiveIconCount() {
  int32_t n = 0;
  for (const auto& [id, icon] : State().icons) n += icon.alive ? 1 : 0;
  return n;
}

std::string IconResourceName(TbxTrayIcon icon) {
  auto it = State().icons.find(icon);
  return it == State().icons.end() ? std::string() : it->second.name;
}

TbxTrayIcon IconOrigin(TbxTrayIcon icon) {
  auto it = State().icons.find(icon);
  return it == State().icons.end() ? 0 : it->second.origin;
}

int32_t LiveWindowCount() { return static_cast<int32_t>(State().windows.size()); }

void ResetTray() { State() = TrayState{}; }

std::u16string TrayText(const uint16_t* units, size_t capacity) {
  std::u16string text;
  for (size_t i = 0; i < capacity && units[i] != 0; ++i) text.push_back(char16_t(units[i]));
  return text;
}

}  // namespace tbx
