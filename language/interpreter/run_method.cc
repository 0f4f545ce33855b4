#include "language/interpreter/run_method.h"

#include <cstring>
#include <new>
#include <vector>

#include "language/interpreter/decoded_line.h"
#include "language/interpreter/evaluator.h"
#include "language/interpreter/error_reports.h"
#include "language/interpreter/statements.h"
#include "language/runtime/language_errors.h"
#include "language/tokens/code_line.h"
#include "language/tokens/method_code.h"
#include "language/tokens/name_tables.h"
#include "language/variables/language_task.h"
#include "language/variables/variable_access.h"
#include "language/variables/variables_table.h"
#include "maintenance/open/database_files.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/alerts.h"
#include "resources/runtime/reals.h"
#include "shell/debug/debug_log.h"
#include "processes/scheduler.h"
#include "shell/security/security_manager.h"

namespace {

// One open loop of the running method.
struct LoopFrame {
  int32_t line = 0;  // 1-based line to go back to
  unsigned char name[32] = {};
  uint8_t kind = 1;
  bool hasVariable = false;
  double step = 1.0;
  int32_t stepLong = 1;  // the step as a long counter adds it, taken once
  double end = 0.0;
  bool started = false;
  VariableSlot slot;  // the loop variable's record, resolved once
  ValueCell counter;  // the loop variable's value, read into the same cell each step
};

constexpr int16_t kCodeFromCommand = 2000;

// Set by RunErrorMethod for the method it starts: that run takes the pending
// error into "ERROR" and clears it (no yield lies between the two).
bool error_call_pending = false;

bool SkipsErrorMethod(int16_t code, bool structured) {
  if (code == kCodeFromCommand || code == kRuntimeErrMemoryPending) return true;
  return structured && code == kErrInterrupted;
}

// Runs one line in the context: statement mode as a statement, else the
// expression into result.  A decoded line is read from its decoding; any
// other is read through its handle, locked while it runs.
void RunLine(TbxHandle line, DecodedLine* decoded, EvaluationCells* cells, bool statementMode,
             ValueCell* result, MethodExecContext* context) {
  MethodExecContext* previous = CurrentMethodContext;
  CurrentMethodContext = context;
  context->currentLine = line;
  if (CurrentLanguageTask()->abortRequested) {
    RuntimeErrorCode = kErrAbortRequested;
  } else if (RuntimeErrorCode == 0) {
    const bool compiled = decoded == nullptr && CodeLineUsedLength(line) == -1;
    if (compiled) {
      // Compiled code has no runtime in this system.
      ShowRuntimeErrorDialog(kErrCompiledLine, 0, line, 0);
    } else {
      const uint8_t state = decoded ? 0 : TbxHandleGetState(line);
      if (!decoded) TbxHandleLock(line);
      LineState ls;
      ls.line = line;
      ls.decoded = decoded;
      ls.cells = cells;
      if (!decoded) ls.tokens = CodeLineTokens(line, &ls.used);
      ls.context = context;
      if (statementMode) {
        ExecuteStatement(&ls);
      } else if (result) {
        EvaluateExpression(result, &ls);
      }
      if (!decoded) TbxHandleSetState(line, state);
    }
  }
  CurrentMethodContext = previous;
}

// The first token's code of line n (1-based); end of line outside.
uint8_t FirstCode(TbxHandle lines, int32_t n) {
  const TbxHandle line = CodeLineAt(lines, n - 1);
  if (!line || CodeLineUsedLength(line) == -1) return kTokEndOfLine;
  const uint8_t* token = nullptr;
  int32_t position = 0;
  TokenStreamNext(line, &token, &position);
  return token[0];
}

class MethodLoop {
 public:
  MethodLoop(MethodExecContext* c, TbxHandle lines, int32_t count)
      : c_(c), lines_(lines), count_(count) {}
  void Run();

