// A procedure called inside an expression (or as a statement): its
// arguments evaluated into cells 1..n, its result taken from cell 0.  The
// structure's procedures, or, while a dialog of the program runs, the
// program's own.
#include <vector>

#include "language/dialogs/runtime_mode.h"
#include "language/interpreter/evaluator.h"
#include "language/interpreter/run_method.h"
#include "language/interpreter/error_reports.h"
#include "language/runtime/language_errors.h"
#include "language/start/language_start.h"
#include "language/tokens/method_code.h"
#include "language/tokens/token_format.h"
#include "language/variables/language_task.h"
#include "platform/handle_state_saver.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"

namespace {

// A dialog of the program runs (dialog form mode): its methods are the
// program's own procedures, else a 'CCQz' of the open resource files by
// name.  *kept is set for lines the procedure directory keeps.
TbxHandle DialogMethodCode(TbxConstPString name, int16_t* count, int16_t* number, bool* kept) {
  *kept = true;
  TbxHandle lines = FindAppProcedureCode(AppProcedureDirectory(), name, count, number);
  if (lines) return lines;
  *kept = false;
  const TbxHandle resource = TbxResourceGetNamed(TbxFourCC("CCQz"), name);
  if (!resource) return TbxHandle{};
  uint8_t header[8];
  {
    const HandleStateSaver locked(resource);
    UnpackCodeResource(locked.as<const uint8_t>(), TbxHandleGetSize(resource), &lines, count,
                       header);
  }
  TbxResourceRelease(resource);
  *number = 0;
  return lines;
}

}  // namespace

void CallMethodInExpression(LineState* state, TbxConstPString name, ValueCell* result) {
  ValueClear(result);
  int16_t number = 0, group = 0, count = 0;
  TbxHandle lines;
  bool kept = false;
  if (InDialogFormMode()) {
    lines = DialogMethodCode(name, &count, &number, &kept);
    if (!lines) {
      RuntimeError(state, kErrUnknownMethod);
      return;
    }
  } else {
    if (!FindProcedure(name, &number, &group)) {
      RuntimeError(state, kErrUnknownMethod);
      return;
    }
    if (!MethodAccessAllowed(group)) {
      lang::SignalError(kErrNoAccess, kErrNoAccessEngine);
      return;
    }
    uint8_t header[8];
    lines = GetCodeResourceInfo(number, &count, header);
  }
  std::vector<ValueCell> cells(1);
  if (PeekToken(state)[0] == kTokOpenParen) {
    ReadToken(state);
    do {
      cells.emplace_back();
      EvaluateExpression(&cells.back(), state);
      cells.back().reserved = 0;
    } while (state->moreArguments && RuntimeErrorCode == 0);
  }
  if (RuntimeErrorCode == 0) {
    LanguageTaskState* task = CurrentLanguageTask();
    void* self = task->selfObject;
    task->selfObject = nullptr;
    MethodExecContext* caller = state->context;
    const int16_t parameters = int16_t(cells.size() - 1);
    ExecuteFormMethod(lines, count, caller ? caller->owner : nullptr,
                      caller ? caller->callerValue : 0, caller ? caller->eventCode : 0,
                      caller ? caller->callerByte : 0, caller ? caller->objectBase : nullptr,
                      parameters, cells.data(), number);
    CurrentLanguageTask()->selfObject = self;
  }
  for (size_t i = 1; i < cells.size(); ++i) ValueClear(&cells[i]);
  *result = cells[0];
  if (lines && !kept) DisposeCodeLines(lines);
}
