#include "language/interpreter/evaluator.h"

#include <algorithm>
#include <cstring>

#include "language/interpreter/native_bytes.h"

#include "language/interpreter/command_step.h"
#include "language/interpreter/decoded_line.h"
#include "language/interpreter/field_values.h"
#include "language/interpreter/inline_operators.h"
#include "language/interpreter/operate.h"
#include "language/interpreter/pointer_record.h"
#include "language/interpreter/error_reports.h"
#include "language/runtime/language_errors.h"
#include "language/tokens/code_line.h"
#include "language/tokens/token_text.h"
#include "language/values/array_storage.h"
#include "language/values/value_arrays.h"
#include "language/variables/language_task.h"
#include "language/variables/variable_access.h"
#include "language/variables/variables_table.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/reals.h"
#include "shell/constants/load_constants.h"

namespace {

bool IsKeyword(uint8_t code) {
  return (code >= TokWhile && code <= TokEndCase) || (code >= TokFor && code <= TokUntil);
}

bool IsVariableToken(uint8_t code) {
  return code == kTokProcessVariable || code == kTokLocalVariable ||
         code == kTokInterprocessVariable;
}
int16_t VariableKindOf(uint8_t code) {
  if (code == kTokLocalVariable) return kVarLocal;
  if (code == kTokInterprocessVariable) return kVarInterprocess;
  return kVarProcess;
}

// The decimal text of n appended to a name (cut to 31 characters).
void AppendNumberToName(unsigned char name[32], int32_t n) {
  char digits[16];
  const int len = std::snprintf(digits, sizeof digits, "%d", n);
  for (int i = 0; i < len && name[0] < 31; ++i) name[++name[0]] = uint8_t(digits[i]);
}
void AppendTextToName(unsigned char name[32], const ValueCell* text) {
  unsigned char s[256];
  ValueGetStr80(text, s);
  for (int i = 1; i <= s[0] && name[0] < 31; ++i) name[++name[0]] = s[i];
}

// A number's cell written in place: the literal's bytes alone, without a
// whole cell made and copied for them.
void SetNumber(ValueCell* out, uint8_t type, int32_t v) {
  out->type = type;
  out->reserved = 0;
  SetCellLong(*out, v);
}

void LiteralValue(const uint8_t* token, ValueCell* out) {
  ValueClear(out);
  switch (token[2]) {
    case kLiteralString: MakeTextCell(token + 5, token[4], out); break;
    case kLiteralReal:
      out->type = kValReal;
      out->reserved = 0;
      SetCellReal(*out, NativeAt<double>(token, 4));
      break;
    case kLiteralDate: {
      DateRec d;
      d.day = NativeAt<int16_t>(token, 4);
      d.month = NativeAt<int16_t>(token, 6);
      d.year = NativeAt<int16_t>(token, 8);
      *out = MakeDateCell(d);
      break;
    }
    case kLiteralLong: SetNumber(out, kValLong, NativeAt<int32_t>(token, 4)); break;
    case kLiteralTime: SetNumber(out, kValTime, NativeAt<int32_t>(token, 4)); break;
    case kLiteralWide:
      out->type = kValWide;
      SetCellWide(*out, NativeAt<uint32_t>(token, 4), NativeAt<uint32_t>(token, 8));
      break;
    default: break;
  }
}

void ConstantValue(const uint8_t* token, ValueCell* out) {
  unsigned char name[32];
  TokenName(token, 2, name);
  if (name[0] == 5 && name[1] == 2) {
    unsigned char text[256];
    ConstantText(text, name);
    CutVariableName(text, name);
  }
  ConstantsTable* table = CurrentConstantsTable();
  const QzConstant* c = table ? table->Find(name) : nullptr;
  if (!c) return;
  switch (c->type) {
    case kConstantReal: *out = MakeRealCell(c->realValue); break;
    case kConstantText:
      MakeTextCell(reinterpret_cast<const unsigned char*>(c->text.data()), int32_t(c->text.size()),
                   out);
      break;
    case kConstantFixedString: {
      unsigned char s[256];
      s[0] = uint8_t(std::min<size_t>(c->text.size(), 255));
      std::memcpy(s + 1, c->text.data(), s[0]);
      *out = MakeFixedStringCell(c->capacity, s);
      break;
    }
    default: *out = MakeLongCell(c->longValue); break;
  }
}

// Evaluates a bracketed index expression (the open bracket already read).
bool ReadIndex(LineState* state, ValueCell* index) {
  EvaluateExpression(index, state);
  return RuntimeErrorCode == 0;
}

// The character at a 1-based index of a text or fixed string; outside the
// text an empty text.
void CharacterOf(ValueCell* value, int32_t index) {
  unsigned char c = 0;
  bool inside = false;
  if (value->type == kValText) {
    const TbxHandle h = CellTextHandle(*value);
    const int32_t n = h ? std::clamp<int32_t>(CellTextLength(*value), 0, TbxHandleGetSize(h)) : 0;
    if (index >= 1 && index <= n) {
      c = static_cast<const unsigned char*>(TbxHandleDeref(h))[index - 1];
      inside = true;
    }
  } else {
    const unsigned char* s = CellFixedString(*value);
    if (index >= 1 && index <= s[0]) {
      c = s[index];
      inside = true;
    }
  }
  ValueClear(value);
  MakeTextCell(&c, inside ? 1 : 0, value);
}

// Text or fixed string followed by a character index: the character.
bool ApplyCharacterIndex(LineState* state, ValueCell* value) {
  ReadToken(state);  // the open character index
  if (value->type != kValText && value->type != kValFixedString) {
    RuntimeError(state, kErrNotText);
    return false;
  }
  ValueCell index;
  if (!ReadIndex(state, &index)) return false;
  int32_t n = 0;
  if (!NumericIndex(&index, &n)) {
    ValueClear(&index);
    RuntimeError(state, kErrCharIndexNotNumeric);
    return false;
  }
  CurrentLanguageTask()->charIndex = n;
  CharacterOf(value, n);
  return true;
}

// A BLOB followed by an element bracket: the byte at a 0-based index.
void ApplyBlobIndex(LineState* state, ValueCell* value) {
  ReadToken(state);
  ValueCell index;
  if (!ReadIndex(state, &index)) return;
  int32_t n = 0;
  if (!NumericIndex(&index, &n)) {
    ValueClear(&index);
    RuntimeError(state, kErrCharIndexNotNumeric);
    return;
  }
  const TbxHandle h = CellDataHandle(*value);
  const int32_t size = h ? std::clamp<int32_t>(CellDataSize(*value), 0, TbxHandleGetSize(h)) : 0;
  int32_t byte = 0;
  if (n >= 0 && n < size) byte = static_cast<const uint8_t*>(TbxHandleDeref(h))[n];
  ValueClear(value);
  *value = MakeLongCell(byte);
  if (n < 0 || n >= size) RuntimeError(state, kErrByteIndex);
}

void ApplyPostfix(LineState* state, ValueCell* value) {
  // Only texts and BLOBs take an index after them: other values need no look ahead.
  const uint8_t t = value->type;
  if (t != kValText && t != kValFixedString && t != kValBlob) return;
  const uint8_t next = PeekToken(state)[0];
  if (next == kTokOpenCharIndex && (value->type == kValText || value->type == kValFixedString)) {
    ApplyCharacterIndex(state, value);
  } else if (next == kTokOpenElement && value->type == kValBlob) {
    ApplyBlobIndex(state, value);
  }
}

void VariableOperand(LineState* state, const uint8_t* token, ValueCell* out) {
  VariableSlot* slot = CurrentTokenSlot(state);
  // A decoded line's name without an element is read from its token, whose
  // bytes stay while the line runs: its name as TokenName would copy it.
  if (state->decoded != nullptr && token[2] <= kVariableNameMax &&
      PeekToken(state)[0] != kTokOpenElement) {
    FetchVariable(state, VariableKindOf(token[0]), token + 2, out, slot);
    return;
  }
  unsigned char name[32];
  int32_t element = -1;
  bool ownName = false;
  if (!ParseVariableElement(state, token, name, &element, &ownName)) return;
  const int16_t kind = VariableKindOf(token[0]);
  if (element < 0) {
    FetchVariable(state, kind, name, out, ownName ? slot : nullptr);
    return;
  }
  ValueCell array;
  GetVariableValue(state->context ? state->context->variables : nullptr, kind, name, &array,
                   nullptr, nullptr, nullptr);
  if (array.type == kValBlob) {
    ValueCell blob;
    ValueDuplicate(&array, &blob);
    // A BLOB's element is its byte; the bracket was read already.
    const TbxHandle h = CellDataHandle(blob);
    const int32_t size = h ? std::clamp<int32_t>(CellDataSize(blob), 0, TbxHandleGetSize(h)) : 0;
    const int32_t byte =
        element < size ? static_cast<const uint8_t*>(TbxHandleDeref(h))[element] : 0;
    ValueClear(&blob);
    *out = MakeLongCell(byte);
    if (element >= size) RuntimeError(state, kErrByteIndex);
    return;
  }
  int32_t second = -1;
  if (array.type == kValValueArray && PeekToken(state)[0] == kTokOpenElement) {
    ReadToken(state);
    ValueCell index;
    if (!ReadIndex(state, &index)) return;
    if (!NumericIndex(&index, &second)) {
      RuntimeError(state, kErrIndexNotNumeric);
      return;
    }
    if (second < 0) {
      RuntimeError(state, kErrByteIndex);
      return;
    }
  }
  ArrayGetElement(&array, element, second, true, out);
}

void ParameterOperand(LineState* state, const uint8_t* token, ValueCell* out) {
  int32_t number = NativeAt<int16_t>(token, 2);
  if (number == -1) {
    if (PeekToken(state)[0] == kTokOpenElement) ReadToken(state);
    ValueCell index;
    if (!ReadIndex(state, &index)) return;
    if (!NumericIndex(&index, &number)) {
      ValueClear(&index);
      RuntimeError(state, kErrIndexNotNumeric);
      return;
    }
  }
  const MethodExecContext* c = state->context;
  if (c && c->parameters && number >= 0 && number <= c->parameterCount)
    ValueDuplicate(&c->parameters[number], out);
}

void VariableByNameOperand(LineState* state, ValueCell* out) {
  if (PeekToken(state)[0] != kTokOpenParen) return;
  ReadToken(state);
  ValueCell text;
  EvaluateExpression(&text, state);
  if (RuntimeErrorCode) return;
  if (text.type != kValText && text.type != kValFixedString) {
    ValueClear(&text);
    RuntimeError(state, kErrNotText);
    return;
  }
  unsigned char s[256], name[32];
  ValueGetStr80(&text, s);
  ValueClear(&text);
  CutVariableName(s, name);
  FetchVariable(state, kVarProcess, name, out);
}

// The dereference prefix: a pointer to the field or variable that follows.
void MakePointer(LineState* state, ValueCell* out) {
  const uint8_t* token = ReadToken(state);
  PointerTarget target;
  if (token[0] == kTokField) {
    target = FieldTargetOfToken(token);
  } else if (IsVariableToken(token[0])) {
    target.isVariable = true;
    target.variableKind = uint8_t(VariableKindOf(token[0]));
    if (!ParseVariableElement(state, token, target.name, &target.element)) return;
  } else {
    RuntimeError(state, kErrPointerTarget);
    return;
  }
  if (!MakePointerCell(target, out)) ReportRuntimeError(kErrWrongType, TbxMemoryError());
}

// A pointer operand followed by a dereference: the value pointed at.
void FollowPointer(LineState* state, ValueCell* value) {
  PointerTarget target;
  if (!PointerCellTarget(value, &target)) return;
  ReadToken(state);
  ValueClear(value);
  if (!target.isVariable) {
    FieldPointerValue(state, target, value);
    return;
  }
  if (target.element < 0) {
    FetchVariable(state, target.variableKind, target.name, value);
    return;
  }
  ValueCell array;
  GetVariableValue(state->context ? state->context->variables : nullptr, target.variableKind,
                   target.name, &array, nullptr, nullptr, nullptr);
  ArrayGetElement(&array, target.element, -1, true, value);
}

struct Evaluation {
  ValueCell* result;
  ValueCell* operand;  // empty between operands
  ValueCell* scratch;  // an operator's answer, moved into the result
  uint8_t pending = kOpMultiply;
  bool expecting = true;
  bool negate = false;
  bool ended = false;
};

void Combine(LineState* state, Evaluation* e) {
  if (e->operand->type == kValPointer && PeekToken(state)[0] == kTokDereference)
    FollowPointer(state, e->operand);
  if (RuntimeErrorCode == 0) ApplyPostfix(state, e->operand);
  if (RuntimeErrorCode == 0 && e->result->type == kValUndefined && e->pending == kOpMultiply &&
      !e->negate) {
    // The first operand: what the operators would give is the operand
    // itself (an undefined left side times a value is that value), so it
    // moves into the result as it is.
    ValueCopy(e->operand, e->result);
    e->result->reserved = 0;
    e->operand->type = kValUndefined;
  } else if (RuntimeErrorCode == 0) {
    // Two long integers need neither an internal command (none takes the
    // pair) nor Operate's conversions.  Anything else: what the command
    // library's internal commands compute goes to them.
    int16_t answer = 0;
    if (e->result->type == kValLong && e->operand->type == kValLong) {
      const uint32_t b = uint32_t(CellLong(*e->operand));
      answer = OperateLongs(CellLong(*e->result), int32_t(e->negate ? 0u - b : b), e->pending,
                            e->scratch);
    } else if (!RunInlineOperator(e->result, e->operand, e->pending, e->negate, e->scratch)) {
      answer = Operate(e->result, e->operand, e->pending, e->scratch, e->negate);
    }
    // The result takes over what the scratch cell holds: only the bytes its
    // type uses move, and the scratch is left undefined without its handles.
    ValueClear(e->result);
    ValueCopy(e->scratch, e->result);
    e->result->reserved = e->scratch->reserved;
    e->scratch->type = kValUndefined;
    if (answer != 0) RuntimeError(state, answer);
  }
  ValueClear(e->operand);
  e->pending = kOpMultiply;
  e->negate = false;
  e->expecting = false;
}

// The working cells of an evaluation without the method loop's.
struct OwnCells {
  ValueCell operand;
  ValueCell scratch;
};

bool Step(LineState* state, Evaluation* e, bool stopAtAssign, bool first);

// The main loop over the expression's tokens with the given working cells,
// left empty at the end.
void RunEvaluation(ValueCell* result, LineState* state, bool stopAtAssign, ValueCell* operand,
                   ValueCell* scratch) {
  Evaluation e;
  e.result = result;
  e.operand = operand;
  e.scratch = scratch;
  bool first = true;
  while (RuntimeErrorCode == 0 && Step(state, &e, stopAtAssign, first)) first = false;
  ValueClear(e.operand);
  ValueClear(e.scratch);
}

// The same with cells built for this evaluation: apart, so that a pooled
// evaluation does not build (and zero) them too.
[[gnu::noinline]] void EvaluateWithOwnCells(ValueCell* result, LineState* state,
                                            bool stopAtAssign) {
  OwnCells own;
  RunEvaluation(result, state, stopAtAssign, &own.operand, &own.scratch);
}

// One token of the main loop; false when it ended the expression.
bool Step(LineState* state, Evaluation* e, bool stopAtAssign, bool first) {
  const int32_t before = state->position;
  const uint8_t* token = ReadToken(state);
  const uint8_t code = token[0];
  switch (code) {
    // The flags tell the caller how this expression ended, whatever the
    // parenthesised ones inside it left in them.
    case kTokEndOfLine:
    case kTokCloseElement:
    case kTokCloseCharIndex:
      state->moreArguments = 0;
      state->closed = 0;
      return false;
    case kTokSeparator:
      state->moreArguments = 1;
      state->closed = 0;
      return false;
    case kTokCloseParen:
      state->moreArguments = 0;
      state->closed = 1;
      return false;
    case kTokAssign:
    case kTokDereference:
      if (stopAtAssign) {
        state->position = before;
        return false;
      }
      break;
    default: break;
  }
  bool operand = true;
  switch (code) {
    case kTokOperator:
      operand = false;
      if (e->expecting) {
        if (token[2] == kOpSubtract) e->negate = !e->negate;
        else if (token[2] != kOpMultiply && token[2] != kOpAdd)
          RuntimeError(state, kErrOperatorMisplaced);
      } else {
        e->pending = token[2];
        e->expecting = true;
      }
      break;
    case kTokLiteral: LiteralValue(token, e->operand); break;
    case kTokOpenParen: EvaluateExpression(e->operand, state); break;
    case kTokProcessVariable:
    case kTokLocalVariable:
    case kTokInterprocessVariable: VariableOperand(state, token, e->operand); break;
    case kTokField: FieldTokenValue(state, token, e->operand); break;
    case kTokParameter: ParameterOperand(state, token, e->operand); break;
    case kTokVariableByName: VariableByNameOperand(state, e->operand); break;
    case kTokNamedConstant: ConstantValue(token, e->operand); break;
    case kTokCommand: RunCommandStep(state, NativeAt<int16_t>(token, 2), e->operand); break;
    case kTokPluginCommand: RunPluginCommandStep(state, e->operand); break;
    case kTokMethodCall: {
      unsigned char name[32];
      TokenName(token, 2, name);
      CallMethodInExpression(state, name, e->operand);
      break;
    }
    case kTokDereference: MakePointer(state, e->operand); break;
    case kTokOpenCharIndex: {
      operand = false;
      ValueCell* r = e->result;
      state->position = before;
      ApplyCharacterIndex(state, r);
      break;
    }
    case kTokAssign:
      operand = false;
      if (!first) RuntimeError(state, kErrAssignInExpression);
      break;
    case kTokUnresolved: RuntimeError(state, kErrUnresolvedName); return false;
    default: operand = false; break;
  }
  if (operand && RuntimeErrorCode == 0) Combine(state, e);
  return true;
}

}  // namespace

