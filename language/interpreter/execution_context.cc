#include "language/interpreter/execution_context.h"

#include <cstdint>

#include "language/runtime/language_errors.h"
#include "resources/runtime/alerts.h"
#include "processes/process_table.h"

MethodExecContext* CurrentMethodContext = nullptr;
int16_t ExtraStackMargin = 0;
uint8_t StopAtAssignment = 0;
uint8_t QuietArrayErrors = 0;
uint8_t StrictConditions = 0;
int16_t MethodsByNameNesting = 0;
int32_t InterpreterLineBudget = -1;

namespace {

// Without a process stack the interpreter measures from the first frame it
// saw; this budget stays well inside the smallest thread stack it runs on
// (the sanitizers' frames included).
constexpr uintptr_t kThreadStackBudget = 1u << 20;
constexpr int32_t kSchedulerAnswer = 1 << 20;  // what the process layer answers without a stack
uintptr_t thread_base = 0;

uintptr_t Frame() { return reinterpret_cast<uintptr_t>(__builtin_frame_address(0)); }

}  // namespace

int16_t ExecutionNestingDepth() { return CurrentMethodContext ? CurrentMethodContext->nesting : 0; }

int32_t InterpreterStackLeft() {
  const int32_t process = ProcessStackSpaceLeft();
  if (process != kSchedulerAnswer) return process;
  const uintptr_t frame = Frame();
  if (CurrentMethodContext == nullptr || thread_base == 0 || frame > thread_base)
    thread_base = frame;
  const uintptr_t used = thread_base - frame;
  return used >= kThreadStackBudget ? 0 : int32_t(kThreadStackBudget - used);
}

bool InterpreterStackCheck(int32_t need) {
  if (InterpreterStackLeft() >= need - ExtraStackMargin) return true;
  RuntimeErrorCode = StackFullAlert();
  return false;
}
