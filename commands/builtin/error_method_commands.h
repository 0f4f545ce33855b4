// The error-method commands: installing the running process's error method
// (run by the end of a command that left an error, and by the interpreter
// after a failed line) and asking its name.
#pragma once

#include <cstdint>

struct CommandFrame;

void CmdSetErrorMethod(CommandFrame* f, int16_t);   // 155
void CmdErrorMethodName(CommandFrame* f, int16_t);  // 704
