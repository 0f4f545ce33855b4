#include "commands/builtin/input_commands.h"

#include "commands/builtin/command_frame.h"
#include "kernel/system/win32_utils_windows.h"
#include "platform/tbx_input.h"
#include "platform/tbx_time.h"
#include "processes/event_queues.h"
#include "processes/process_events.h"
#include "processes/process_table.h"
#include "shell/windows/event_routing.h"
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
