// The globals that belong to the running process.
//
// The engine, the language runtime and the drawing code keep the state of "the
// running process" in ordinary globals.  Each process has its own values: the
// switch copies them into the process's ProcessGlobals record when it leaves and
// loads them back before it runs again (SaveProcessGlobals, RestoreProcessGlobals),
// so every other layer reads them as plain globals.
//
// The record is plain data and is copied whole.  Its slots:
//   - the ones this layer owns (current task, table states, waiting-in-platform
//     flag) and two of the runtime layer (LastOSError, QuietSectionDepth) are
//     copied here directly;
//   - the current resource file of the platform and the data file's mark have
//     load actions of their own here: the file is made current with
//     TbxResourceFileUse when it differs, and the data file's mark (when its
//     reference number is non-zero) is read with TbxFileGetPos on saving and put
//     back with TbxFileSetPos (from the start) on loading;
//   - the others (drawing port, engine status and errors, runtime error, current
//     window, pseudo resource error, data file reference and segment, the
//     interpreter's registers) are copied by the layers that own those globals,
//     through switch hooks they register (ProcessRegisterGlobalsHook).
// Saving runs the hooks first, then takes the file mark; loading restores the
// mark and the resource file first, then runs the hooks, then the direct slots.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

class taskuser;

// The sixteen interpreter values of a process (one byte, six 16-bit, nine
// 32-bit), owned by the executor.
struct InterpreterRegisters {
  uint8_t flag = 0;
  int16_t words[6] = {};
  // The value read by the list box and variable-reference code; cleared after a
  // process's first stretch.
  int32_t context = 0;
  // The per-process block (124 bytes, locked) and its first word.
  TbxHandle processBlock;
  int32_t processBlockWord = 0;
  int32_t longs[6] = {};
};

struct ProcessGlobals {
  uint32_t currentPort = 0;  // drawing port id; made current when it differs
  taskuser* currentTask = nullptr;
  int16_t engineStatus = 0;
  int16_t engineLastError = 0;
  uint8_t engineFailed = 0;
  uint8_t engineInterrupted = 0;  // set when the user stops an operation
  int16_t runtimeError = 0;       // the language's runtime error code
  uint32_t currentWindow = 0;
  int16_t engineErrorState = 0;
  int16_t waitingInPlatform = 0;
  int16_t resError = 0;     // of the pseudo resource calls
  int16_t dataFileRef = 0;  // 0: no data file open
  int32_t dataFileMark = 0;
  int32_t currentSegment = 0;
  int16_t currentResFile = -1;  // platform resource file; -1 none
  InterpreterRegisters interpreter;
  // Runtime-layer globals that switch as well.
  OSErr lastOsError = 0;
  int16_t quietSectionDepth = 0;
};

// The globals this layer owns (the slots above that it copies).  The
// per-table states travel with the task: they are its engine state.
extern taskuser* CurrentTaskUser;
extern int16_t WaitingInPlatform;

// A layer's switch actions: save copies its live globals into the record (after
// a process switched out), load copies them from the record into the live
// globals (before a process switches in).  Either may be null.
struct ProcessGlobalsHook {
  void (*save)(ProcessGlobals* block) = nullptr;
  void (*load)(const ProcessGlobals* block) = nullptr;
};

// Registers a layer's actions; they run in registration order.  False when the
// registry (16 entries) is full or the same save and load pair is registered.
bool ProcessRegisterGlobalsHook(const ProcessGlobalsHook& hook);
// Removes a registered pair (nothing when it is not registered).
void ProcessUnregisterGlobalsHook(const ProcessGlobalsHook& hook);

// Copies the live globals into *block (hooks, then the data file's mark, then
// the direct slots).
void SaveProcessGlobals(ProcessGlobals* block);
// Makes the globals of *block the live ones (the data file's mark and the
// resource file, then hooks, then the direct slots).
void RestoreProcessGlobals(const ProcessGlobals* block);