 private:
  // What each step asks of a line, read once when the loop starts: a loop
  // runs its lines many times and they do not change while it runs.
  struct LineInfo {
    TbxHandle handle;
    uint8_t firstCode = kTokEndOfLine;
    bool compiled = false;
    bool undecodable = false;  // the decoding found no memory
    DecodedLine decoded;       // made when the line first runs
  };
  void ReadLineInfo();
  TbxHandle LineAt(int32_t n) const {
    return info_.empty() ? CodeLineAt(lines_, n - 1) : info_[size_t(n - 1)].handle;
  }
  uint8_t FirstCodeOf(int32_t n) const {
    return info_.empty() ? FirstCode(lines_, n) : info_[size_t(n - 1)].firstCode;
  }
  bool IsCompiled(int32_t n) const {
    return info_.empty() ? CodeLineUsedLength(CodeLineAt(lines_, n - 1)) == -1
                         : info_[size_t(n - 1)].compiled;
  }
  // The decoding of line n, made on its first run; null for a compiled line
  // or without memory for it.
  DecodedLine* DecodedOf(int32_t n);
  // Runs line n as a statement, or its expression into result.
  void Interpret(int32_t n, bool statementMode, ValueCell* result) {
    if (result) ValueClear(result);
    RunLine(LineAt(n), DecodedOf(n), &cells_, statementMode, result, c_);
  }

  // Condition of line n: 1 true, 0 false, -1 not a boolean.
  int Condition(int32_t n);
  int32_t AfterMatching(int32_t n, uint8_t open, uint8_t close) const;
  int32_t AfterElseOrEnd(int32_t n, bool stopAtElse) const;
  int32_t CaseOf(int32_t n);
  int32_t ForHead(int32_t n);
  int32_t ForStep(int32_t n);
  int32_t Until(int32_t n);
  int32_t Step(int32_t n);
  void Statement(int32_t n);

