#include "language/interpreter/command_step.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "language/interpreter/error_reports.h"
#include "language/interpreter/evaluator.h"
#include "language/interpreter/field_values.h"
#include "language/interpreter/operate.h"
#include "language/runtime/command_call.h"
#include "language/runtime/command_params.h"
#include "language/runtime/language_errors.h"
#include "language/tokens/token_format.h"
#include "language/variables/variable_access.h"
#include "language/interpreter/command_syntax.h"

namespace {

enum : int16_t {
  kErrNoParenthesis = 1,
  kErrArgumentNotEnded = 24,
  kErrLastArgumentNotEnded = 58,
  kErrArgumentTypes = 59
};

// The arguments of one call: value cells and reference records, and the
// pointer-wide slots the command library reads.
struct CallFrame {
  std::vector<ValueCell*> values;
  std::vector<CommandRefParam*> references;
  std::vector<void*> slots;
  bool ended = false;  // the argument list is closed (or never opened)
  ~CallFrame() {
    for (ValueCell* v : values) {
      ValueClear(v);
      delete v;
    }
    for (CommandRefParam* r : references) delete r;
  }
  bool AddValue(ValueCell* v) {
    auto* cell = new (std::nothrow) ValueCell(*v);
    if (!cell) return false;
    *v = ValueCell{};
    cell->reserved = 0;
    values.push_back(cell);
    slots.push_back(cell);
    return true;
  }
  bool AddReference(const CommandRefParam& r) {
    auto* p = new (std::nothrow) CommandRefParam(r);
    if (!p) return false;
    references.push_back(p);
    slots.push_back(p);
    return true;
  }
};

// Reads the separator or close parenthesis that ends an argument; false
// (position kept) for any other token.
bool EndOfArgument(LineState* state, CallFrame* frame) {
  const uint8_t code = PeekToken(state)[0];
  if (code == kTokSeparator) {
    ReadToken(state);
    state->moreArguments = 1;
    state->closed = 0;
    return true;
  }
  if (code == kTokCloseParen || code == kTokEndOfLine) {
    ReadToken(state);
    state->moreArguments = 0;
    state->closed = 1;
    frame->ended = true;
    return true;
  }
  return false;
}

// The value of kind, converted as the kind says; false when it does not fit.
bool FitValue(uint8_t kind, ValueCell* v) {
  const uint8_t t = v->type;
  switch (kind) {
    case kArgNumber:
      if (t == kValTime) {
        *v = MakeRealCell(double(CellLong(*v)));
        return true;
      }
      return t == kValReal || t == kValLong || t == kValWide;
    case kArgReal:
      if (t == kValLong || t == kValTime) *v = MakeRealCell(double(CellLong(*v)));
      else if (t == kValWide) *v = MakeRealCell(0.0);
      return v->type == kValReal;
    case kArgString: return t == kValText || t == kValFixedString;
    case kArgText:
      if (t == kValFixedString) {
        const unsigned char* s = CellFixedString(*v);
        ValueCell text;
        MakeTextCell(s + 1, s[0], &text);
        *v = text;
      }
      return v->type == kValText;
    case kArgDate: return t == kValDate;
    case kArgBoolean: return t == kValBoolean;
    case kArgTime: return t == kValTime;
    case kArgPointer: return t == kValPointer;
    case kArgAny: return true;
    default: return t != kValUndefined;  // kArgDefined
  }
}

bool ParseValueArgument(LineState* state, uint8_t kind, CallFrame* frame) {
  // An empty place ("()" or ";;") is a missing argument, not an undefined one.
  const uint8_t next = PeekToken(state)[0];
  if (next == kTokCloseParen || next == kTokSeparator || next == kTokEndOfLine) return false;
  const int32_t start = state->position;
  ValueCell v;
  EvaluateExpression(&v, state);
  if (RuntimeErrorCode != 0) {
    ValueClear(&v);
    return false;
  }
  if (!FitValue(kind, &v)) {
    ValueClear(&v);
    state->position = start;
    return false;
  }
  if (state->closed) frame->ended = true;
  const bool added = frame->AddValue(&v);
  ValueClear(&v);
  return added;
}

bool ParseReferenceArgument(LineState* state, uint8_t kind, CallFrame* frame) {
  const int32_t start = state->position;
  const uint8_t* token = ReadToken(state);
  CommandRefParam r;
  const uint8_t code = token[0];
  const bool variables = kind == kArgVariable || kind == kArgVariableOrField ||
                         kind == kArgVariableOrFieldOrParameter || kind == kArgVariableOrParameter;
  const bool fields = kind == kArgField || kind == kArgVariableOrField ||
                      kind == kArgVariableOrFieldOrParameter || kind == kArgTableField ||
                      kind == kArgTable || kind == kArgAnyField;
  const bool parameters = kind == kArgParameter || kind == kArgVariableOrFieldOrParameter ||
                          kind == kArgVariableOrParameter;
  bool matched = false;
  if (variables && (code == kTokProcessVariable || code == kTokLocalVariable ||
                    code == kTokInterprocessVariable)) {
    unsigned char name[32];
    int32_t element = -1;
    if (!ParseVariableElement(state, token, name, &element)) return false;
    const uint8_t vkind = code == kTokLocalVariable          ? kVarLocal
                          : code == kTokInterprocessVariable ? kVarInterprocess
                                                             : kVarProcess;
    MakeVariableParam(&r, name, element, vkind,
                      state->context ? state->context->variables : nullptr);
    matched = true;
  } else if (fields && code == kTokField) {
    const PointerTarget t = FieldTargetOfToken(token);
    const bool hasField = t.field != 0;
    const bool hasTable = t.table != 0;
    matched = (kind == kArgTable)        ? (hasTable && !hasField)
              : (kind == kArgTableField) ? (hasTable && hasField)
              : (kind == kArgAnyField)   ? true
                                         : hasField;
    if (matched) {
      const int32_t size = 8 + 2 * t.pathLength;
      std::memcpy(r.bytes, token, size_t(size));
      r.bytes[1] = 1;
    }
  } else if (parameters && code == kTokParameter) {
    int16_t n = 0;
    std::memcpy(&n, token + 2, 2);
    MakeMethodParam(&r, n);
    matched = n >= 0;
  }
  if (matched && EndOfArgument(state, frame)) return frame->AddReference(r);
  state->position = start;
  return false;
}

// Operator kinds 20..29 take operators 3, 5, 4, 12, 11, 7, 8, 9, 6, 13; 30 takes 4 or 5.
bool ParseOperatorArgument(LineState* state, uint8_t kind, CallFrame* frame) {
  static const uint8_t kOperators[] = {3, 5, 4, 12, 11, 7, 8, 9, 6, 13};
  const int32_t start = state->position;
  const uint8_t* token = ReadToken(state);
  const uint8_t op = token[2];
  const bool matched = token[0] == kTokOperator &&
                       (kind == kArgOrderOperator ? (op == 4 || op == 5)
                                                  : op == kOperators[kind - kArgOperatorFirst]);
  if (matched && EndOfArgument(state, frame)) {
    CommandRefParam r;
    MakeMarkerParam(&r, op);
    return frame->AddReference(r);
  }
  state->position = start;
  return false;
}

bool ParseCommandArgument(LineState* state, uint8_t kind, CallFrame* frame) {
  if (kind == kArgEnd) {
    if (frame->ended) return true;
    const uint8_t code = PeekToken(state)[0];
    if (code != kTokCloseParen && code != kTokEndOfLine) return false;
    ReadToken(state);
    frame->ended = true;
    return true;
  }
  if (frame->ended) return false;
  if (kind <= kArgDefined) return ParseValueArgument(state, kind, frame);
  if (kind <= kArgVariableOrParameter) return ParseReferenceArgument(state, kind, frame);
  if (kind <= kArgOrderOperator) return ParseOperatorArgument(state, kind, frame);
  // The line and position of the call, as three raw entries.
  frame->slots.push_back(reinterpret_cast<void*>(uintptr_t(state->line.id)));
  frame->slots.push_back(reinterpret_cast<void*>(intptr_t(state->position)));
  frame->slots.push_back(nullptr);
  return true;
}

// Without a syntax record every argument is a value.
bool ParseValues(LineState* state, CallFrame* frame) {
  if (PeekToken(state)[0] != kTokOpenParen) return true;
  ReadToken(state);
  if (PeekToken(state)[0] == kTokCloseParen) {
    ReadToken(state);
    return true;
  }
  do {
    ValueCell v;
    EvaluateExpression(&v, state);
    if (RuntimeErrorCode != 0 || !frame->AddValue(&v)) {
      ValueClear(&v);
      return false;
    }
  } while (state->moreArguments);
  return true;
}

// Error 59 with the argument kinds the walk met, in the order it met them:
// the window lists them as the types the command expected.
void ReportParameterTypes(LineState* state, const std::vector<uint8_t>& met) {
  ShowRuntimeErrorDialog(kErrArgumentTypes, 0, state->line, state->tokenPosition,
                         met.empty() ? nullptr : met.data(),
                         int16_t(std::min<size_t>(met.size(), INT16_MAX)));
}

// The walk over the command's descriptors (1-based links, -1 none).
bool ParseWithSyntax(LineState* state, const CommandSyntax& syntax, CallFrame* frame) {
  const int32_t n = int32_t(syntax.descriptors.size());
  if (n == 0) return true;
  if (PeekToken(state)[0] == kTokOpenParen) {
    ReadToken(state);
  } else if (syntax.descriptors[0].kind != kArgEnd) {
    RuntimeError(state, kErrNoParenthesis);
    return false;
  } else {
    frame->ended = true;
  }
  std::vector<uint8_t> visited(size_t(n) + 1, 0);
  std::vector<uint8_t> met;  // the kinds tried, for error 59
  int32_t d = 1;
  while (d >= 1 && d <= n && RuntimeErrorCode == 0) {
    if (visited[size_t(d)]) {
      // Back at a descriptor without having read an argument: no progress.
      ReportParameterTypes(state, met);
      return false;
    }
    visited[size_t(d)] = 1;
    const SyntaxDescriptor& s = syntax.descriptors[size_t(d - 1)];
    if (s.kind != kArgEnd && met.size() < size_t(n)) met.push_back(s.kind);
    const size_t before = frame->slots.size();
    const bool matched = ParseCommandArgument(state, s.kind, frame);
    if (RuntimeErrorCode != 0) return false;
    int32_t next;
    if (matched) {
      if (s.continuation == 1 && s.next == -1) next = d;
      else if (s.continuation == 2 || s.continuation == 3) next = s.alternative;
      else next = s.next;
    } else if (s.onMismatch != -1) {
      next = s.onMismatch;
    } else if (s.optional) {
      next = s.continuation == 3 ? d + 1 : (s.continuation == 2 ? s.alternative : s.next);
      if (next == -1 && !frame->ended && state->moreArguments) {
        ReportParameterTypes(state, met);
        return false;
      }
    } else if (s.continuation == 3) {
      next = d + 1;
    } else if (s.continuation == 1) {
      next = s.alternative;
    } else if (s.continuation == 2) {
      next = s.next;
    } else {
      ReportParameterTypes(state, met);
      return false;
    }
    if (matched && s.checksEnd && !frame->ended && !state->moreArguments && next == d) {
      RuntimeError(state, s.next == -1 ? kErrLastArgumentNotEnded : kErrArgumentNotEnded);
      return false;
    }
    if (frame->slots.size() != before) std::fill(visited.begin(), visited.end(), 0);
    d = next;
  }
  if (!frame->ended && state->moreArguments) {
    ReportParameterTypes(state, met);
    return false;
  }
  return RuntimeErrorCode == 0;
}

const unsigned char kEmptyText[1] = {0};

// The result cell as the command's kind presets it: the number commands
// compute as long integers when every number they are given is one.
void PresetResult(int16_t number, const CallFrame& frame, ValueCell* out) {
  switch (CommandResultKind(number)) {
    case kCommandResultNumber: {
      bool allLong = false;
      for (const ValueCell* v : frame.values) {
        if (v->type == kValLong) allLong = true;
        else if (v->type == kValReal || v->type == kValTime || v->type == kValWide) {
          allLong = false;
          break;
        }
      }
      *out = allLong ? MakeLongCell(0) : MakeRealCell(0);
      return;
    }
    case kCommandResultLong: *out = MakeLongCell(0); return;
    case kCommandResultReal: *out = MakeRealCell(0); return;
    case kCommandResultText: *out = MakeStringCell(kEmptyText); return;
    case kCommandResultDate: *out = MakeDateCell(DateRec{}); return;
    case kCommandResultBoolean: *out = MakeBooleanCell(false); return;
    case kCommandResultTime:
      *out = MakeLongCell(0);
      out->type = kValTime;
      return;
    default: return;
  }
}

}  // namespace