// The name and element index of a variable token with its element bracket.
// False after an error.
bool ParseVariableElement(LineState* state, const uint8_t* token, unsigned char name[32],
                          int32_t* element, bool* ownName) {
  TokenName(token, 2, name);
  *element = -1;
  const bool bracket = PeekToken(state)[0] == kTokOpenElement;
  if (ownName) *ownName = !bracket;
  if (!bracket) return true;
  ReadToken(state);
  ValueCell index;
  if (!ReadIndex(state, &index)) return false;
  unsigned char own[32];
  std::memcpy(own, name, 32);
  if (index.type == kValText || index.type == kValFixedString) {
    AppendTextToName(name, &index);
    ValueClear(&index);
    return true;
  }
  int32_t n = 0;
  if (!NumericIndex(&index, &n)) {
    RuntimeError(state, kErrIndexNotNumeric);
    return false;
  }
  ValueCell variable;
  GetVariableValue(state->context ? state->context->variables : nullptr, VariableKindOf(token[0]),
                   own, &variable, nullptr, nullptr, nullptr);
  const uint8_t t = variable.type;
  if (IsIndexedArrayType(t) || t == kValWideArray || t == kValBlob) {
    // -1 stands for "no element" everywhere after this point: a negative
    // index is outside every array and BLOB, never the whole variable.
    if (n < 0) {
      RuntimeError(state, kErrByteIndex);
      return false;
    }
    *element = n;
    return true;
  }
  // Not an array: the element number names an ordinary variable.
  AppendNumberToName(name, n);
  if (!QuietArrayErrors && !CurrentLanguageTask()->errorsSuppressed)
    RuntimeError(state, kErrNotArray);
  return RuntimeErrorCode == 0;
}

