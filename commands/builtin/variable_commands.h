// The commands on a method's own variables and on pointer values: the
// calling method's parameter count, the type of a variable, field or
// parameter, an array's element count, pointers made from a name and taken
// apart, the empty-pointer test, clearing variables, and the real comparison
// tolerance.  Pointer records are the interpreter's (pointer_record.h).
#pragma once

#include <cstdint>

struct CommandFrame;

void CmdParameterCount(CommandFrame* f, int16_t);   // 259
void CmdTypeOf(CommandFrame* f, int16_t);           // 295
void CmdElementCount(CommandFrame* f, int16_t);     // 274
void CmdPointerFromName(CommandFrame* f, int16_t);  // 304
void CmdSelfPointer(CommandFrame* f, int16_t);      // 308
void CmdPointerIsEmpty(CommandFrame* f, int16_t);   // 315
void CmdPointerParts(CommandFrame* f, int16_t);     // 394
void CmdClearVariable(CommandFrame* f, int16_t);    // 89
void CmdSetTolerance(CommandFrame* f, int16_t);     // 623
