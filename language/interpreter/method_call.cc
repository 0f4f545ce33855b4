// A procedure called inside an expression (or as a statement): its
// arguments evaluated into cells 1..n, its result taken from cell 0.
#include <vector>

#include "language/interpreter/evaluator.h"
#include "language/interpreter/run_method.h"
#include "language/interpreter/error_reports.h"
#include "language/runtime/language_errors.h"
#include "language/tokens/method_code.h"
#include "language/tokens/token_format.h"
#include "language/variables/language_task.h"

void CallMethodInExpression(LineState* state, TbxConstPString name, ValueCell* result) {
  ValueClear(result);
  int16_t number = 0, group = 0;
  if (!FindProcedure(name, &number, &group)) {
    RuntimeError(state, kErrUnknownMethod);
    return;
  }
  if (!MethodAccessAllowed(group)) {
    lang::SignalError(kErrNoAccess, kErrNoAccessEngine);
    return;
  }
  int16_t count = 0;
  uint8_t header[8];
  const TbxHandle lines = GetCodeResourceInfo(number, &count, header);
  std::vector<ValueCell> cells(1);
  if (PeekToken(state)[0] == kTokOpenParen) {
    ReadToken(state);
    do {
      cells.emplace_back();
      EvaluateExpression(&cells.back(), state);
      cells.back().reserved = 0;
    } while (state->more_arguments && RuntimeErrorCode == 0);
  }
  if (RuntimeErrorCode == 0) {
    LanguageTaskState* task = CurrentLanguageTask();
    void* self = task->self_object;
    task->self_object = nullptr;
    MethodExecContext* caller = state->context;
    const int16_t parameters = int16_t(cells.size() - 1);
    ExecuteFormMethod(lines, count, caller ? caller->owner : nullptr,
                      caller ? caller->caller_value : 0, caller ? caller->event_code : 0,
                      caller ? caller->caller_byte : 0, caller ? caller->object_base : nullptr,
                      parameters, cells.data(), number);
    CurrentLanguageTask()->self_object = self;
  }
  for (size_t i = 1; i < cells.size(); ++i) ValueClear(&cells[i]);
  *result = cells[0];
  if (lines) DisposeCodeLines(lines);
}