void RunCommandStep(LineState* state, int16_t number, ValueCell* result) {
  ValueCell discarded;
  ValueCell* out = result ? result : &discarded;
  ValueClear(out);
  CallFrame frame;
  CommandSyntax syntax;
  const bool parsed = FindCommandSyntax(number, &syntax) ? ParseWithSyntax(state, syntax, &frame)
                                                         : ParseValues(state, &frame);
  if (!parsed || RuntimeErrorCode != 0) return;
  PresetResult(number, frame, out);
  const int16_t savedNumber = CurrentCommandNumber;
  ValueCell* savedResult = CommandResultCell;
  MethodExecContext* savedContext = CurrentMethodContext;
  CurrentCommandNumber = number;
  CommandResultCell = out;
  CurrentMethodContext = state->context;
  const bool ran =
      CallCommand(frame.slots.empty() ? nullptr : frame.slots.data(), int16_t(frame.slots.size()));
  CurrentCommandNumber = savedNumber;
  CommandResultCell = savedResult;
  CurrentMethodContext = savedContext;
  if (!ran) RuntimeError(state, kErrCommandUnavailable);
  if (!result) ValueClear(&discarded);
}

void RunPluginCommandStep(LineState* state, ValueCell* result) {
  // No plug-in is ever loaded: every plug-in command name is unknown.
  if (result) ValueClear(result);
  RuntimeError(state, kErrUnknownPluginCommand);
}
