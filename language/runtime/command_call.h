// The call of a built-in command: the globals the interpreter sets before it
// runs one, the host's request routine, and the way the interpreter reaches
// the command library, which sits above the language.
//
// The interpreter's command step sets CurrentCommandNumber (negative: run it
// without the yield that ends a command), CommandResultCell (the cell for the
// result, its type preset) and CurrentMethodContext, then calls CallCommand
// with the evaluated parameters.  The command library installs its
// dispatcher (ExecuteCommand) as the executor when the program starts.
//
// The pending interruption or error code of the running method is
// RuntimeErrorCode (language_errors.h); no further command runs while it is
// set.  Every global here belongs to the running process and switches with it.
#pragma once

#include <cstdint>

struct ValueCell;
struct MethodExecContext;  // the running method's execution context (interpreter)

// What the host's request routine receives: the request's name (a
// length-prefixed name, upper-cased) and the 32-bit answer it fills.
struct HostRequest {
  const unsigned char* name = nullptr;
  int32_t result = 0;
};
using HostRuntimeHookProc = void (*)(HostRequest* block);

// Request codes the host routine reads from HostRequestCode.
enum : int16_t {
  kHostRequestVariable = 4,
  kHostRequestErrorPending = 9,
  kHostRequestObjectVariable = 13,
};

extern int16_t CurrentCommandNumber;
extern ValueCell* CommandResultCell;
// The running method's context (defined with the interpreter's execution
// context, language/interpreter/execution_context.h).
extern MethodExecContext* CurrentMethodContext;
// Cleared by every command; compared with -2000 after an error method ran.
extern int16_t CommandErrorWord;
// The host's request routine while the language runs inside a host-driven
// dialog context; null when the language runs on its own.
extern HostRuntimeHookProc HostRuntimeHook;
extern int16_t HostRequestCode;
extern HostRequest HostRequestBlock;
// The context with no owner, no form object and parameter count -1 that is
// current while an error method runs; set up by the interpreter at its start
// (null before).
extern MethodExecContext* EmptyMethodContext;

// The per-process copy of the globals above, kept in the process's language
// record while another process runs.
struct CommandCallGlobals {
  int16_t commandNumber = 0;
  ValueCell* resultCell = nullptr;
  MethodExecContext* methodContext = nullptr;
  int16_t errorWord = 0;
  HostRuntimeHookProc hostHook = nullptr;
  int16_t hostRequestCode = 0;
  HostRequest hostRequest;
};
void SaveCommandCallGlobals(CommandCallGlobals* to);
void LoadCommandCallGlobals(const CommandCallGlobals& from);

// The command library's dispatcher: runs the command in CurrentCommandNumber
// with the parameter array (pointer-wide slots, may be null) and its count.
using CommandExecutor = void (*)(void* const* parameters, int16_t count);
// Installed once by the command library at the program's start; null takes
// it out (tests, the end of the program).
void SetCommandExecutor(CommandExecutor executor);
// Runs the command through the installed executor.  False when none is
// installed: nothing ran and the result cell is as the caller preset it.
// May yield.
bool CallCommand(void* const* parameters, int16_t count);

// What the interpreter presets a command's result cell with, as the command
// library's table gives it for each number.
enum : uint8_t {
  kCommandResultUndefined = 0,  // the cell stays undefined
  kCommandResultNumber = 1,     // a long integer when every number argument is one, else a real
  kCommandResultLong = 2,
  kCommandResultReal = 3,
  kCommandResultText = 4,     // an empty string
  kCommandResultDate = 5,     // the empty date
  kCommandResultBoolean = 6,  // false
  kCommandResultTime = 7,     // 0 seconds
};
using CommandResultKindQuery = uint8_t (*)(int16_t number);
// Installed by the command library with its executor; null takes it out.
void SetCommandResultKinds(CommandResultKindQuery query);
// The kind of a command number; undefined without a query installed.
uint8_t CommandResultKind(int16_t number);
