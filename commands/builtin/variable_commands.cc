#include "commands/builtin/variable_commands.h"

#include <cmath>
#include <cstring>

#include "commands/builtin/command_frame.h"
#include "engine/records/field_descriptors.h"
#include "engine/datafile/table_list.h"
#include "language/interpreter/execution_context.h"
#include "language/interpreter/pointer_record.h"
#include "language/runtime/language_errors.h"
#include "language/tokens/name_tables.h"
#include "language/variables/language_task.h"
#include "language/variables/variable_access.h"
#include "language/variables/variable_refs.h"
#include "language/variables/variables_table.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/pstring.h"
#include "resources/runtime/real_format_compare.h"

namespace {

constexpr int16_t kErrNotArray = 52;
constexpr int16_t kErrBadPointerName = 77;
constexpr unsigned char kInterprocessMarker = 0xD7;
constexpr double kMaxTolerance = 0.001;

// The type an element of an array type has; the array's own type for
// anything else.
uint8_t ElementTypeOf(uint8_t arrayType) {
  switch (arrayType) {
    case kValRealArray: return kValReal;
    case kValIntegerArray: return kValInteger;
    case kValLongArray: return kValLong;
    case kValDateArray: return kValDate;
    case kValTextArray: return kValText;
    case kValPictureArray: return kValComposite;
    case kValPointerArray: return kValPointer;
    case kValFixedStringArray: return kValFixedString;
    case kValBooleanArray: return kValBoolean;
    default: return arrayType;
  }
}

uint8_t FieldTypeOf(int16_t table, int16_t field) {
  const TbxHandle descriptor = EngineTableDescriptor(table);
  if (!descriptor) return kValUndefined;
  const DescriptorView view(descriptor);
  if (!view.Valid() || field < 1 || field > view.FieldCount()) return kValUndefined;
  return view.FieldType(field);
}

uint8_t MethodParamTypeOf(const CommandFrame* f, int16_t n) {
  const MethodExecContext* context = f->caller;
  if (n < 0) n = int16_t(-n);
  if (context == nullptr || context->parameters == nullptr || n < 1 || n > context->parameterCount)
    return kValUndefined;
  return context->parameters[n].type;
}

uint8_t VariableTypeOf(const CommandRefParam* p) {
  unsigned char name[32];
  VariableParamName(p, name);
  ValueCell value;
  GetVariableValueForProcess(VariableParamKind(p), name, &value);
  // The value is shared with the variable: only its type is read.
  if (VariableParamElement(p) != -1 && IsIndexedArrayType(value.type) &&
      value.type != kValValueArray)
    return ElementTypeOf(value.type);
  return value.type;
}

// The name of a pointer, with its element index in braces: false when the
// braces are malformed (a non-digit after "{", "}" first, only one brace).
bool SplitElementIndex(unsigned char name[32], int32_t* element) {
  int open = 0, close = 0;
  bool valid = true;
  for (int i = 1; i <= name[0]; ++i) {
    const unsigned char c = name[i];
    if (c == '{') {
      open = i;
    } else if (c == '}') {
      close = i;
    } else if (open != 0 && close == 0 && (c < '0' || c > '9')) {
      valid = false;
    }
  }
  *element = -1;
  if (valid && open == 0 && close == 0) return true;
  if (!valid || open == 0 || close == 0 || close < open) return false;
  int64_t index = 0;
  for (int i = open + 1; i < close; ++i)
    index = std::min<int64_t>(index * 10 + (name[i] - '0'), INT32_MAX);
  *element = int32_t(index);
  name[0] = uint8_t(open - 1);
  return true;
}

// The interprocess prefix the runtime puts before a name ("<>" by default).
void InterprocessPrefix(unsigned char out[256]) {
  unsigned char marked[256] = {2, kInterprocessMarker, 'x'};
  PStrExpandPrefixMarker(marked);
  // The expansion replaced the marker by the prefix before the 'x'.
  out[0] = uint8_t(marked[0] - 1);
  std::memcpy(out + 1, marked + 1, out[0]);
}

bool StartsWith(const unsigned char* name, const unsigned char* prefix) {
  return prefix[0] > 0 && name[0] >= prefix[0] && std::memcmp(name + 1, prefix + 1, prefix[0]) == 0;
}

void RemoveFront(unsigned char name[32], int count) {
  std::memmove(name + 1, name + 1 + count, size_t(name[0] - count));
  name[0] = uint8_t(name[0] - count);
}

// A pointer parameter's target; false for no pointer or no record (an empty
// pointer).
bool PointerParam(const CommandFrame* f, int16_t n, PointerTarget* out) {
  return PointerCellTarget(CmdValueParam(f, n), out);
}

bool IsEmptyPointer(const PointerTarget& t, bool hasRecord) {
  if (!hasRecord) return true;
  if (t.isVariable) return t.name[0] == 0;
  return t.table == 0 && t.field == 0;
}

// True when the variable's name matches the pattern: equal under the
// language's collation, or, for a pattern ending in '@', starting with what
// comes before it.
bool NameMatches(const unsigned char* name, const unsigned char* pattern) {
  if (pattern[0] > 0 && pattern[pattern[0]] == '@') {
    const uint8_t stem = uint8_t(pattern[0] - 1);
    if (name[0] < stem) return false;
    unsigned char head[32], want[32];
    head[0] = want[0] = stem > 31 ? 31 : stem;
    std::memcpy(head + 1, name + 1, head[0]);
    std::memcpy(want + 1, pattern + 1, want[0]);
    return CompareVariableNames(head, want) == 0;
  }
  return CompareVariableNames(name, pattern) == 0;
}

}  // namespace

