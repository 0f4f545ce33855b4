// Fuzz target: the input is a method resource ('CCQz'), unpacked and run
// through ExecuteFormMethod with a budget of lines (a loop without end stops
// there).  No structure is open, so procedure calls and fields find nothing;
// whatever the tokens say, nothing may be read outside a handle, nothing may
// leak and the interpreter's state is as before afterwards.
#include <cstdint>

#include "language/interpreter/execution_context.h"
#include "language/interpreter/run_method.h"
#include "language/runtime/language_errors.h"
#include "language/tokens/method_code.h"
#include "language/variables/variable_access.h"
#include "language/variables/variables_table.h"
#include "platform/tbx_memory.h"

namespace {

constexpr int32_t kLineBudget = 20000;

void ClearProcessVariables() {
  VQzVariables* t = SelectVariableTable(nullptr, kVarProcess);
  while (t && t->Count() > 0) {
    unsigned char name[32];
    t->NameAt(1, name);
    t->RemoveByName(name);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int32_t length = size > 1 << 16 ? 1 << 16 : int32_t(size);
  TbxHandle lines;
  int16_t count = 0;
  uint8_t header[8];
  UnpackCodeResource(data, length, &lines, &count, header);
  if (!lines) return 0;
  InterpreterLineBudget = kLineBudget;
  ExecuteFormMethod(lines, count, nullptr, 0, 0, 0, nullptr, -1, nullptr, 1);
  InterpreterLineBudget = -1;
  DisposeCodeLines(lines);
  ClearRecordedLanguageErrors();
  ClearProcessVariables();
  return 0;
}
