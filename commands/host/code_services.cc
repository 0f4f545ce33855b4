#include "commands/host/code_services.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "commands/host/host_service_table.h"
#include "commands/host/token_code.h"
#include "engine/context/engine_errors.h"
#include "engine/context/engine_services.h"
#include "kernel/system/host_objects.h"
#include "language/dialogs/runtime_mode.h"
#include "language/interpreter/run_method.h"
#include "language/runtime/language_errors.h"
#include "language/tokens/code_line.h"
#include "language/tokens/method_code.h"
#include "language/tokens/parser.h"
#include "language/tokens/token_text.h"
#include "language/tokens/tokenizer.h"
#include "language/values/value_cell.h"
#include "language/variables/language_task.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_text_edit.h"
#include "resources/runtime/record_helpers.h"
#include "processes/process_table.h"

namespace {

int16_t gCodeCallDepth = 0;

bool UsableHandle(TbxHandle h) { return h.id != 0 && TbxHandleIsValid(h); }

ValueCell* CellOf(uint32_t id) {
  return static_cast<ValueCell*>(
      HostObjectResolve(id, HostObjectKind::kValueCell, int32_t(sizeof(ValueCell))));
}

TbxHandle DefaultTree() {
  const int16_t table = RunningDefaultTable();
  return table > 0 ? TableTreeOf(table) : TbxHandle{};
}

// What the code services switch for the length of a call: the process's own
// variables in place of a dialog's, the runtime-mode flags cleared, and
// optionally the busy count and the pending runtime error.
class CodeCallScope {
 public:
  explicit CodeCallScope(bool busy) : task_(CurrentLanguageTask()), busy_(busy) {
    savedVariables_ = task_->currentVariables;
    if (InsideDialogVariables() && task_->outerVariables != nullptr)
      task_->currentVariables = task_->outerVariables;
    SaveRuntimeModeFlags(modes_, false, false, false);
    process_ = GetCurrentProcessNum();
    if (busy_) ProcessAdjustHoldCount(process_, false);
  }
  ~CodeCallScope() {
    task_->currentVariables = savedVariables_;
    RestoreRuntimeModeFlags(modes_);
    if (busy_) ProcessAdjustHoldCount(process_, true);
  }
  CodeCallScope(const CodeCallScope&) = delete;
  CodeCallScope& operator=(const CodeCallScope&) = delete;

