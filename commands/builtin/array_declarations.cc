#include "commands/builtin/array_declarations.h"

#include "commands/builtin/array_resize.h"
#include "commands/builtin/command_frame.h"
#include "language/runtime/language_errors.h"
#include "language/variables/variable_refs.h"

namespace {

constexpr int16_t kErrNotVariable = 30;

}  // namespace

void CmdDeclareArray(CommandFrame* f, int16_t arrayType) {
  const uint8_t type = uint8_t(arrayType);
  int16_t first = 1;
  int32_t width = 0;
  if (type == kValFixedStringArray) {
    width = CmdGetParamLong(f, 1);
    first = 2;
  }
  const CommandRefParam* p = CmdRefParam(f, first);
  if (p == nullptr || p->kind() != kRefVariable) {
    CmdReportError(kErrNotVariable, f);
    return;
  }
  const int32_t size = CmdGetParamLong(f, int16_t(first + 1));
  int32_t columns = -1;
  const bool rows = CmdGetOptionalParamLong(f, int16_t(first + 2), &columns);
  if (size < 0 || (rows && columns < 0)) return;
  // The whole variable is declared.
  unsigned char name[32];
  VariableParamName(p, name);
  VariableRef ref;
  VarRefInit(name, -1, VariableParamKind(p), VariableParamOwner(p), &ref);
  if (rows) {
    ResizeArrayOfRows(type, width, size, columns, &ref);
  } else {
    ValueCell cell;
    ResizeArrayValue(type, width, &cell, size, &ref);
  }
}
