// The record of one running method (MethodExecContext, also called the
// execution context), the cursor over the line being run (LineState) and the
// interpreter's globals.
//
// The current context is a per-process global (CurrentMethodContext), saved
// and restored around every call; the command library reads it while a
// command runs.
#pragma once

#include <cstdint>

#include "language/values/value_cell.h"
#include "platform/tbx_types.h"

class DecodedLine;
class IVariableOwner;

struct MethodExecContext {
  void* owner = nullptr;       // the form or table context the method runs for
  int16_t eventCode = 0;       // absolute value of the caller's code
  void* objectBase = nullptr;  // the form object, or none
  int32_t callerValue = 0;     // passed through to the commands
  int32_t objectInfo = 0;
  uint8_t callerByte = 0;
  int16_t parameterCount = 0;       // -1: none at all
  ValueCell* parameters = nullptr;  // cell 0 the result, 1..count the parameters
  TbxHandle currentLine;
  int16_t nesting = 0;                  // methods open below this one, for the debug log
  IVariableOwner* variables = nullptr;  // chooses the variable tables (null: the process)
};
using ExecutionContext = MethodExecContext;

extern MethodExecContext* CurrentMethodContext;

// Working cells the evaluator borrows, a pair for each depth of the nested
// expressions of a line, and the value an assignment assigns: the method
// loop keeps them from line to line, as a cell is 260 bytes, zeroed whenever
// one is built, and a step would otherwise build several.  Each is given
// back owning nothing.
struct EvaluationCells {
  static constexpr int kDepths = 4;
  ValueCell operand[kDepths];
  ValueCell scratch[kDepths];
  int depth = 0;  // the pairs in use
  ValueCell assigned;
  bool assignedInUse = false;
};

// The cursor the executor, the evaluator and the argument parser share while
// one line runs.
struct LineState {
  TbxHandle line;
  // The line's token bytes while the runner holds it locked (null: read
  // through the handle).
  const uint8_t* tokens = nullptr;
  int32_t used = 0;
  // The method loop's decoding of the line (null: read the tokens above),
  // which also keeps the variable tokens' resolved records.
  DecodedLine* decoded = nullptr;
  // The method loop's working cells (null: the evaluator builds its own).
  EvaluationCells* cells = nullptr;
  int32_t position = 0;       // offset of the next token from the first
  uint8_t moreArguments = 0;  // the last expression ended at ";"
  uint8_t closed = 0;         // the last expression ended at ")"
  int32_t tokenPosition = 0;  // just after the current token (for errors)
  int32_t tokenStart = 0;     // where the current token starts
  MethodExecContext* context = nullptr;
};

// The extra stack margin (4000 while the error method of a stack-full error
// runs; normally 0).
extern int16_t ExtraStackMargin;
// Set by a caller that parses a left side: the next expression stops before
// an assignment or dereference.
extern uint8_t StopAtAssignment;
// Set by a command: errors of element access on non-arrays are not shown.
extern uint8_t QuietArrayErrors;
// The structure's strict-condition option: a condition that is no boolean is
// error 55.
extern uint8_t StrictConditions;
// Methods run by name at present.
extern int16_t MethodsByNameNesting;
// Lines the running methods may still run, -1 without limit (the fuzz
// target's budget): at 0 the method stops as if interrupted (-1000).
extern int32_t InterpreterLineBudget;
// The nesting depth of running methods.
int16_t ExecutionNestingDepth();

// Bytes of stack left to the running method: the process's stack outside the
// scheduler; on a thread without a process stack (the program's main line,
// tests) a budget measured from the outermost method's frame.
int32_t InterpreterStackLeft();
// True when at least need bytes (less the extra margin) are left; otherwise
// the stack-full alert runs and the runtime error is -9996.
bool InterpreterStackCheck(int32_t need);

enum : int32_t {
  kMethodStackNeed = 32000,
  kEvaluatorStackNeed = 8000,
  kStackFullMargin = 4000,
};
