// The statement executor: one statement per line (an assignment to a field,
// variable or parameter, a command, procedure or plug-in command call, or a
// line that only evaluates).  It parses the left side itself and leaves every
// expression to the evaluator.
//
// Runtime errors: 7, 8, 18, 37 (a target without assignment, or a call after
// a target), 46, 48, 52.  After any of them the line ends.
#pragma once

#include "language/interpreter/execution_context.h"

void ExecuteStatement(LineState* state);
