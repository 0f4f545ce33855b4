#include "shell/calls/call_processes.h"

#include <cstring>

#include "platform/tbx_ports.h"
#include "platform/tbx_toolbox_windows.h"
#include "shell/app/process_end.h"
#include "processes/event_queues.h"
#include "processes/process_globals.h"
#include "processes/task_user.h"
#include "processes/process_table.h"
#include "processes/scheduler.h"
#include "shell/serial/serial_ports.h"
#include "shell/windows/event_routing.h"
#include "shell/windows/window_searches.h"
#include "shell/windows/window_table.h"

int16_t EventCallProcessNumber = 0;
unsigned char EventCallMethod[32] = {};
uint8_t EventCallStop = 0;
uint8_t EventCallPassOn = 0;

int16_t SerialCallProcessNumber = 0;
int16_t SerialCallPort = 0;
int16_t SerialCallSetting = 0;
unsigned char SerialCallMethod[32] = {};
uint8_t SerialCallStop = 0;

namespace {

constexpr uint16_t kAllEvents = 0xFFFF;
constexpr int32_t kWaitTicks = 60;
constexpr uint8_t kFunctionKeyChar = 16;

CallProcessLanguageHooks language;

void SetLong(const char* name, int32_t value) {
  if (language.set_process_long == nullptr) return;
  unsigned char p[32];
  p[0] = static_cast<unsigned char>(std::strlen(name));
  std::memcpy(p + 1, name, p[0]);
  language.set_process_long(p, value);
}

void SetChannel(int16_t channel, int16_t setting) {
  if (language.set_channel != nullptr) language.set_channel(channel, setting);
}

void WriteDelimiters() {
  if (language.write_delimiters != nullptr) language.write_delimiters(9, 13);
}

// Runs the method with this process alone scheduled for the call.
void RunMethod(const unsigned char* name) {
  if (language.run_method_by_name == nullptr || name[0] == 0) return;
  const int16_t saved = ExclusiveProcess;
  ExclusiveProcess = GetCurrentProcessNum();
  language.run_method_by_name(name);
  ExclusiveProcess = saved;
}

bool Quitting() { return QuitRequested != 0 || AppQuitting != 0; }

// The invisible window far off the screen that the process owns when other
// processes exist.
void OpenOffscreenWindow() {
  if (ProcessEntryCount() <= 1) return;
  const TbxRect rect{50 - 10000, 50 - 10000, 350 - 10000, 200 - 10000};
  OpenLanguageWindow(rect, false, nullptr, false, 8, 0, kTbxWindowInFront, false, 0);
}

// Ends the running process for good (never returns).
void EndCallProcess(int16_t* number) {
  *number = 0;
  if (CurrentTaskUser != nullptr) EndProcess(CurrentTaskUser->taskIndex);
  *number = 0;
  ProcessYieldMarked();
}

// Hands the event to the process its window or the key focus names.  The
// toolbox routing is the one that does not send it back here: as the
// capturing process, the event-call process would be its own receiver.
// The event is the process's last one taken; outside a process (or for an
// event not taken from the queue) a new one is made from the record.
void PassEventOn(const ProcessEventRecord& record) {
  VQzEvent* last = CurrentProcessLastEvent();
  if (last != nullptr && std::memcmp(&last->Record(), &record, sizeof record) == 0) {
    RouteEventForToolbox(last);
    return;
  }
  VQzEvent* made = NewQzEvent(record);
  if (made == nullptr) return;
  RouteEventForToolbox(made);
  made->Release();
}

}  // namespace

void SetCallProcessLanguageHooks(const CallProcessLanguageHooks& hooks) { language = hooks; }

bool EventCallHandleEvent(const ProcessEventRecord& event) {
  switch (event.kind) {
    case kEventMouseDown: {
      TbxNativeWindow under = 0;
      TbxWindowFind(event.where, &under);
      TbxPoint local = event.where;
      if (under != 0) {
        const TbxPort saved = TbxPortGet();
        TbxPortSet(TbxWindowGetPort(under));
        TbxPointGlobalToLocal(&local);
        TbxPortSet(saved);
      }
      SetLong("Mousex", local.h);
      SetLong("Mousey", local.v);
      SetLong("Mouseproc", under != 0 ? ProcessOfWindow(under) : 0);
      SetLong("Mousedown", 1);
      SetLong("Keycode", 0);
      break;
    }
    case kEventKeyDown:
    case kEventAutoKey: {
      SetLong("Mousedown", 0);
      const uint8_t character = static_cast<uint8_t>(event.message & 0xFF);
      const int32_t keyCode = static_cast<int32_t>((event.message >> 8) & 0xFF);
      SetLong("Keycode", character == kFunctionKeyChar ? -keyCode : character);
      break;
    }
    case kEventUpdate:
      // Drawn for its owner, then the loop goes on.
      WindowDiscardUpdate(static_cast<TbxNativeWindow>(event.message));
      return false;
    default: return false;
  }
  SetLong("Modifiers", event.modifiers);
  RunMethod(EventCallMethod);
  if (!EventCallPassOn) return false;
  PassEventOn(event);
  return true;
}

void EventCallProcess() {
  ProcessYield();
  WriteDelimiters();
  OpenOffscreenWindow();
  EventCallStop = 0;
  ProcessYield();
  SetCapturingProcess(GetCurrentProcessNum());
  while (!EventCallStop && !Quitting()) {
    EventCallPassOn = 1;
    ProcessEventRecord event;
    ProcessGetEvent(kAllEvents, &event, kWaitTicks);
    EventCallHandleEvent(event);
  }
  SetCapturingProcess(0);
  EndCallProcess(&EventCallProcessNumber);
}

void SerialCallProcess() {
  SetChannel(SerialCallPort, SerialCallSetting);
  ProcessYield();
  WriteDelimiters();
  OpenOffscreenWindow();
  SerialCallStop = 0;
  while (!SerialCallStop && !Quitting()) {
    ProcessYield();
    uint32_t waiting = 0;
    SerGetBufN(SerialCallPort, &waiting);  // an error counts as none waiting
    if (waiting > 0) RunMethod(SerialCallMethod);
  }
  SetChannel(0, 0);
  SerialCallPort = 0;
  SerialCallSetting = 0;
  EndCallProcess(&SerialCallProcessNumber);
}
