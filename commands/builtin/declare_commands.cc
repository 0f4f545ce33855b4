#include "commands/builtin/declare_commands.h"

#include <algorithm>
#include <cstring>

#include "commands/builtin/command_frame.h"
#include "commands/builtin/value_kinds.h"
#include "language/interpreter/execution_context.h"
#include "language/interpreter/pointer_record.h"
#include "language/runtime/language_errors.h"
#include "language/variables/variable_access.h"
#include "language/variables/variable_refs.h"
#include "language/variables/variables_table.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/handle_wrappers.h"
#include "resources/runtime/reals.h"

namespace {

constexpr int16_t kMaxFixedWidth = 255;

// The number a cell holds, and whether it holds one (wide values do not).
bool NumberOf(const ValueCell& c, double* out) {
  switch (c.type) {
    case kValReal: *out = CellReal(c); return true;
    case kValInteger: *out = CellInteger(c); return true;
    case kValLong:
    case kValTime: *out = CellLong(c); return true;
    default: return false;
  }
}

ValueCell MakeText(const ValueCell& from) {
  unsigned char s[256] = {0};
  if (IsStringType(from.type)) ValueGetStr255(&from, s);
  ValueCell c;
  c.type = kValText;
  const TbxHandle h = HandleNew(s[0]);
  if (!h) return ValueCell{};
  if (s[0] > 0) std::memcpy(TbxHandleDeref(h), s + 1, s[0]);
  SetCellText(c, s[0], h);
  return c;
}

bool NeedsConversion(const ValueCell& c, uint8_t type, int16_t width) {
  return c.type != type || (type == kValFixedString && CellCapacity(c) != width);
}

// A method parameter cell takes the converted value; byte 1 marks it as
// converted by a declaration.
void ConvertParameter(ValueCell* cell, uint8_t type, int16_t width) {
  if (!NeedsConversion(*cell, type, width)) return;
  ValueCell converted = ConvertToDeclaredType(*cell, type, width);
  if (converted.type == kValUndefined && type != kValUndefined) return;
  ValueClear(cell);
  *cell = converted;
  cell->reserved = 1;
}

void DeclareMethodParameters(const CommandFrame* f, int16_t number, uint8_t type, int16_t width) {
  MethodExecContext* context = f->caller;
  if (context == nullptr || context->parameters == nullptr) return;
  const int16_t count = context->parameterCount;
  if (number > 0) {
    if (number <= count) ConvertParameter(&context->parameters[number], type, width);
    return;
  }
  for (int16_t k = int16_t(-number); k >= 1 && k <= count; ++k)
    ConvertParameter(&context->parameters[k], type, width);
}

void DeclareVariable(const CommandRefParam* p, uint8_t type, int16_t width) {
  unsigned char name[32];
  VariableParamName(p, name);
  VQzVariables* table = SelectVariableTable(VariableParamOwner(p), VariableParamKind(p));
  if (table == nullptr) return;
  ValueCell old;
  table->Get(name, &old, nullptr, nullptr, nullptr);  // shared with the variable
  if (NeedsConversion(old, type, width)) {
    ValueCell converted = ConvertToDeclaredType(old, type, width);
    if (converted.type != type) return;  // memory was short: left as it was
    if (!table->SetByName(name, &converted, nullptr, nullptr)) {
      ValueClear(&converted);
      return;
    }
    ValueClear(&old);
  }
  table->SetDeclared(name, true);
}

}  // namespace

ValueCell ConvertToDeclaredType(const ValueCell& from, uint8_t type, int16_t width) {
  double number = 0;
  const bool hasNumber = NumberOf(from, &number);
  ValueCell c;
  c.type = type;
  switch (type) {
    case kValReal: SetCellReal(c, hasNumber ? number : 0.0); break;
    case kValLong:
    case kValTime:
      SetCellLong(c, !hasNumber              ? 0
                     : from.type == kValReal ? RealToLong(&number)
                                             : int32_t(number));
      break;
    case kValInteger: SetCellInteger(c, 0); break;
    case kValBoolean: SetCellBoolean(c, false); break;
    case kValDate: SetCellDate(c, DateRec{}); break;
    case kValText: return MakeText(from);
    case kValFixedString: {
      unsigned char s[256] = {0};
      if (IsStringType(from.type)) ValueGetStr255(&from, s);
      const int16_t w = std::clamp<int16_t>(width, 0, kMaxFixedWidth);
      if (s[0] > w) s[0] = uint8_t(w);
      return MakeFixedStringCell(w, s);
    }
    case kValPicture:
    case kValBlob: SetCellData(c, 0, TbxHandle{}); break;
    case kValPointer:
      c = ValueCell{};
      if (!MakePointerCell(PointerTarget{}, &c)) return ValueCell{};
      break;
    case kValWide: SetCellWide(c, 0, 0); break;
    default: return ValueCell{};
  }
  return c;
}

void CmdDeclareVariables(CommandFrame* f, int16_t type) {
  const uint8_t t = uint8_t(type);
  int16_t first = 1;
  int16_t width = 0;
  if (t == kValFixedString) {
    width = int16_t(std::clamp<int32_t>(CmdGetParamLong(f, 1), 0, kMaxFixedWidth));
    first = 2;
  }
  for (int16_t n = first; n <= f->count && RuntimeErrorCode == 0; ++n) {
    const CommandRefParam* p = CmdRefParam(f, n);
    if (p == nullptr) continue;
    if (p->kind() == kRefMethodParam) DeclareMethodParameters(f, MethodParamNumber(p), t, width);
    else if (p->kind() == kRefVariable) DeclareVariable(p, t, width);
  }
}
