#include "commands/builtin/error_method_commands.h"

#include <cstring>

#include "commands/builtin/command_frame.h"
#include "engine/context/engine_reporting.h"
#include "language/variables/language_task.h"
#include "resources/runtime/string_lists.h"
#include "shell/app/startup_settings.h"
#include "shell/calls/call_processes.h"
#include "processes/process_create.h"
#include "processes/process_table.h"
#include "processes/task_user.h"

namespace {

constexpr int16_t kProcessNames = 170;
constexpr int16_t kEventProcessName = 4;
constexpr int16_t kChannelProcessName = 5;
constexpr int16_t kEventStack = 1;  // 'KSTK' ids
constexpr int16_t kChannelStack = 2;
constexpr int16_t kEventProcessFailed = 93;
constexpr int16_t kChannelProcessFailed = 94;
constexpr int16_t kProcessNotCreated = -9958;
constexpr int16_t kNoChannelPort = -6;
constexpr int16_t kNoChannelSetting = -7;
constexpr int32_t kNewTaskKind = -10;
constexpr uint8_t kProcessNameMax = 30;

// The method name (read as at most 80 characters, cut to 31) and, from the
// optional second parameter, the process name; false without one.
bool ReadNames(const CommandFrame* f, unsigned char method[256], unsigned char process[256]) {
  ValueGetStr80(CmdValueParam(f, 1), method);
  if (method[0] > 31) method[0] = 31;
  if (f->count < 2) return false;
  ValueGetStr80(CmdValueParam(f, 2), process);
  return true;
}

void CopyName(unsigned char to[32], const unsigned char* from) {
  std::memset(to, 0, 32);
  std::memcpy(to, from, size_t(from[0] > 31 ? 31 : from[0]) + 1);
  to[0] = from[0] > 31 ? 31 : from[0];
}

// Creates a call process; its process number, 0 when it could not be made.
// The call processes never answer the start handshake, so the creator does
// not wait for it (a time slice of -1 is the slice 1 without the wait).
int16_t StartCallProcess(void (*entry)(), int16_t stackId, const unsigned char* name) {
  const int16_t task =
      NewProcess(entry, -1, GetStackSizeResource(stackId), name, false, kNewTaskKind);
  const TaskUserBasic* record = task > 0 ? TaskAt(task) : nullptr;
  return record != nullptr ? record->processNumber : int16_t(0);
}

}  // namespace

void CmdSetErrorMethod(CommandFrame* f, int16_t) {
  unsigned char name[256];
  ValueGetStr80(CmdValueParam(f, 1), name);
  if (name[0] > 31) name[0] = 31;
  LanguageTaskState* task = CurrentLanguageTask();
  std::memset(task->errorMethodName, 0, sizeof task->errorMethodName);
  std::memcpy(task->errorMethodName, name, size_t(name[0]) + 1);
  // An empty name takes the error method away: errors are shown again.
  task->errorMethodSet = name[0] != 0 ? 1 : 0;
  task->collectErrors = task->errorMethodSet;
}

void CmdErrorMethodName(CommandFrame* f, int16_t) {
  CmdSetResultPString(f, CurrentLanguageTask()->errorMethodName);
}

void CmdSetEventMethod(CommandFrame* f, int16_t) {
  unsigned char method[256], process[256];
  const bool named = ReadNames(f, method, process);
  EventCallStop = method[0] == 0 ? 1 : 0;
  if (EventCallStop) return;  // the event process ends its loop
  if (!named) GetIndString(process, kProcessNames, kEventProcessName);
  CopyName(EventCallMethod, method);
  if (EventCallProcessNumber != 0) {
    // The running event process takes the new method, and the new name
    // unless it is ending.  (It is found by its number even before it has
    // become the front process, so a second call never starts a second one.)
    const ProcessEntry* entry = ProcessEntryAt(EventCallProcessNumber);
    if (entry != nullptr && entry->finished) return;
    if (TaskUserBasic* record = ProcessTaskContext(EventCallProcessNumber)) {
      const uint8_t length = process[0] > kProcessNameMax ? kProcessNameMax : process[0];
      std::memset(record->name, 0, sizeof record->name);
      record->name[0] = length;
      std::memcpy(record->name + 1, process + 1, length);
    }
    return;
  }
  EventCallProcessNumber = StartCallProcess(&EventCallProcess, kEventStack, process);
  if (EventCallProcessNumber == 0) SignalError(kEventProcessFailed, kProcessNotCreated);
}

void CmdSetChannelMethod(CommandFrame* f, int16_t) {
  unsigned char method[256], process[256];
  const bool named = ReadNames(f, method, process);
  SerialCallStop = method[0] == 0 ? 1 : 0;
  if (SerialCallStop) return;
  CopyName(SerialCallMethod, method);
  if (SerialCallProcessNumber != 0) return;  // the running process takes the new name
  const LanguageTaskState* caller = CurrentLanguageTask();
  SerialCallPort = caller->channel;
  SerialCallSetting = caller->channelSetting;
  if (SerialCallPort == 0) {
    SerialCallPort = kNoChannelPort;
    SerialCallSetting = kNoChannelSetting;
  }
  if (!named) GetIndString(process, kProcessNames, kChannelProcessName);
  SerialCallProcessNumber = StartCallProcess(&SerialCallProcess, kChannelStack, process);
  if (SerialCallProcessNumber == 0) SignalError(kChannelProcessFailed, kProcessNotCreated);
}

void CmdEventMethodName(CommandFrame* f, int16_t) {
  static const unsigned char kEmpty[1] = {0};
  CmdSetResultPString(f, EventCallStop || EventCallMethod[0] == 0 ? kEmpty : EventCallMethod);
}