  MethodExecContext* c_;
  TbxHandle lines_;
  int32_t count_;
  std::vector<LoopFrame> frames_;
  std::vector<LineInfo> info_;  // empty: read through the handles
  EvaluationCells cells_;       // lent to each line in turn
};

void MethodLoop::ReadLineInfo() {
  try {
    info_.resize(size_t(count_));
  } catch (const std::bad_alloc&) {
    info_.clear();  // the steps read the handles themselves
    return;
  }
  for (int32_t n = 1; n <= count_; ++n) {
    LineInfo& i = info_[size_t(n - 1)];
    i.handle = CodeLineAt(lines_, n - 1);
    i.compiled = CodeLineUsedLength(i.handle) == -1;
    i.firstCode = FirstCode(lines_, n);
  }
}

DecodedLine* MethodLoop::DecodedOf(int32_t n) {
  if (info_.empty()) return nullptr;
  LineInfo& i = info_[size_t(n - 1)];
  if (i.compiled || i.undecodable) return nullptr;
  if (!i.decoded.ready() && !i.decoded.Decode(i.handle)) {
    i.undecodable = true;
    return nullptr;
  }
  return &i.decoded;
}

int MethodLoop::Condition(int32_t n) {
  ValueCell result;
  Interpret(n, false, &result);
  CheckMethodInterrupt();
  int answer = -1;
  if (result.type == kValBoolean) answer = CellBoolean(result) ? 1 : 0;
  ValueClear(&result);
  const bool strict = StrictConditions != 0 || gDatabaseFiles.strictConditions != 0;
  if (answer < 0 && strict && RuntimeErrorCode == 0)
    ShowRuntimeErrorDialog(kErrConditionNotBoolean, 0, LineAt(n), 0);
  return answer;
}

// The line after the one that closes the block opened at n.
int32_t MethodLoop::AfterMatching(int32_t n, uint8_t open, uint8_t close) const {
  int depth = 0;
  for (int32_t i = n + 1; i <= count_; ++i) {
    const uint8_t code = FirstCodeOf(i);
    if (code == open) ++depth;
    if (code == close) {
      if (depth == 0) return i + 1;
      --depth;
    }
  }
  return 0;
}

// After an If's false condition (stopAtElse) or an Else: the line after the
// matching Else or End if (End case for an Else of a Case of).
int32_t MethodLoop::AfterElseOrEnd(int32_t n, bool stopAtElse) const {
  int depth = 0;
  for (int32_t i = n + 1; i <= count_; ++i) {
    const uint8_t code = FirstCodeOf(i);
    if (code == TokIf || code == TokCaseOf) {
      ++depth;
    } else if (code == TokEndIf || code == TokEndCase) {
      if (depth == 0) return i + 1;
      --depth;
    } else if (code == TokElse && depth == 0 && stopAtElse) {
      return i + 1;
    }
  }
  return 0;
}

int32_t MethodLoop::CaseOf(int32_t n) {
  int depth = 0;
  for (int32_t i = n + 1; i <= count_; ++i) {
    const uint8_t code = FirstCodeOf(i);
    if (depth == 0) {
      if (code == TokCaseBranch) {
        if (Condition(i) == 1) return i + 1;
        if (RuntimeErrorCode) return 0;
        continue;
      }
      if (code == TokElse || code == TokEndCase) return i + 1;
    }
    if (code == TokIf || code == TokCaseOf) ++depth;
    else if ((code == TokEndIf || code == TokEndCase) && depth > 0) --depth;
  }
  return 0;
}

double ForNumber(const ValueCell* v) {
  if (v->type == kValReal) return CellReal(*v);
  if (v->type == kValLong || v->type == kValTime) return double(CellLong(*v));
  return 0.0;
}

// Evaluates the next argument of a For head: the tokens up to ";" or ")" at
// depth 0 copied into a line of their own.  *position stops at that token.
bool ForArgument(MethodLoop*, MethodExecContext* c, TbxHandle line, int32_t* position,
                 ValueCell* result) {
  const TbxHandle part = NewCodeLine();
  if (!part) return false;
  int depth = 0;
  for (;;) {
    TokenRecord record;
    int32_t next = *position;
    TokenStreamRead(line, &record, &next);
    const uint8_t code = record.bytes[0];
    if (code == kTokEndOfLine) break;
    if (depth == 0 && (code == kTokSeparator || code == kTokCloseParen)) break;
    if (code == kTokOpenParen) ++depth;
    if (code == kTokCloseParen) --depth;
    TokenStreamAppend(part, record);
    *position = next;
  }
  InterpretTokens(c->owner, c->callerValue, part, false, result, c->eventCode, c->callerByte,
                  c->objectBase, c->parameterCount, c->parameters, c);
  TbxHandleDispose(part);
  return true;
}

int32_t MethodLoop::ForHead(int32_t n) {
  LoopFrame frame;
  frame.line = n + 1;
  const TbxHandle line = LineAt(n);
  TokenRecord record;
  int32_t position = 0;
  TokenStreamRead(line, &record, &position);  // the keyword
  int32_t afterKeyword = position;
  TokenStreamRead(line, &record, &afterKeyword);
  if (record.bytes[0] == kTokOpenParen) {
    position = afterKeyword;
    TokenStreamRead(line, &record, &position);
    const uint8_t code = record.bytes[0];
    if (code != kTokProcessVariable && code != kTokLocalVariable &&
        code != kTokInterprocessVariable) {
      ShowRuntimeErrorDialog(kErrForHead, 0, line, position);
      return 0;
    }
    TokenName(record.bytes, 2, frame.name);
    frame.kind = code == kTokLocalVariable
                     ? kVarLocal
                     : (code == kTokInterprocessVariable ? kVarInterprocess : kVarProcess);
    frame.hasVariable = true;
    int32_t peek = position;
    TokenStreamRead(line, &record, &peek);
    const uint8_t after = record.bytes[0];
    if (after == kTokOpenElement || after == kTokDereference || after == kTokOpenCharIndex) {
      ShowRuntimeErrorDialog(kErrForHead, 0, line, peek);
      return 0;
    }
    for (int argument = 0; argument < 3 && RuntimeErrorCode == 0; ++argument) {
      peek = position;
      TokenStreamRead(line, &record, &peek);
      if (record.bytes[0] != kTokSeparator) break;
      position = peek;
      ValueCell value;
      ForArgument(this, c_, line, &position, &value);
      c_->currentLine = line;
      if (argument == 0) {
        AssignVariableValue(c_->variables, frame.kind, frame.name, &value, false, false, nullptr,
                            nullptr);
      } else if (argument == 1) {
        frame.end = ForNumber(&value);
      } else {
        frame.step = ForNumber(&value);
      }
      ValueClear(&value);
    }
    if (RuntimeErrorCode) return 0;
    frame.stepLong = RealToLong(&frame.step);
  }
  frames_.push_back(frame);
  // Continue at the matching End for itself: its first pass tests without stepping.
  const int32_t after = AfterMatching(n, TokFor, TokEndFor);
  return after == 0 ? 0 : after - 1;
}

int32_t MethodLoop::ForStep(int32_t n) {
  if (frames_.empty()) return 0;
  LoopFrame& f = frames_.back();
  if (!f.hasVariable) {
    // A For without its parenthesised head: reported here, where it would run.
    ShowRuntimeErrorDialog(kErrForHead, 0, LineAt(n), 0);
    return 0;
  }
  ValueCell& shared = f.counter;
  shared.type = kValUndefined;  // as an absent variable reads
  shared.payload[0] = kValUndefined;
  VQzVariables* table = SelectVariableTable(c_->variables, f.kind);
  if (table != nullptr) table->GetCompact(f.name, &shared, &f.slot);
  if (f.started) {
    if (shared.type == kValLong || shared.type == kValTime) {
      SetCellLong(shared, int32_t(uint32_t(CellLong(shared)) + uint32_t(f.stepLong)));
    } else if (shared.type == kValReal) {
      SetCellReal(shared, CellReal(shared) + f.step);
    }
    if (table != nullptr && f.name[0] != 0)
      table->SetByName(f.name, &shared, nullptr, nullptr, &f.slot);
  }
  f.started = true;
  const double value = ForNumber(&shared);
  const bool goOn = f.step < 0 ? value >= f.end - 0.000001 : value <= f.end + 0.000001;
  if (goOn) return f.line;
  frames_.pop_back();
  return n + 1;
}

int32_t MethodLoop::Until(int32_t n) {
  if (frames_.empty()) return 0;
  const int answer = Condition(n);
  if (answer == 0) return frames_.back().line + 1;
  frames_.pop_back();
  return n + 1;
}

void MethodLoop::Statement(int32_t n) {
  Interpret(n, true, nullptr);
  CheckMethodInterrupt();
}

int32_t MethodLoop::Step(int32_t n) {
  if (IsCompiled(n)) {
    Statement(n);  // compiled: reported by InterpretTokens
    return n + 1;
  }
  switch (FirstCodeOf(n)) {
    case kTokEndOfLine:
    case TokEndIf:
    case TokEndCase:
    case kTokComment: return n + 1;
    case TokWhile: {
      const int answer = Condition(n);
      if (answer == 1) {
        LoopFrame f;
        f.line = n;
        frames_.push_back(f);
        return n + 1;
      }
      return AfterMatching(n, TokWhile, TokEndWhile);
    }
    case TokEndWhile: {
      if (frames_.empty()) return 0;
      const int32_t back = frames_.back().line;
      frames_.pop_back();
      return back;
    }
    case TokIf: return Condition(n) == 1 ? n + 1 : AfterElseOrEnd(n, true);
    case TokElse: return AfterElseOrEnd(n, false);
    case TokCaseOf: return CaseOf(n);
    case TokCaseBranch: return AfterMatching(n, TokCaseOf, TokEndCase);
    case TokFor: return ForHead(n);
    case TokEndFor: return ForStep(n);
    case TokRepeat: {
      LoopFrame f;
      f.line = n;
      frames_.push_back(f);
      return n + 1;
    }
    case TokUntil: return Until(n);
    default: Statement(n); return n + 1;
  }
}

// After a line: the error method for a pending error when the task collects
// errors, then the interrupt test.
void AfterLine(bool structured) {
  LanguageTaskState* task = CurrentLanguageTask();
  if (RuntimeErrorCode != 0 && task->collectErrors && !task->abortRequested &&
      !SkipsErrorMethod(RuntimeErrorCode, structured)) {
    const int16_t saved = ExtraStackMargin;
    if (RuntimeErrorCode == kStackFullError) ExtraStackMargin = kStackFullMargin;
    RunErrorMethod();
    ExtraStackMargin = saved;
  }
  CheckMethodInterrupt();
}

void MethodLoop::Run() {
  ReadLineInfo();
  int32_t n = 1;
  while (n >= 1 && n <= count_) {
    ProcessYieldIfDue();
    if (InterpreterLineBudget > 0) --InterpreterLineBudget;
    n = Step(n);
    AfterLine(true);
    if (RuntimeErrorCode != 0 || CurrentLanguageTask()->abortRequested) break;
  }
}

// The linked layout: each line's header names the next.
void RunLinked(MethodExecContext* c, TbxHandle lines, int32_t count) {
  int32_t n = 1;
  while (n >= 1 && n <= count) {
    const TbxHandle line = CodeLineAt(lines, n - 1);
    if (InterpreterLineBudget > 0) --InterpreterLineBudget;
    uint8_t header[8] = {};
    if (TbxHandleGetSize(line) >= 8) std::memcpy(header, TbxHandleDeref(line), 8);
    int16_t next = 0, nextTrue = 0;
    std::memcpy(&next, header, 2);
    std::memcpy(&nextTrue, header + 4, 2);
    const bool test = header[6] == 1;
    ValueCell result;
    InterpretTokens(c->owner, c->callerValue, line, !test, &result, c->eventCode, c->callerByte,
                    c->objectBase, c->parameterCount, c->parameters, c);
    CheckMethodInterrupt();
    const bool isTrue = test && result.type == kValBoolean && CellBoolean(result);
    ValueClear(&result);
    AfterLine(false);
    if (RuntimeErrorCode != 0 || CurrentLanguageTask()->abortRequested) break;
    n = isTrue ? nextTrue : next;
  }
}

}  // namespace

