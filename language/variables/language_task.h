// The language's record of a task, kept with the process layer's taskuser
// (its `language` member) as the engine keeps its own state there: the
// variable tables the running process reads by kind, the current variable
// reference of the interpreter, the OK word and the declared flag.  Later
// parts of the interpreter add their fields here.
//
// The process layer makes the record when it creates a task and frees it
// with the task record (SetTaskRecordHooks, installed by
// InstallLanguageTaskHooks).  Without a process (tools, tests, the program
// before its processes start) the program's own record serves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/select/process_services.h"
#include "language/runtime/command_call.h"
#include "language/values/value_cell.h"
#include "language/variables/process_windows.h"
#include "processes/process_globals.h"
#include "processes/task_user.h"

class VQzVariables;

// The interpreter's designation of the variable or element being worked on.
struct CurrentVariableRef {
  uint8_t kind = 1;      // 0 local, 1 process, 2 interprocess
  int32_t element = -1;  // -1: the whole variable
  int32_t second = -1;   // -1 unless an element of an array held in an array of values
};

struct LanguageTaskState {
  // The process's own variables (owned: one reference).
  VQzVariables* processVariables = nullptr;
  // The table of kind 1: the process's own, or the entered dialog's (not owned).
  VQzVariables* currentVariables = nullptr;
  // The process's own table, kept while a dialog's table is current (not owned).
  VQzVariables* outerVariables = nullptr;
  // The running method's local variables (kind 0), null outside a method (not owned).
  VQzVariables* localVariables = nullptr;
  CurrentVariableRef currentRef;
  int16_t okWord = 0;            // published as the process variable "OK"
  uint8_t declared = 0;          // set by GetVariableValueForProcess
  uint8_t errorsSuppressed = 0;  // runtime errors of element access are not reported
  // The command call's globals while another process runs (command_call.h).
  CommandCallGlobals commandCall;
  // The two work cells of the command accessors: the value a command is to
  // store into a variable parameter, and the value fetched from it.
  ValueCell storeCell;
  ValueCell fetchedCell;
  // Set while a list form draws its rows: some commands must not run then.
  uint8_t drawingList = 0;
  // The error method (set by the error-method command): installed flag, the
  // collect-errors flag, and its name (length-prefixed, at most 31).
  uint8_t errorMethodSet = 0;
  uint8_t collectErrors = 0;
  unsigned char errorMethodName[32] = {};
  // The interpreter's requests to the running method: interrupt (-1000 after
  // the line) and abort (4448, nothing more runs).
  uint8_t methodInterrupt = 0;
  uint8_t abortRequested = 0;
  // The object the running form method belongs to (not owned).
  void* selfObject = nullptr;
  // The character index of the last variable operand or target (-1 none).
  int32_t charIndex = -1;
  // The error reports (language/interpreter/error_reports.h): the last code
  // stored while the task collects errors, the runtime error window allowed,
  // no error dialog while the suppression word is non-zero, and a damaged
  // record may be deleted from the error dialog.
  int16_t collectedError = 0;
  uint8_t errorWindow = 1;
  int16_t dialogSuppression = 0;
  uint8_t deleteDamagedRecords = 0;
  // The process's stack of modal windows (the engine's modal levels).
  ModalWindowStack modalWindows;
  // A window prepared for the next dialog of the process: the next dialog
  // that opens takes it (and clears this) instead of opening one; 0 none.
  uint32_t nextDialogWindow = 0;
  // The windows the window commands open and address (process_windows.h).
  ProcessWindowState windows;
  // Command 268's tick setting (nothing else reads it), the outside call
  // command 329 asks for (the process's form raises event 10 at its next
  // idle) and the two record-load flag bytes command 899 reports.
  int32_t tickSetting = 0;
  uint8_t outsideCall = 0;
  uint8_t recordLoadFlags[2] = {0, 0};
  // The process's serial channel and its second channel setting (0 none);
  // the channel process started from this process listens there.
  int16_t channel = 0;
  int16_t channelSetting = 0;
  // Two lists of texts a command appends to; they go with the process.
  std::vector<std::string> textLists[2];
};

// The program's own record.
LanguageTaskState* ProgramLanguageTask();
// The program's own record once it is made (null before): the interpreter
// asks for the current record many times a line, so the answer is inline.
extern LanguageTaskState* ProgramLanguageTaskMade;
// The running process's record (the program's own without a process).
inline LanguageTaskState* CurrentLanguageTask() {
  if (CurrentTaskUser != nullptr && CurrentTaskUser->language != nullptr)
    return CurrentTaskUser->language;
  return ProgramLanguageTaskMade != nullptr ? ProgramLanguageTaskMade : ProgramLanguageTask();
}

// A new record with a new empty process table (current and outer tables are
// that table); null when memory is short (nothing left).
LanguageTaskState* NewLanguageTaskState();
// Releases the record's process table and frees it.  Null does nothing.
void DisposeLanguageTaskState(LanguageTaskState* state);

// The interprocess table (kind 2); null before the start-up made it.
VQzVariables* InterprocessVariables();
// Makes a fresh empty interprocess table, releasing the previous one; false
// when memory is short (there is then none).
bool MakeInterprocessVariables();
// Releases the interprocess table (none afterwards).
void ReleaseInterprocessVariables();

// Installs the process layer's task-record hooks (each new task gets a
// record; it goes with the task record), the switch of the language's
// globals with the running process, and the shell's hooks that make the
// interprocess table at start-up and release it at quit.  Calling it again
// changes nothing.
void InstallLanguageTaskHooks();
void RemoveLanguageTaskHooks();