void RuntimeError(LineState* state, int16_t code) {
  ShowRuntimeErrorDialog(code, 0, state->line, state->tokenPosition);
}

void TokenName(const uint8_t* token, int32_t at, unsigned char out[32]) {
  const uint8_t n = std::min<uint8_t>(token[at], 31);
  out[0] = n;
  std::memcpy(out + 1, token + at + 1, n);
}

bool NumericIndex(const ValueCell* value, int32_t* out) {
  switch (value->type) {
    case kValReal: {
      const double d = CellReal(*value);
      *out = RealToLong(&d);
      return true;
    }
    case kValLong:
    case kValTime: *out = CellLong(*value); return true;
    case kValWide: *out = 0; return true;
    default: return false;
  }
}

const uint8_t* ReadTokenSlow(LineState* state) {
  const uint8_t* token = nullptr;
  if (state->decoded != nullptr) {
    do {
      state->tokenStart = state->position;
      token = state->decoded->Next(&state->position);
    } while (IsKeyword(token[0]));
    state->tokenPosition = state->position;
    return token;
  }
  do {
    int32_t position = state->position;
    if (state->tokens != nullptr) {
      TokenStreamNextIn(state->tokens, state->used, &token, &position);
    } else {
      TokenStreamNext(state->line, &token, &position);
    }
    state->position = position;
  } while (IsKeyword(token[0]));
  state->tokenPosition = state->position;
  return token;
}

