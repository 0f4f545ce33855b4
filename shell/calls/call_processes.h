// The two processes that run a language method for outside happenings: the
// event-call process runs its method for every mouse-down and key, with the
// event published in six process variables; the serial-call process runs
// its method whenever its serial port has input; it holds that port and
// setting as its own channel while it runs, so that its method sees them.  Each is started by a
// command of the command library, which sets its method's name, and runs
// until its stop flag or the application's quit.
//
// Process variables (long integers) of the event-call process:
//   "Mousedown"  1 for a mouse-down, 0 for a key
//   "Mousex", "Mousey"  the click in the local coordinates of the window
//               under it
//   "Mouseproc"  the process owning the window under the click; 0 for none
//   "Keycode"    0 for a click; the character of a key, or minus its key code
//               for a function key (character 16)
//   "Modifiers"  the event's modifiers
// The method clears the pass-on flag (EventCallPassOn) to keep the event
// from its window.
//
// The method and the variables are the language's: it installs
// CallProcessLanguageHooks.  Without them the processes run nothing.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"
#include "processes/process_events.h"

struct CallProcessLanguageHooks {
  // Runs the method of that name (RunMethodByName; an unknown one is skipped).
  void (*run_method_by_name)(TbxConstPString name) = nullptr;
  // Sets the running process's variable name to a long integer.
  void (*set_process_long)(TbxConstPString name, int32_t value) = nullptr;
  // The field and record delimiters of import and export.
  void (*write_delimiters)(uint8_t field, uint8_t record) = nullptr;
  // Sets the running process's serial channel and second channel setting,
  // which its language record keeps (0 and 0: none).
  void (*set_channel)(int16_t channel, int16_t setting) = nullptr;
};
void SetCallProcessLanguageHooks(const CallProcessLanguageHooks& hooks);

// The event-call process's settings.
extern int16_t EventCallProcessNumber;  // 0 when none runs
extern unsigned char EventCallMethod[32];
extern uint8_t EventCallStop;
extern uint8_t EventCallPassOn;

// The serial-call process's settings.
extern int16_t SerialCallProcessNumber;
extern int16_t SerialCallPort;     // the channel whose bytes it waits for
extern int16_t SerialCallSetting;  // the second port setting
extern unsigned char SerialCallMethod[32];
extern uint8_t SerialCallStop;

// Process entry routines (NewProcess).
void EventCallProcess();
void SerialCallProcess();

// One event of the event-call process: publishes a mouse-down, key-down or
// auto-key, runs the method, and when the pass-on flag is still set hands
// the event to the process its routing names.  True when it was passed on;
// false when the method kept it, and for the kinds the method is not run
// for (an update is settled for its window's owner).
bool EventCallHandleEvent(const ProcessEventRecord& event);
