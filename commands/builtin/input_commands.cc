#include "commands/builtin/input_commands.h"

#include "commands/builtin/command_frame.h"
#include "commands/builtin/window_neighbours.h"
#include "kernel/system/win32_utils_windows.h"
#include "platform/tbx_input.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"
#include "processes/event_queues.h"
#include "processes/process_events.h"
#include "processes/process_table.h"
#include "shell/windows/event_routing.h"
#include "shell/windows/scope_savers.h"
#include "shell/windows/window_table.h"

namespace {

// Key code 122 with character 16: a function key by its code alone.
constexpr uint32_t kKeyCodeCharacter = 16;

int16_t KeyTarget(const ProcessEventRecord& event) {
  if (const int16_t front = GetFrontProcess(); front != 0) return front;
  if (const TbxNativeWindow window = WindowForKeyEvent(event); window != 0)
    if (const int16_t owner = ProcessOfWindow(window); owner != 0) return owner;
  return GetCurrentProcessNum();
}

}  // namespace

void CmdPostKey(CommandFrame* f, int16_t) {
  const int32_t k = CmdGetParamLong(f, 1);
  int32_t modifiers = 0;
  CmdGetOptionalParamLong(f, 2, &modifiers);
  ProcessEventRecord event;
  event.kind = kEventKeyDown;
  event.message = k >= 0 ? uint32_t(k) : uint32_t(-k) * 256 + kKeyCodeCharacter;
  event.when = TbxTickCount();
  event.modifiers = uint16_t(modifiers);
  int32_t process = 0;
  const int16_t target =
      CmdGetOptionalParamLong(f, 3, &process) ? int16_t(process) : KeyTarget(event);
  ProcessPostEventRecord(event, target);
}

void CmdPostEvent(CommandFrame* f, int16_t) {
  ProcessEventRecord event;
  event.kind = uint16_t(CmdGetParamLong(f, 1));
  event.message = uint32_t(CmdGetParamLong(f, 2));
  if (event.kind == kEventKeyDown) event.message &= 0xFF;
  event.when = uint32_t(CmdGetParamLong(f, 3));
  event.where = TbxPoint{int16_t(CmdGetParamLong(f, 5)), int16_t(CmdGetParamLong(f, 4))};
  event.modifiers = uint16_t(CmdGetParamLong(f, 6));
  int32_t process = 0;
  const int16_t target =
      CmdGetOptionalParamLong(f, 7, &process) ? int16_t(process) : GetCurrentProcessNum();
  ProcessPostEventRecord(event, target);
}

void CmdGetMouse(CommandFrame* f, int16_t) {
  TbxPoint where{0, 0};
  if (f->count >= 4 && CmdIsNameMarker(f, 4)) TbxMouseGetGlobal(&where);
  else TbxMouseGetLocal(&where);
  CmdSetVarParamLong(f, 1, where.h);
  CmdSetVarParamLong(f, 2, where.v);
  CmdSetVarParamLong(f, 3, GetMouseButtons());
}

void CmdKeyDown(CommandFrame* f, int16_t keyCode) {
  if (keyCode < 0) {
    CmdSetResultBoolean(f, GetCapsLockState());
    return;
  }
  uint8_t keys[16] = {};
  TbxKeyboardGetState(keys);
  CmdSetResultBoolean(f, (keys[keyCode / 8] >> (keyCode % 8) & 1) != 0);
}

namespace {

// Whether the window under the global point is window (0: any window, its
// owner then the target).
TbxNativeWindow WindowUnder(TbxPoint global) {
  TbxWindow under = 0;
  TbxWindowFind(global, &under);
  return under;
}

// A point local to window's port, in global coordinates.
TbxPoint LocalToGlobal(TbxNativeWindow window, TbxPoint local) {
  StPortSetter port(TbxWindowGetPort(window));
  TbxPointLocalToGlobal(&local);
  return local;
}

// The first visible window of the window list that process owns.
TbxNativeWindow FrontWindowOfProcess(int16_t process) {
  for (TbxWindow w = TbxWindowListFirst(); w != 0; w = TbxWindowListNext(w))
    if (TbxWindowIsVisible(w) && ProcessOfWindow(w) == process) return w;
  return 0;
}

}  // namespace

void CmdPostClick(CommandFrame* f, int16_t) {
  const TbxPoint given{int16_t(CmdGetParamLong(f, 2)), int16_t(CmdGetParamLong(f, 1))};
  // Three parameters: a process or "*"; four: a process, then "*".
  bool global = false;
  int32_t process = 0;
  if (f->count == 3) {
    if (CmdIsNameMarker(f, 3)) global = true;
    else process = CmdGetParamLong(f, 3);
  } else if (f->count >= 4) {
    process = CmdGetParamLong(f, 3);
    global = true;
  }
  TbxPoint where = given;
  int16_t target = 0;
  if (process == 0 && global) {
    const TbxNativeWindow under = WindowUnder(where);
    if (under == 0) return;
    target = ProcessOfWindow(under);
  } else if (process == 0) {
    const auto entryWindow = GetCommandWindowFormServices().entry_window;
    const TbxNativeWindow window = entryWindow != nullptr ? entryWindow() : 0;
    if (window == 0) return;
    where = LocalToGlobal(window, given);
    if (WindowUnder(where) != window) return;
    target = GetCurrentProcessNum();
  } else if (global) {
    if (ProcessOfWindow(WindowUnder(where)) != process) return;
    target = int16_t(process);
  } else {
    const TbxNativeWindow window = FrontWindowOfProcess(int16_t(process));
    if (window == 0) return;
    where = LocalToGlobal(window, given);
    if (WindowUnder(where) != window) return;
    target = int16_t(process);
  }
  ProcessEventRecord event;
  event.kind = kEventMouseDown;
  event.when = TbxTickCount();
  event.where = where;
  ProcessPostEventRecord(event, target);
}
