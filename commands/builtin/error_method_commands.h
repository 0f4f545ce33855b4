// The error-method and event-method commands: installing the running
// process's error method (run by the end of a command that left an error,
// and by the interpreter after a failed line) and asking its name; the
// methods of the event-call process (run for every mouse-down and key) and
// of the channel process (run whenever its serial channel has input), which
// these commands start; an empty method name asks the process to end.
#pragma once

#include <cstdint>

struct CommandFrame;

void CmdSetErrorMethod(CommandFrame* f, int16_t);    // 155
void CmdErrorMethodName(CommandFrame* f, int16_t);   // 704
void CmdSetEventMethod(CommandFrame* f, int16_t);    // 190
void CmdSetChannelMethod(CommandFrame* f, int16_t);  // 171
void CmdEventMethodName(CommandFrame* f, int16_t);   // 705
