// The interpreter's step that runs a built-in command or a plug-in command
// found in a line.  Commands live in the command library, above the
// language: a command runs only through the executor that library installs;
// without it the call is a runtime error, never a silent success.
#pragma once

#include <cstdint>

#include "language/interpreter/execution_context.h"
#include "language/values/value_cell.h"

// Runs built-in command number with the arguments that follow in the line;
// result (may be null in statement form) receives its value.
void RunCommandStep(LineState* state, int16_t number, ValueCell* result);
// A plug-in command: none is ever loaded, so the call is a runtime error.
void RunPluginCommandStep(LineState* state, ValueCell* result);