 private:
  LanguageTaskState* task_;
  bool busy_;
  VQzVariables* savedVariables_ = nullptr;
  uint8_t modes_[3] = {};
  int16_t process_ = 0;
};

bool QuietSectionOpen() { return QuietSectionDepth != 0 && EngineCurrentProcess() == 1; }

// Runs one line as a statement, or evaluates it into result.
void RunLine(TbxHandle line, ValueCell* result) {
  ++gCodeCallDepth;
  const int16_t pending = RuntimeErrorCode;
  RuntimeErrorCode = 0;
  InterpretTokens(nullptr, 0, line, result == nullptr, result, 0, 0, nullptr, -1, nullptr, nullptr);
  RuntimeErrorCode = pending;
  --gCodeCallDepth;
}

// A new line tokenized from the Mac Roman text of handle text; null when
// memory is short.
TbxHandle TokenizeText(TbxHandle text) {
  TbxHandle line = NewCodeLine();
  if (!line) return line;
  const int32_t size = std::min<int32_t>(TbxHandleGetSize(text), INT16_MAX);
  TokenizeLine(DefaultTree(), line, text, int16_t(size), false);
  return line;
}

void RunText(PluginParamBlock* block, bool function) {
  const TbxHandle text{block->pointer};
  ValueCell* cell = function ? CellOf(uint32_t(block->paramA)) : nullptr;
  if (!UsableHandle(text) || (function && cell == nullptr)) {
    block->result = -1;
    return;
  }
  if (QuietSectionOpen()) return;
  {
    const CodeCallScope scope(true);
    const TbxHandle line = TokenizeText(text);
    if (!line) {
      block->result = kTokenCodeNoMemory;
      return;
    }
    LastEngineError = 0;
    RunLine(line, cell);
    TbxHandleDispose(line);
  }
  block->result = LastEngineError;
}

void RunCode(PluginParamBlock* block, bool function) {
  const TbxHandle code{block->pointer};
  ValueCell* cell = function ? CellOf(uint32_t(block->paramA)) : nullptr;
  if (function && cell == nullptr) {
    block->result = -1;
    return;
  }
  if (QuietSectionOpen()) return;
  {
    const CodeCallScope scope(true);
    TbxHandle line;
    if (const int16_t err = TokenCodeToLine(code, &line)) {
      block->result = err;
      return;
    }
    LastEngineError = 0;
    RunLine(line, cell);
    TbxHandleDispose(line);
  }
  block->result = LastEngineError;
}

void RunTextStatement(PluginParamBlock* block) { RunText(block, false); }
void RunTextFunction(PluginParamBlock* block) { RunText(block, true); }
void RunCodeStatement(PluginParamBlock* block) { RunCode(block, false); }
void RunCodeFunction(PluginParamBlock* block) { RunCode(block, true); }

void Tokenize(PluginParamBlock* block) {
  const TbxHandle text{block->pointer};
  block->paramA = 0;
  if (!UsableHandle(text)) {
    block->result = -1;
    return;
  }
  std::u16string units;
  {
    const int32_t size = TbxHandleGetSize(text);
    const auto* bytes = static_cast<const unsigned char*>(TbxHandleDeref(text));
    units.reserve(size_t(size));
    for (int32_t i = 0; i < size; ++i) units.push_back(MacRomanToUnit(bytes[i]));
  }
  CParser parser;
  parser.Parse(DefaultTree(), units, false);
  const TbxHandle line = parser.codeLine();
  if (!line || CodeLineTokenBytes(line) == 0) return;
  const TbxHandle code = NewTokenCode(line);
  if (!code) {
    block->result = kTokenCodeNoMemory;
    return;
  }
  block->paramA = int32_t(code.id);
}

// The Mac Roman text of the rendered line, the style markers left out: a
// unit u below 5 starts a marker of u + 2 units.
std::string PlainText(const std::u16string& rendered) {
  std::string out;
  for (size_t i = 0; i < rendered.size(); ++i) {
    const char16_t u = rendered[i];
    if (u < 5) {
      i += size_t(u) + 1;
      continue;
    }
    const unsigned char c = UnitToMacRoman(u);
    if (c != 0) out.push_back(char(c));
  }
  return out;
}

void CodeToText(PluginParamBlock* block) {
  const TbxRect box{10, 5, 50, 50};
  TbxTextEdit edit = TbxTextEditNewPlain(box, box);
  if (edit == 0) edit = TbxTextEditNew(std::string());
  block->pointer = edit;
  TbxHandle line;
  block->result = TokenCodeToLine(TbxHandle{uint32_t(block->paramA)}, &line);
  if (block->result != 0) return;
  CTokens2Text renderer(line, DefaultTree());
  std::u16string rendered;
  renderer.GetText(&rendered);
  TbxHandleDispose(line);
  const std::string text = PlainText(rendered);
  if (edit != 0) TbxTextEditSetText(edit, text.data(), int32_t(text.size()));
}

void ConvertCode(PluginParamBlock* block) {
  block->result = ConvertTokenCode(TbxHandle{block->pointer});
}

void CallMethod(PluginParamBlock* block) {
  // A number outside the methods' range is no method, never the one its
  // low 16 bits name.
  if (block->paramA < 1 || block->paramA > INT16_MAX) {
    block->result = -1;
    return;
  }
  const int32_t last = block->pointer == 0 ? -1 : block->paramB;
  ValueCell* cells = nullptr;
  if (block->pointer != 0) {
    if (last < 0 || last > INT16_MAX - 1) {
      block->result = -1;
      return;
    }
    cells = static_cast<ValueCell*>(HostObjectResolve(block->pointer, HostObjectKind::kValueCell,
                                                      int32_t(sizeof(ValueCell)) * (last + 1)));
    if (cells == nullptr) {
      block->result = -1;
      return;
    }
  }
  const CodeCallScope scope(false);
  int16_t count = 0;
  uint8_t header[8];
  const TbxHandle lines = GetCodeResourceInfo(int16_t(block->paramA), &count, header);
  for (int32_t i = 0; i <= last; ++i) cells[i].reserved = 0;
  ++gCodeCallDepth;
  ExecuteFormMethod(lines, count, nullptr, 0, 0, 0, nullptr, int16_t(last), cells,
                    int16_t(block->paramA));
  --gCodeCallDepth;
  if (lines) DisposeCodeLines(lines);
}

constexpr HostServiceRow kRows[] = {
    {30, &RunTextStatement}, {31, &RunTextFunction}, {82, &Tokenize},    {83, &RunCodeStatement},
    {84, &RunCodeFunction},  {116, &CodeToText},     {118, &CallMethod}, {162, &ConvertCode},
};

}  // namespace

int16_t HostCodeCallDepth() { return gCodeCallDepth; }

std::span<const HostServiceRow> CodeServiceRows() { return kRows; }