void CheckMethodInterrupt() {
  if (CurrentLanguageTask()->methodInterrupt) RuntimeErrorCode = kErrInterrupted;
  if (InterpreterLineBudget == 0) RuntimeErrorCode = kErrInterrupted;
}

void InterpretTokens(void* owner, int32_t callerValue, TbxHandle line, bool statementMode,
                     ValueCell* result, int16_t eventCode, uint8_t callerByte, void* object,
                     int16_t parameterCount, ValueCell* parameters, MethodExecContext* context) {
  if (result) ValueClear(result);
  MethodExecContext own;
  if (!context) {
    own.owner = owner;
    own.callerValue = callerValue;
    own.eventCode = int16_t(eventCode < 0 ? -eventCode : eventCode);
    own.callerByte = callerByte;
    own.objectBase = object;
    own.parameterCount = parameterCount;
    own.parameters = parameters;
    own.nesting = CurrentMethodContext ? CurrentMethodContext->nesting : 0;
    own.variables = CurrentMethodContext ? CurrentMethodContext->variables : nullptr;
    context = &own;
  }
  RunLine(line, nullptr, nullptr, statementMode, result, context);
}

int32_t RunMethod(MethodExecContext* context, int16_t methodNumber, TbxHandle lines,
                  int16_t lineCount) {
  DebugLogMethod(methodNumber);
  LanguageTaskState* task = CurrentLanguageTask();
  VQzVariables* savedLocals = task->localVariables;
  auto* locals = new (std::nothrow) VQzVariables();
  if (!locals) {
    lang::SignalError(kErrWrongType, -108);
    return 0;
  }
  task->localVariables = locals;
  const bool calledForError = error_call_pending;
  error_call_pending = false;
  if (calledForError) {
    task->collectErrors = 0;
    PublishErrorVariable(RuntimeErrorCode);
    RuntimeErrorCode = 0;
  }
  const int32_t count = lineCount < 0 ? -int32_t(lineCount) : lineCount;
  const int32_t available = CodeLineCount(lines);
  const int32_t bounded = count < available ? count : available;
  if (lineCount < 0) {
    MethodLoop loop(context, lines, bounded);
    loop.Run();
  } else if (lineCount > 0) {
    RunLinked(context, lines, bounded);
  }
  if (calledForError) {
    if (RuntimeErrorCode != kCodeFromCommand && RuntimeErrorCode != kErrInterrupted)
      task->collectErrors = 1;
  }
  task = CurrentLanguageTask();
  task->localVariables = savedLocals;
  locals->Release();
  DebugLogEndMethod(methodNumber);
  return 0;
}

