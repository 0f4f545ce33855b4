#include "language/interpreter/statements.h"

#include <algorithm>
#include <cstring>

#include "language/interpreter/native_bytes.h"

#include "language/interpreter/command_step.h"
#include "language/interpreter/evaluator.h"
#include "language/interpreter/field_bytes.h"
#include "language/interpreter/field_values.h"
#include "language/interpreter/pointer_record.h"
#include "language/runtime/language_errors.h"
#include "language/tokens/token_format.h"
#include "language/values/value_arrays.h"
#include "language/variables/language_task.h"
#include "language/variables/variable_access.h"
#include "language/variables/variables_table.h"
#include "platform/tbx_memory.h"

namespace {

enum class TargetKind { kNone, kField, kVariable, kParameter };

struct Target {
  TargetKind kind = TargetKind::kNone;
  PointerTarget where;  // field or variable
  int32_t parameter = 0;
  int32_t charIndex = -1;
  // A field target: its token (in the running line) and, after "{n}", the
  // 0-based byte of a BLOB or picture field (-1 none).
  const uint8_t* fieldToken = nullptr;
  int32_t byteIndex = -1;
  // A variable named by its token as it stands: the record it resolved to.
  VariableSlot* slot = nullptr;
};

IVariableOwner* Owner(LineState* state) {
  return state->context ? state->context->variables : nullptr;
}

bool IsVariableToken(uint8_t code) {
  return code == kTokProcessVariable || code == kTokLocalVariable ||
         code == kTokInterprocessVariable;
}
uint8_t KindOf(uint8_t code) {
  if (code == kTokLocalVariable) return kVarLocal;
  if (code == kTokInterprocessVariable) return kVarInterprocess;
  return kVarProcess;
}
// The commands whose result may be a pointer to dereference on a left side.
bool IsPointerCommand(int16_t n) {
  return n == 252 || n == 253 || n == 278 || n == 304 || n == 308;
}

void TargetFromPointer(const PointerTarget& p, Target* t) {
  t->kind = p.isVariable ? TargetKind::kVariable : TargetKind::kField;
  t->where = p;
  t->slot = nullptr;
}

// Follows dereferences through pointer values held by the target variable.
void FollowTargetPointers(LineState* state, Target* t) {
  while (t->kind == TargetKind::kVariable && t->where.element < 0 &&
         PeekToken(state)[0] == kTokDereference) {
    ValueCell value;
    FetchVariable(state, t->where.variableKind, t->where.name, &value);
    PointerTarget p;
    const bool isPointer = PointerCellTarget(&value, &p);
    ValueClear(&value);
    if (!isPointer) return;
    ReadToken(state);
    TargetFromPointer(p, t);
  }
}

// The name and element of a variable target; the slot stays only for the
// token's own name.
bool ParseElementInto(LineState* state, const uint8_t* token, Target* t) {
  bool ownName = false;
  const bool parsed =
      ParseVariableElement(state, token, t->where.name, &t->where.element, &ownName);
  if (!ownName) t->slot = nullptr;
  return parsed;
}

// The left side of the line; kNone when it is no target.
Target ParseAssignmentTarget(LineState* state) {
  Target t;
  CurrentLanguageTask()->currentRef.element = -1;
  const int32_t start = state->position;
  const uint8_t* token = ReadToken(state);
  const uint8_t code = token[0];
  if (code == kTokField) {
    t.kind = TargetKind::kField;
    t.where = FieldTargetOfToken(token);
    t.fieldToken = token;
    return t;
  }
  if (IsVariableToken(code)) {
    t.kind = TargetKind::kVariable;
    t.where.isVariable = true;
    t.where.variableKind = KindOf(code);
    t.slot = CurrentTokenSlot(state);
    if (!ParseElementInto(state, token, &t)) return Target{};
    FollowTargetPointers(state, &t);
    return t;
  }
  if (code == kTokVariableByName) {
    if (PeekToken(state)[0] != kTokOpenParen) return Target{};
    ReadToken(state);
    ValueCell text;
    EvaluateExpression(&text, state);
    if (RuntimeErrorCode) return Target{};
    if (text.type != kValText && text.type != kValFixedString) {
      ValueClear(&text);
      RuntimeError(state, kErrNotText);
      return Target{};
    }
    unsigned char s[256];
    ValueGetStr80(&text, s);
    ValueClear(&text);
    t.kind = TargetKind::kVariable;
    t.where.isVariable = true;
    t.where.variableKind = kVarProcess;
    CutVariableName(s, t.where.name);
    FollowTargetPointers(state, &t);
    return t;
  }
  if (code == kTokParameter) {
    int32_t number = NativeAt<int16_t>(token, 2);
    if (number == -1) {
      if (PeekToken(state)[0] == kTokOpenElement) ReadToken(state);
      ValueCell index;
      EvaluateExpression(&index, state);
      if (RuntimeErrorCode) return Target{};
      if (!NumericIndex(&index, &number)) {
        ValueClear(&index);
        RuntimeError(state, kErrIndexNotNumeric);
        return Target{};
      }
    }
    t.kind = TargetKind::kParameter;
    t.parameter = number;
    return t;
  }
  const bool evaluated = code == kTokOpenParen || code == kTokMethodCall ||
                         code == kTokPluginCommand ||
                         (code == kTokCommand && IsPointerCommand(NativeAt<int16_t>(token, 2)));
  if (!evaluated) return Target{};
  state->position = start;
  StopAtAssignment = 1;
  ValueCell value;
  EvaluateExpression(&value, state);
  StopAtAssignment = 0;
  PointerTarget p;
  const bool isPointer = PointerCellTarget(&value, &p);
  ValueClear(&value);
  if (RuntimeErrorCode || !isPointer || PeekToken(state)[0] != kTokDereference) return Target{};
  ReadToken(state);
  TargetFromPointer(p, &t);
  return t;
}

// The text of the right side as a character source (list 24's item 2 for
// what is no text; here the empty text).
unsigned char FirstCharacter(const ValueCell* value, bool* has) {
  unsigned char s[256];
  ValueGetStr80(value, s);
  *has = s[0] > 0;
  return s[0] ? s[1] : 0;
}

enum class CharacterPut { kDone, kOutside, kNotText };

// One character of a text or fixed string cell, written in place when the
// 1-based index lies inside it; an index outside leaves the cell as it was.
CharacterPut PutCharacter(ValueCell* cell, int32_t index, const ValueCell* value) {
  bool has = false;
  const unsigned char c = FirstCharacter(value, &has);
  unsigned char* at = nullptr;
  int32_t n = 0;
  if (cell->type == kValText) {
    const TbxHandle h = CellTextHandle(*cell);
    n = h ? std::clamp<int32_t>(CellTextLength(*cell), 0, TbxHandleGetSize(h)) : 0;
    if (n > 0) at = static_cast<unsigned char*>(TbxHandleDeref(h));
  } else if (cell->type == kValFixedString) {
    n = CellFixedString(*cell)[0];
    at = CellFixedString(*cell) + 1;
  } else {
    return CharacterPut::kNotText;
  }
  if (index < 1 || index > n) return CharacterPut::kOutside;
  if (has) at[index - 1] = c;
  return CharacterPut::kDone;
}

// Reports what a character assignment could not do; true when it was done.
bool CharacterPutDone(LineState* state, CharacterPut put) {
  if (put == CharacterPut::kOutside) RuntimeError(state, kErrByteIndex);
  if (put == CharacterPut::kNotText) RuntimeError(state, kErrNotText);
  return put == CharacterPut::kDone;
}

void AssignToVariable(LineState* state, const Target& t, ValueCell* value) {
  const PointerTarget& w = t.where;
  if (w.element >= 0 || t.charIndex >= 0) {
    ValueCell shared;
    GetVariableValue(Owner(state), w.variableKind, w.name, &shared, nullptr, nullptr, nullptr);
    if (w.element >= 0) {
      ArraySetElementAt(&shared, w.element, -1, value);
      SetVariableValue(Owner(state), w.variableKind, w.name, &shared, nullptr, nullptr);
    } else if (CharacterPutDone(state, PutCharacter(&shared, t.charIndex, value))) {
      SetVariableValue(Owner(state), w.variableKind, w.name, &shared, nullptr, nullptr);
    }
    ValueClear(value);
    return;
  }
  AssignTypedVariable(w.variableKind, w.name, value, state, t.slot);
}

void AssignToParameter(LineState* state, const Target& t, ValueCell* value) {
  MethodExecContext* c = state->context;
  if (!c || !c->parameters || t.parameter < 0 || t.parameter > c->parameterCount) {
    ValueClear(value);
    return;
  }
  ValueCell* cell = &c->parameters[t.parameter];
  if (t.charIndex >= 0) {
    CharacterPutDone(state, PutCharacter(cell, t.charIndex, value));
    ValueClear(value);
    return;
  }
  const bool typed = cell->reserved != 0;
  const bool differs = cell->type != value->type || (cell->type == kValFixedString &&
                                                     CellCapacity(*cell) != CellCapacity(*value));
  if (typed && differs) {
    ConvertValueToType(value, cell, state);
    cell->reserved = 1;
    return;
  }
  ValueClear(cell);
  *cell = *value;
  *value = ValueCell{};
  cell->reserved = typed ? 1 : 0;
}

// The right side is a BLOB or picture field's byte and nothing else
// ("[Table]Data{n}"): its position (0-based), the tokens read.  False, with
// nothing read, for any other right side.
bool ParseFieldByteSource(LineState* state, const uint8_t** fieldToken, int32_t* position) {
  const int32_t start = state->position;
  const uint8_t* token = ReadToken(state);
  int32_t size = 0;
  bool hasRecord = false;
  if (token[0] != kTokField || PeekToken(state)[0] != kTokOpenElement ||
      !IsByteField(token, &size, &hasRecord)) {
    state->position = start;
    return false;
  }
  // Only a line that ends after the bracket: the index is then evaluated
  // once, here, and any other expression takes the evaluator's way.
  ReadToken(state);
  const int32_t index = state->position;
  for (int depth = 1; depth > 0;) {
    const uint8_t code = ReadToken(state)[0];
    if (code == kTokEndOfLine) break;
    if (code == kTokOpenElement) ++depth;
    if (code == kTokCloseElement) --depth;
  }
  const bool alone = ReadToken(state)[0] == kTokEndOfLine;
  state->position = index;
  if (!alone) {
    state->position = start;
    return false;
  }
  ValueCell n;
  EvaluateExpression(&n, state);
  if (RuntimeErrorCode) return true;
  if (!NumericIndex(&n, position)) {
    ValueClear(&n);
    RuntimeError(state, kErrIndexNotNumeric);
  }
  *fieldToken = token;
  return true;
}

// "v:=[Table]Data{n}" for a variable without element or character index:
// the byte goes to the variable through the internal command.
bool AssignFieldByte(LineState* state, const Target& t) {
  if (t.kind != TargetKind::kVariable || t.where.element >= 0 || t.charIndex >= 0) return false;
  const uint8_t* token = nullptr;
  int32_t position = 0;
  if (!ParseFieldByteSource(state, &token, &position)) return false;
  if (RuntimeErrorCode == 0 &&
      !ReadFieldByte(state, token, t.where.variableKind, t.where.name, position))
    RuntimeError(state, kErrCommandUnavailable);
  return true;
}

// Evaluates the right side into value (empty) and assigns it; value is left
// empty.
void AssignInto(LineState* state, const Target& t, ValueCell* value) {
  EvaluateExpression(value, state);
  if (RuntimeErrorCode == 0) {
    switch (t.kind) {
      case TargetKind::kField:
        if (t.byteIndex >= 0) {
          if (!WriteFieldByte(state, t.fieldToken, value, t.byteIndex))
            RuntimeError(state, kErrCommandUnavailable);
          break;
        }
        AssignToField(state, t.where, value, t.charIndex);
        break;
      case TargetKind::kVariable: AssignToVariable(state, t, value); break;
      case TargetKind::kParameter: AssignToParameter(state, t, value); break;
      case TargetKind::kNone: break;
    }
  }
  ValueClear(value);
}

// The same in a cell built here, apart so that the loop's case builds none.
[[gnu::noinline]] void AssignWithOwnCell(LineState* state, const Target& t) {
  ValueCell value;
  AssignInto(state, t, &value);
}

void Assign(LineState* state, const Target& t) {
  if (AssignFieldByte(state, t)) return;
  // The value is evaluated into the method loop's cell when it is free.
  EvaluationCells* pool = state->cells;
  if (pool == nullptr || pool->assignedInUse) {
    AssignWithOwnCell(state, t);
    return;
  }
  ValueCell* value = &pool->assigned;
  ValueResetCompact(value);
  pool->assignedInUse = true;
  AssignInto(state, t, value);
  pool->assignedInUse = false;
}

// A character index after the target: its 1-based number.
bool ParseCharacterIndex(LineState* state, Target* t) {
  if (PeekToken(state)[0] != kTokOpenCharIndex) return true;
  ReadToken(state);
  ValueCell index;
  EvaluateExpression(&index, state);
  if (RuntimeErrorCode) return false;
  int32_t n = 0;
  if (!NumericIndex(&index, &n)) {
    ValueClear(&index);
    RuntimeError(state, kErrCharIndexNotNumeric);
    return false;
  }
  // No character or byte lies before the first: -1 is never "no index" here.
  if (n < 0) {
    RuntimeError(state, kErrByteIndex);
    return false;
  }
  t->charIndex = n;
  CurrentLanguageTask()->charIndex = n;
  return true;
}

// "{n}" after a field target: a byte of a BLOB or picture field (error 53
// for a negative n); any other field has no elements (error 52).
bool ParseFieldByteIndex(LineState* state, Target* t) {
  if (t->kind != TargetKind::kField || PeekToken(state)[0] != kTokOpenElement) return true;
  int32_t size = 0;
  bool hasRecord = false;
  if (!IsByteField(t->fieldToken, &size, &hasRecord)) {
    RuntimeError(state, kErrNotArray);
    return false;
  }
  ReadToken(state);
  ValueCell index;
  EvaluateExpression(&index, state);
  if (RuntimeErrorCode) return false;
  int32_t n = 0;
  if (!NumericIndex(&index, &n)) {
    ValueClear(&index);
    RuntimeError(state, kErrIndexNotNumeric);
    return false;
  }
  if (n < 0) {
    RuntimeError(state, kErrByteIndex);
    return false;
  }
  t->byteIndex = n;
  return true;
}

bool StartsTarget(const uint8_t* token) {
  switch (token[0]) {
    case kTokField:
    case kTokProcessVariable:
    case kTokLocalVariable:
    case kTokInterprocessVariable:
    case kTokVariableByName:
    case kTokParameter:
    case kTokOpenParen: return true;
    case kTokCommand: return IsPointerCommand(NativeAt<int16_t>(token, 2));
    default: return false;
  }
}

// The rest of a line that has a target: the assignment, or error 37.
void FinishTargetLine(LineState* state, const Target& t) {
  while (RuntimeErrorCode == 0) {
    const uint8_t code = ReadToken(state)[0];
    if (code == kTokAssign) {
      Assign(state, t);
      return;
    }
    if (code == kTokEndOfLine || code == kTokMethodCall || code == kTokCommand ||
        code == kTokPluginCommand) {
      RuntimeError(state, kErrTargetWithoutAssign);
      return;
    }
  }
}

// A line without a target: calls run, anything else is evaluated.
void RunCallLine(LineState* state) {
  const int32_t start = state->position;
  const uint8_t* token = ReadToken(state);
  switch (token[0]) {
    case kTokMethodCall: {
      unsigned char name[32];
      TokenName(token, 2, name);
      ValueCell result;
      CallMethodInExpression(state, name, &result);
      PointerTarget p;
      const bool isPointer = PointerCellTarget(&result, &p);
      ValueClear(&result);
      if (RuntimeErrorCode == 0 && isPointer && PeekToken(state)[0] == kTokDereference) {
        ReadToken(state);
        Target t;
        TargetFromPointer(p, &t);
        FinishTargetLine(state, t);
      }
      return;
    }
    case kTokCommand: {
      ValueCell result;
      RunCommandStep(state, NativeAt<int16_t>(token, 2), &result);
      ValueClear(&result);
      return;
    }
    case kTokPluginCommand: {
      ValueCell result;
      RunPluginCommandStep(state, &result);
      ValueClear(&result);
      return;
    }
    default: {
      state->position = start;
      ValueCell result;
      EvaluateExpression(&result, state);
      ValueClear(&result);
      return;
    }
  }
}

// "v:=..." on a variable named by its token alone in a decoded line (the
// commonest line): the assignment ParseAssignmentTarget and Assign would
// make, without the left side's other forms looked for.  False, nothing
// read, for any other line, or for a right side that is a field (which may
// be a BLOB's byte) or when the loop's cell is taken: the general way runs
// those.
bool AssignPlainVariable(LineState* state) {
  EvaluationCells* pool = state->cells;
  if (state->decoded == nullptr || pool == nullptr || pool->assignedInUse) return false;
  const int32_t start = state->position;
  const uint8_t* token = ReadToken(state);
  VariableSlot* slot = CurrentTokenSlot(state);
  if (token[2] > kVariableNameMax || PeekToken(state)[0] != kTokAssign) {
    state->position = start;
    return false;
  }
  ReadToken(state);
  if (PeekToken(state)[0] == kTokField) {
    state->position = start;
    return false;
  }
  CurrentLanguageTask()->currentRef.element = -1;
  // The token's bytes hold its name as TokenName copies it, and stay while
  // the line runs.
  ValueCell* value = &pool->assigned;
  ValueResetCompact(value);
  pool->assignedInUse = true;
  EvaluateExpression(value, state);
  if (RuntimeErrorCode == 0) AssignTypedVariable(KindOf(token[0]), token + 2, value, state, slot);
  ValueClear(value);
  pool->assignedInUse = false;
  return true;
}

}  // namespace

void ExecuteStatement(LineState* state) {
  const uint8_t* first = PeekToken(state);
  if (first[0] == kTokUnresolved) {
    ReadToken(state);
    RuntimeError(state, kErrUnresolvedName);
    return;
  }
  if (first[0] == kTokComment || first[0] == kTokEndOfLine) return;
  if (IsVariableToken(first[0]) && AssignPlainVariable(state)) return;
  if (StartsTarget(first)) {
    const int32_t start = state->position;
    Target t = ParseAssignmentTarget(state);
    if (RuntimeErrorCode) return;
    if (t.kind != TargetKind::kNone) {
      if (!ParseFieldByteIndex(state, &t) || !ParseCharacterIndex(state, &t)) return;
      FinishTargetLine(state, t);
      return;
    }
    state->position = start;
  }
  RunCallLine(state);
}
