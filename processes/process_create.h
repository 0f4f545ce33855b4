// Creating processes.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"
#include "processes/process_table.h"

// The entry argument of NewProcess that makes a runtime record without a fiber
// for the calling process.
extern const ProcessEntryRoutine kNewProcessNoFiber;

// Creates a task and, unless entry is kNewProcessNoFiber, a process that runs
// entry on a fiber of its own.  Returns the task index (not the process
// number), 0 on failure with the code in the engine's last error (-108 when
// memory or the stack is short); nothing of the new task stays alive then.
//   slice: time slice in units of 16 ms; negative: the creator does not wait
//          for the start handshake (the absolute value is the slice).  With a
//          positive slice the creator yields until the new process clears its
//          task's startHandshake; a process that sets startRefused instead
//          makes the call return 0.
//   stack: stack size in bytes; negative clears the task's stack flag.
//   name: length-prefixed, cut to 30 characters (null: none).
//   keepResFile: the new process starts with the creator's current resource
//          file rather than the application's.
//   kind: the task's kind code (ProcessSetKind), -10 by default.
// The new process runs its first stretch before the call returns.  Inside a
// process the fiber is created on the scheduler's stack (the creator yields
// meanwhile).  The entry routine lets no exception out (one that escapes ends
// the program).  May yield: yes (inside a process, and while waiting for the
// handshake).
int16_t NewProcess(ProcessEntryRoutine entry, int32_t slice, int32_t stack, TbxConstPString name,
                   bool keepResFile, int32_t kind);

// Called with the new process's number and its creator's (0 outside
// processes) once its entry exists, before its first stretch: the security
// layer gives it its creator's token there.
using ProcessCreatedHook = void (*)(int16_t process, int16_t creator);
void SetProcessCreatedHook(ProcessCreatedHook hook);

// Creates the fiber and the entry of a new process and runs its first stretch;
// the process number, 0 when the fiber or the entry could not be made.  Inside
// a process the scheduler does it on its own stack.  Called by NewProcess only.
int16_t ProcessCreateFiber(ProcessEntryRoutine entry, uint32_t slice, uint32_t stack,
                           bool keepResFile);
