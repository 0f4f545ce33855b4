#include "language/start/language_start.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "language/documents/file_types.h"
#include "language/interpreter/error_dialogs.h"
#include "language/interpreter/error_reports.h"
#include "language/interpreter/execution_context.h"
#include "language/interpreter/run_method.h"
#include "language/runtime/command_call.h"
#include "language/tokens/method_code.h"
#include "language/tokens/name_tables.h"
#include "engine/index/index_tree.h"
#include "platform/tbx_memory.h"
#include "resources/pseudo/pseudo_manager.h"
#include "resources/pseudo/modules.h"
#include "language/variables/language_task.h"
#include "language/variables/variable_access.h"
#include "shell/app/startup_resources.h"
#include "shell/calls/call_processes.h"
#include "shell/debug/debug_log.h"

namespace {

TbxHandle gAppDirectory;
bool gAppDirectoryLoaded = false;

// The module manager's method directory: the structure's procedure table.
int32_t MethodCount() { return StructureProcedureTable().count; }

int16_t MethodId(int32_t i) {
  const ProcedureTable t = StructureProcedureTable();
  unsigned char name[32];
  int16_t number = 0;
  if (i < 0 || i >= t.count || !ProcedureEntry(t.table, t.count, int16_t(i + 1), name, &number))
    return 0;
  return number;
}

// The debug log's method names.
bool MethodName(int32_t method, std::string* name) {
  unsigned char text[32];
  if (method < INT16_MIN || method > INT16_MAX || !ProcedureNameOfMethod(int16_t(method), text))
    return false;
  name->assign(reinterpret_cast<const char*>(text + 1), text[0]);
  return true;
}

// The debug log's indent: the nesting of the running process's methods.
bool NestingDepth(int32_t* depth) {
  if (CurrentMethodContext == nullptr) return false;
  *depth = ExecutionNestingDepth();
  return true;
}

// The call processes' methods and variables.
void RunNamedMethod(TbxConstPString name) {
  bool ran = false;
  RunMethodByName(0, name, &ran);
}
void SetProcessLong(TbxConstPString name, int32_t value) {
  const ValueCell cell = MakeLongCell(value);
  SetVariableValueForProcess(kVarProcess, name, &cell);
}

void SetProcessChannel(int16_t channel, int16_t setting) {
  LanguageTaskState* task = CurrentLanguageTask();
  task->channel = channel;
  task->channelSetting = setting;
}

// The context of an error method: no owner, no form object, no parameters.
MethodExecContext gEmptyContext;

}  // namespace

void InstallLanguageServices() {
  // Errors of methods, values and the engine reach the person through the
  // language's error reports.
  InstallLanguageErrorReporter();
  gEmptyContext.parameterCount = -1;
  EmptyMethodContext = &gEmptyContext;
  DebugLogLanguageHooks log;
  log.method_name = MethodName;
  log.nesting_depth = NestingDepth;
  SetDebugLogLanguageHooks(log);
  CallProcessLanguageHooks calls;
  calls.run_method_by_name = RunNamedMethod;
  calls.set_process_long = SetProcessLong;
  calls.write_delimiters = WriteImportExportDelimiters;
  calls.set_channel = SetProcessChannel;
  SetCallProcessLanguageHooks(calls);
  ModuleMgrHooks hooks;
  hooks.method_count = MethodCount;
  hooks.method_id = MethodId;
  SetModuleMgrHooks(hooks);
  // The start-up builds the file-type table from the resource files.
  SetFileTypeTableBuilder(&BuildFileTypeTable);
  // Names of resources and encoded variable references in index keys
  // compare as the language compares names.
  SetPseudoCompareNames(&CompareVariableNames);
  SetCompareVariableNames(&CompareVariableNames);
}

void RemoveLanguageServices() {
  RemoveLanguageErrorReporter();
  EmptyMethodContext = nullptr;
  SetCallProcessLanguageHooks(CallProcessLanguageHooks{});
  SetModuleMgrHooks(ModuleMgrHooks{});
  SetDebugLogLanguageHooks(DebugLogLanguageHooks{});
  SetFileTypeTableBuilder(nullptr);
  SetPseudoCompareNames(nullptr);
  SetCompareVariableNames(nullptr);
  DisposeFileTypeTable();
  ReleaseErrorDialogReserve();
  ReleaseAppProcedureDirectory(gAppDirectory);
  gAppDirectory = TbxHandle{};
  gAppDirectoryLoaded = false;
}

TbxHandle AppProcedureDirectory() {
  if (!gAppDirectoryLoaded) {
    gAppDirectory = LoadAppProcedureDirectory();
    gAppDirectoryLoaded = true;
  }
  return gAppDirectory;
}