void ExecuteFormMethod(TbxHandle lines, int16_t lineCount, void* owner, int32_t callerValue,
                       int16_t eventCode, uint8_t callerByte, void* object, int16_t parameterCount,
                       ValueCell* parameters, int16_t methodNumber) {
  if (!lines || lineCount == 0) return;
  if (!InterpreterStackCheck(kMethodStackNeed)) return;
  if (CurrentLanguageTask()->abortRequested) return;
  MethodExecContext c;
  c.owner = owner;
  c.callerValue = callerValue;
  c.eventCode = int16_t(eventCode < 0 ? -eventCode : eventCode);
  c.callerByte = callerByte;
  c.objectBase = object;
  c.parameterCount = parameterCount;
  c.parameters = parameters;
  MethodExecContext* previous = CurrentMethodContext;
  c.nesting = int16_t(previous ? previous->nesting + 1 : 1);
  c.variables = previous ? previous->variables : nullptr;
  CurrentMethodContext = &c;
  RunMethod(&c, methodNumber, lines, lineCount);
  CurrentMethodContext = previous;
}

void MethodExecuteGuarded(TbxHandle lines, int16_t lineCount, void* objectRecord,
                          int16_t methodNumber, int16_t parameterCount, ValueCell* parameters,
                          int16_t eventCode) {
  ExecuteFormMethod(lines, lineCount, objectRecord, 0, eventCode, 0, objectRecord, parameterCount,
                    parameters, methodNumber);
}