void CmdParameterCount(CommandFrame* f, int16_t) {
  const int16_t count = f->caller != nullptr ? f->caller->parameterCount : 0;
  CmdSetResultLong(f, count < 0 ? 0 : count);
}

void CmdTypeOf(CommandFrame* f, int16_t) {
  const CommandRefParam* p = CmdRefParam(f, 1);
  uint8_t type = kValUndefined;
  if (p != nullptr) {
    switch (p->kind()) {
      case kRefVariable: type = VariableTypeOf(p); break;
      case kRefMethodParam: type = MethodParamTypeOf(f, MethodParamNumber(p)); break;
      case kRefField: type = FieldTypeOf(FieldParamTable(p), FieldParamField(p)); break;
      default: break;
    }
  } else {
    type = CmdValueParam(f, 1)->type;
  }
  CmdSetResultLong(f, type == kValPicture ? int32_t(kValComposite) : int32_t(type));
}

void CmdElementCount(CommandFrame* f, int16_t) {
  const CommandRefParam* p = CmdFetchVarParam(f, 1);
  if (p == nullptr) return;
  ValueCell* fetched = CmdFetchedCell();
  const bool array = IsIndexedArrayType(fetched->type);
  const int32_t count = array ? CellCount(*fetched) : 0;
  // Only an element's copy is owned here.
  if (VariableParamElement(p) != -1 && !array) ValueClear(fetched);
  *fetched = ValueCell{};
  if (!array) {
    CmdReportError(kErrNotArray, f);
    return;
  }
  CmdSetResultLong(f, count);
}

void CmdPointerFromName(CommandFrame* f, int16_t) {
  const ValueCell* c = CmdValueParam(f, 1);
  unsigned char text[256];
  if (c->type == kValFixedString) PStrCopyMax(CellFixedString(*c), text, 33);
  else ValueGetStr80(c, text);
  // The expansion works in a full buffer, then the name is cut to 31.
  unsigned char expanded[256];
  CutVariableName(text, expanded);
  PStrExpandPrefixMarker(expanded);
  unsigned char name[32];
  CutVariableName(expanded, name);
  PointerTarget t;
  t.isVariable = true;
  t.variableKind = kVarProcess;
  if (!SplitElementIndex(name, &t.element)) {
    CmdReportError(kErrBadPointerName, f);
    t.element = -1;
  }
  unsigned char prefix[256];
  InterprocessPrefix(prefix);
  if (StartsWith(name, prefix)) {
    t.variableKind = kVarInterprocess;
    RemoveFront(name, prefix[0]);
  } else if (name[0] > 0 && name[1] == kInterprocessMarker) {
    t.variableKind = kVarInterprocess;
    RemoveFront(name, 1);
  }
  std::memcpy(t.name, name, size_t(name[0]) + 1);
  if (f->result == nullptr) return;
  ValueClear(f->result);
  MakePointerCell(t, f->result);
}

void CmdSelfPointer(CommandFrame* f, int16_t) {
  // No object of the running process has a pointer record of its own yet:
  // the result is the empty pointer (no record).
  if (f->result == nullptr) return;
  ValueClear(f->result);
  f->result->type = kValPointer;
  SetCellHandle(*f->result, TbxHandle());
}

void CmdPointerIsEmpty(CommandFrame* f, int16_t) {
  PointerTarget t;
  const bool hasRecord = PointerParam(f, 1, &t);
  CmdSetResultBoolean(f, IsEmptyPointer(t, hasRecord));
}

void CmdPointerParts(CommandFrame* f, int16_t) {
  PointerTarget t;
  unsigned char name[256] = {0};
  int32_t tableOrElement = 0, field = 0;
  if (PointerParam(f, 1, &t)) {
    if (t.isVariable) {
      unsigned char prefix[256] = {0};
      if (t.variableKind == kVarInterprocess) InterprocessPrefix(prefix);
      const int length = std::min(255, prefix[0] + t.name[0]);
      std::memcpy(name + 1, prefix + 1, prefix[0]);
      std::memcpy(name + 1 + prefix[0], t.name + 1, size_t(length - prefix[0]));
      name[0] = uint8_t(length);
      tableOrElement = t.element;
    } else {
      tableOrElement = t.table;
      field = t.field;
    }
  }
  CmdSetVarParamPString(f, 2, name);
  CmdSetVarParamLong(f, 3, tableOrElement);
  CmdSetVarParamLong(f, 4, field);
}

void CmdClearVariable(CommandFrame* f, int16_t) {
  const CommandRefParam* p = CmdRefParam(f, 1);
  if (p != nullptr && p->kind() == kRefVariable) {
    if (CmdFetchVarParam(f, 1) == nullptr) return;
    ValueClear(CmdStoreCell());  // an undefined value is stored
    CmdStoreVarParam(p);
    return;
  }
  unsigned char pattern[256];
  ValueGetStr80(CmdValueParam(f, 1), pattern);
  VQzVariables* table = CurrentLanguageTask()->currentVariables;
  if (table == nullptr || pattern[0] == 0) return;
  for (int32_t i = table->Count(); i >= 1; --i) {
    unsigned char name[32];
    table->NameAt(i, name);
    if (NameMatches(name, pattern)) table->RemoveByName(name);
  }
}

void CmdSetTolerance(CommandFrame* f, int16_t) {
  const double value = CmdGetParamReal(f, 1);
  if (std::isnan(value) || value < 0 || value > kMaxTolerance) return;
  RealComparisonTolerance = value;
}
