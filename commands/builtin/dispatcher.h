// ExecuteCommand: runs one built-in command for the interpreter.
//
// Before the call the interpreter sets CurrentCommandNumber (negative: run
// the command without the closing yield), CommandResultCell (its type
// preset) and CurrentMethodContext (language/runtime/command_call.h).  The
// dispatcher builds the CommandFrame, runs the number's entry
// (command_table.h) and ends every command the same way:
//   1. when the host's request routine is installed and an error is pending
//      (RuntimeErrorCode): the process's error method runs first when it has
//      one (not for 10001), with the empty method context current; the host
//      is then told with request 9 (after an error method only when
//      CommandErrorWord is -2000);
//   2. unless the number was negative: ProcessYieldIfDue.
// A count of -1 runs nothing and skips the end.  A number without an entry
// runs nothing and reports nothing; the end still runs.  An exception thrown
// by a command passes on, after its default-folder scope was left, without
// the end.
#pragma once

#include <cstdint>

// The parameters: pointer-wide slots (may be null), count of them.  May yield.
void ExecuteCommand(void* const* parameters, int16_t count);

// How many times the end of a command asked the scheduler for a yield.
int64_t CommandYieldChecks();