bool FindProcedure(TbxConstPString name, int16_t* number, int16_t* group) {
  const ProcedureTable t = StructureProcedureTable();
  const int16_t slot = ProcedureSlotByName(t.table, t.count, name, true);
  unsigned char found[32];
  if (slot <= 0 || !ProcedureEntry(t.table, t.count, slot, found, number)) return false;
  *group = 0;
  const int32_t at = (slot - 1) * 44 + 40;
  if (TbxHandleGetSize(t.table) >= at + 2)
    std::memcpy(group, static_cast<const uint8_t*>(TbxHandleDeref(t.table)) + at, 2);
  return true;
}

bool MethodAccessAllowed(int16_t group) { return group == 0 || UserHasAccess(group, nullptr); }

int32_t RunMethodByName(uint8_t /*errorMethodByte*/, TbxConstPString name, bool* ran) {
  if (ran) *ran = false;
  int16_t number = 0, group = 0;
  LanguageTaskState* task = CurrentLanguageTask();
  if (!FindProcedure(name, &number, &group) || !MethodAccessAllowed(group)) {
    task->collectedError = 0;
    return 0;
  }
  if (ran) *ran = true;
  int16_t count = 0;
  uint8_t header[8];
  const TbxHandle lines = GetCodeResourceInfo(number, &count, header);
  void* self = task->selfObject;
  task->selfObject = nullptr;
  ++MethodsByNameNesting;
  ExecuteFormMethod(lines, count, nullptr, 0, 0, 0, nullptr, -1, nullptr, number);
  --MethodsByNameNesting;
  task = CurrentLanguageTask();
  task->selfObject = self;
  if (lines) DisposeCodeLines(lines);
  // What the method collected was its own: the caller starts afresh.
  task->collectedError = 0;
  return 0;
}

void RunErrorMethod() {
  LanguageTaskState* task = CurrentLanguageTask();
  DebugLogErrCall();
  unsigned char name[32];
  std::memcpy(name, task->errorMethodName, 32);
  error_call_pending = true;
  RunMethodByName(task->errorMethodSet, name, nullptr);
  error_call_pending = false;
  DebugLogEndErrCall();
}