const uint8_t* PeekTokenSlow(LineState* state) {
  const int32_t saved = state->position;
  const uint8_t* token = ReadTokenSlow(state);
  state->position = saved;
  return token;
}

void FetchVariable(LineState* state, int16_t kind, TbxConstPString name, ValueCell* out,
                   VariableSlot* slot) {
  if (name[0] == 0) return;
  VQzVariables* table =
      SelectVariableTable(state->context ? state->context->variables : nullptr, kind);
  if (table == nullptr) return;
  if (out->type == kValUndefined) {
    // Read straight into the empty cell, whose view shares the variable's
    // storage until it is made a copy of its own.
    if (!table->GetCompact(name, out, slot)) return;
    if (IsArrayType(out->type)) {
      *out = MakeRealCell(double(CellCurrent(*out)));
    } else if (out->type == kValComposite) {
      out->type = kValPicture;
      SetCellData(*out, 0, TbxHandle{});
    } else if (ValueOwnsStorage(out->type)) {
      const ValueCell shared = *out;
      out->type = kValUndefined;  // nothing of the view is released
      ValueDuplicate(&shared, out);
    }
    return;
  }
  ValueCell shared;
  if (!table->Get(name, &shared, nullptr, nullptr, nullptr, slot)) return;
  if (IsArrayType(shared.type)) {
    *out = MakeRealCell(double(CellCurrent(shared)));
  } else if (shared.type == kValComposite) {
    out->type = kValPicture;
    SetCellData(*out, 0, TbxHandle{});
  } else {
    ValueDuplicate(&shared, out);
  }
}

void EvaluateExpression(ValueCell* result, LineState* state) {
  ValueClear(result);
  state->moreArguments = 0;
  state->closed = 0;
  if (!InterpreterStackCheck(kEvaluatorStackNeed)) {
    state->closed = 1;
    return;
  }
  const bool stopAtAssign = StopAtAssignment != 0;
  StopAtAssignment = 0;
  CurrentLanguageTask()->currentRef.element = -1;
  // The working cells: the method loop's at this depth, else built here.
  EvaluationCells* pool = state->cells;
  if (pool == nullptr || pool->depth >= EvaluationCells::kDepths) {
    EvaluateWithOwnCells(result, state, stopAtAssign);
    return;
  }
  ValueCell* operand = &pool->operand[pool->depth];
  ValueCell* scratch = &pool->scratch[pool->depth];
  ValueResetCompact(operand);
  ValueResetCompact(scratch);
  ++pool->depth;
  RunEvaluation(result, state, stopAtAssign, operand, scratch);
  --pool->depth;
}
