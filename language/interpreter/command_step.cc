#include "language/interpreter/command_step.h"

#include "language/interpreter/evaluator.h"

void RunCommandStep(LineState* state, int16_t /*number*/, ValueCell* result) {
  if (result) ValueClear(result);
  RuntimeError(state, kErrCommandUnavailable);
}

void RunPluginCommandStep(LineState* state, ValueCell* result) {
  if (result) ValueClear(result);
  RuntimeError(state, kErrCommandUnavailable);
}
