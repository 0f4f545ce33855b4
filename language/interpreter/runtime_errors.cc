#include "language/interpreter/runtime_errors.h"

#include "language/runtime/language_errors.h"

namespace {

RuntimeErrorShown last_shown;

}  // namespace

void ShowRuntimeErrorDialog(int16_t code, int16_t /*kind*/, TbxHandle line, int32_t tokenPosition) {
  if (RuntimeErrorCode != 0) return;  // the first error of a line is the one shown
  last_shown = RuntimeErrorShown{code, line, tokenPosition, 0};
  ReportRuntimeError(code);
}

void SignalLanguageError(int16_t code, int16_t detail) {
  if (RuntimeErrorCode != 0) return;
  last_shown = RuntimeErrorShown{code, TbxHandle{}, 0, detail};
  ReportRuntimeError(code, detail);
}

RuntimeErrorShown LastRuntimeErrorShown() { return last_shown; }
