// The engine's view of the processes: the shell installs the engine's access
// test, one engine state per task, the switch of the engine's error globals
// with the running process and the flush process's quit and pause hooks.  The
// engine calls the process layer itself (engine/context/engine_services.h).
#pragma once

#include <cstdint>

struct EngineProcessState;
class taskuser;

// Size of the engine's shared record: one block for the whole program, cleared
// at start-up and by the quit sequence.  Its first 32-bit word is the busy slot
// (the object one process is working on, 0 none).
constexpr int32_t kEngineSharedRecordBytes = 5456;

// Installs the engine's access test, the per-task state lookup and the
// switch hook of LastEngineError / EngineFailed.  Calling it again changes
// nothing.  The busy slot is pointed at the shared record's first word.
void InstallEngineProcessServices();
// Takes all of them out again (tests, the end of the program).  Task states
// are not freed here.
void RemoveEngineProcessServices();

// The shared record (kEngineSharedRecordBytes, 4-byte aligned) and its clear.
uint8_t* EngineSharedRecord();
void EngineSharedRecordClear();

// The engine state kept with a task: made on first use for a live task; null
// for null, for an ending task that has none, or when memory is short (the
// engine then falls back to its one shared state).  Owned by the task record.
EngineProcessState* TaskEngineState(taskuser* task);
// Releases the state's buffers (EngineProcessStateRelease), frees it and clears
// the task's pointer.  Nothing for null or a task without one.
void ReleaseTaskEngineState(taskuser* task);
// The same for every full record of the task table; run before the table is
// disposed, which does not know about the states.
void ReleaseAllTaskEngineStates();

// Shut-down: clears the shared record, frees every task's engine state and
// ends every process (ProcessManagerShutdown: each unwound, the task and
// process tables freed).  No task state is made while the processes unwind.
// Call from the scheduler only.
void DisposeProcessTable();
