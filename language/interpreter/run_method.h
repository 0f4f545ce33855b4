// Running methods: the entries that check the stack, build the execution
// context and walk a method's lines with the control keywords of the
// structured layout (or the next-line links of the linked layout), running
// each statement and each condition through InterpretTokens.
//
// A line is one CodeLine (code_line.h); a method's lines are a lines array
// (method_code.h).  A line count below 0 is the structured layout of |count|
// lines, above 0 the linked layout.
#pragma once

#include <cstdint>

#include "language/interpreter/execution_context.h"
#include "language/values/value_cell.h"
#include "platform/tbx_types.h"

// Interprets one line: statement mode runs it as a statement, expression
// mode evaluates it into result.  Without a context one is built from the
// arguments.  A compiled line (used length -1) is not run: it is a runtime
// error.  Nothing runs while an error is pending or an abort is requested
// (then the error is 4448).
void InterpretTokens(void* owner, int32_t callerValue, TbxHandle line, bool statementMode,
                     ValueCell* result, int16_t eventCode, uint8_t callerByte, void* object,
                     int16_t parameterCount, ValueCell* parameters, MethodExecContext* context);
// Runs a method given by its lines (nothing for no lines; the stack-full
// alert and -9996 when fewer than 32000 bytes, less the margin, remain).
void ExecuteFormMethod(TbxHandle lines, int16_t lineCount, void* owner, int32_t callerValue,
                       int16_t eventCode, uint8_t callerByte, void* object, int16_t parameterCount,
                       ValueCell* parameters, int16_t methodNumber);
// The same for an object's method, with the object's table context as owner.
void MethodExecuteGuarded(TbxHandle lines, int16_t lineCount, void* objectRecord,
                          int16_t methodNumber, int16_t parameterCount, ValueCell* parameters,
                          int16_t eventCode);
// The method loop; answers what the debug log records (0).
int32_t RunMethod(MethodExecContext* context, int16_t methodNumber, TbxHandle lines,
                  int16_t lineCount);
// Runs the procedure of that name without parameters; an unknown one, or
// one of an access group the user is not in, is skipped (result 0, *ran
// false).  The collected error code is 0 afterwards.
int32_t RunMethodByName(uint8_t errorMethodByte, TbxConstPString name, bool* ran);
// Runs the process's installed error method (its name is in the
// process's language record), with the debug log's entries around it.
void RunErrorMethod();
// Called after each line: a requested interrupt becomes error -1000.
void CheckMethodInterrupt();

// The procedure table's entry of name: its method number and access group;
// false when absent.
bool FindProcedure(TbxConstPString name, int16_t* number, int16_t* group);
// Whether the running user may run a method of access group (0: anyone).
// Fails closed: a protected database without a token refuses.
bool MethodAccessAllowed(int16_t group);
