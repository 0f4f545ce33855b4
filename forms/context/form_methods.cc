#include "forms/context/form_methods.h"

#include <cstdio>

#include "language/interpreter/run_method.h"
#include "language/runtime/runtime_support.h"
#include "language/tokens/method_code.h"
#include "language/values/value_cell.h"

FormRuntimeFlags& FormFlags() {
  static FormRuntimeFlags flags;
  return flags;
}

void FormMethodCode::Dispose() {
  if (lines) DisposeCodeLines(lines);
  lines = TbxHandle{};
  kind = 0;
}

bool FormMethodCode::Load(int16_t methodNumber) {
  if (lines) return true;
  number = methodNumber;
  if (methodNumber == 0) return false;
  uint8_t header[8];
  int16_t count = 0;
  lines = GetCodeResourceInfo(methodNumber, &count, header);
  kind = count;
  return bool(lines);
}

void RunFormMethodCode(const FormMethodCode& code, void* owner, void* object, int16_t event,
                       int32_t* result) {
  if (result) *result = 0;
  if (!code.lines) return;
  // The language runs the structured (count below 0) and the linked (above
  // 0) layouts; code of any other kind is refused, never entered.
  if (code.kind == 0) {
    std::fprintf(stderr, "qztools: method %d is of a kind that cannot run; it was not run\n",
                 int(code.number));
    return;
  }
  (void)object;
  if (!result) {
    MethodExecuteGuarded(code.lines, code.kind, owner, code.number, -1, nullptr, event);
    return;
  }
  ValueCell cell;
  MethodExecuteGuarded(code.lines, code.kind, owner, code.number, 0, &cell, event);
  *result = ValueToLong(&cell);
  ValueClear(&cell);
}
