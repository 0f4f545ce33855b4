// The runtime error window: the interpreter's report of an error in a
// method line, and the reporter through which the language's values and
// variables and the engine report theirs.
#include <string>

#include "engine/context/engine_reporting.h"
#include "engine/datafile/table_list.h"
#include "language/interpreter/error_reports.h"
#include "language/interpreter/execution_context.h"
#include "language/runtime/command_call.h"
#include "language/runtime/language_errors.h"
#include "language/tokens/token_text.h"
#include "language/tokens/tokenizer.h"
#include "language/variables/language_task.h"
#include "maintenance/database/table_names.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/string_lists.h"

namespace {

constexpr int16_t kPositiveTexts = 29;
constexpr int16_t kNegativeTexts = 35;
constexpr int16_t kTypeListPieces = 142;  // 3 opening, 4 closing, 5 separator
constexpr int16_t kTypeNames = 143;
// Codes stored as they are: a stack too small (-9996) and an interrupted
// method (-1000) keep their meaning while they are pending.
constexpr int16_t kStackFull = -9996;
constexpr int16_t kInterrupted = -1000;

std::string Item(int16_t list, int16_t index) { return IndStringText(list, index); }

// A negative code is kept as 1000 - code, so that it reads as a positive one.
int16_t StoredCode(int16_t code) { return code < 0 ? int16_t(1000 - int32_t(code)) : code; }

std::string WindowMessage(int16_t code, int16_t table, const uint8_t* types, int16_t count) {
  if (types != nullptr && count > 0) {
    std::string text = Item(kTypeListPieces, 3);
    bool first = true;
    for (int16_t i = 0; i < count; ++i) {
      if (types[i] == 0) continue;
      if (!first) text += Item(kTypeListPieces, 5);
      text += Item(kTypeNames, types[i]);
      first = false;
    }
    return text + Item(kTypeListPieces, 4);
  }
  std::string text = code > 0 ? Item(kPositiveTexts, code) : Item(kNegativeTexts, int16_t(-code));
  if (code <= 0 && table > 0) {
    const size_t caret = text.find('^');
    if (caret != std::string::npos) {
      unsigned char name[32];
      StructureTableName(table, name);
      text.replace(caret, 1, reinterpret_cast<const char*>(name + 1), name[0]);
    }
  }
  // A code the lists have no text for is still named.
  return text.empty() ? ErrorCodeText(code) : text;
}

std::string LineText(TbxHandle line) {
  if (!line) return std::string();
  TbxHandle text;
  int32_t offset = 0, length = 0;
  if (!LineToText(&text, EngineTableDescriptor(RunningDefaultTable()), line, -1, &offset, &length))
    return std::string();
  std::string s(static_cast<const char*>(TbxHandleDeref(text)), size_t(TbxHandleGetSize(text)));
  TbxHandleDispose(text);
  return s;
}

// The reporter of the language's values and variables.
void ReportLanguageError(const LanguageErrorReport& report) {
  if (report.kind == LanguageErrorReport::kMemory) {
    ReportErrorAbort(report.message, report.memoryError);
    return;
  }
  RuntimeErrorInContext(report.code);
}

// The engine's reports, through the routines of the language.
class LanguageEngineReporter : public EngineReporter {
 public:
  void HandleEngineError(int16_t context, int16_t error, int16_t table, int32_t record) override {
    lang::HandleEngineError(context, error, table, record, false);
  }
  void HandleFileError(int16_t context, int16_t error, int16_t table, int32_t record) override {
    lang::HandleFileError(context, error, table, record);
  }
  void ReportRecordDamage(int16_t context, int16_t error, int16_t table, int32_t record) override {
    // The engine has entered the record in the damage register already.
    ReportRecordErrorRegistered(context, error, table, record);
  }
  bool ReportFieldIndexError(int16_t context, int16_t error, int16_t indexOrTable, int32_t record,
                             int16_t field) override {
    // The save's duplicate value of a unique field (context 23) names a
    // table and its field, not an index.
    if (context == 23) {
      ReportFieldError(context, error, indexOrTable, record,
                       FieldNameText(EngineTableDescriptor(indexOrTable), field));
      return false;
    }
    // The engine marks the index for rebuild on a yes.
    return lang::ReportFieldIndexError(context, error, indexOrTable, false);
  }
  void SignalError(int16_t message, int16_t error) override { lang::SignalError(message, error); }
};

LanguageEngineReporter engine_reporter;

}  // namespace

int16_t ShowRuntimeErrorDialog(int16_t code, int16_t table, TbxHandle line, int32_t /*position*/,
                               const uint8_t* types, int16_t typeCount) {
  if (RuntimeErrorCode != 0) {
    if (RuntimeErrorCode < 0 && RuntimeErrorCode != kStackFull && RuntimeErrorCode != kInterrupted)
      RuntimeErrorCode = StoredCode(RuntimeErrorCode);
    return RuntimeErrorCode;
  }
  LanguageTaskState* task = CurrentLanguageTask();
  int16_t stored = StoredCode(code);
  if (task->collectErrors == 0 && task->errorWindow != 0 && task->dialogSuppression == 0 &&
      task->abortRequested == 0) {
    ErrorDialogRequest r;
    r.form = "s_mess";
    r.code = code;
    r.mess[0] = WindowMessage(code, table, types, typeCount);
    r.mess[1] = LineText(line);
    if (RunRuntimeErrorWindow(&r)) stored = 0;  // "bContinue": the method goes on
  }
  if (task->collectErrors) task->collectedError = stored;
  RuntimeErrorCode = stored;
  return RuntimeErrorCode;
}

void RuntimeErrorInContext(int16_t code) {
  if (CurrentMethodContext != nullptr) {
    ShowRuntimeErrorDialog(code, 0, CurrentMethodContext->currentLine, -1);
  } else if (RuntimeErrorCode == 0) {
    // Outside a method the code is kept all the same, as the window keeps it.
    RuntimeErrorCode = StoredCode(code);
  }
}

void InstallLanguageErrorReporter() {
  SetLanguageErrorReporter(&ReportLanguageError);
  SetEngineReporter(&engine_reporter);
}

void RemoveLanguageErrorReporter() {
  SetLanguageErrorReporter(nullptr);
  if (GetEngineReporter() == &engine_reporter) SetEngineReporter(nullptr);
}
