// The services that start and end processes, and the porting layer's
// process ordinals, for plug-ins.
//
//   85, 158 a new process running the routine whose id is at pointer (host
//      object kind kProcessEntry: a routine of no arguments), with paramC bytes
//      of stack and the name in `name` (read within its field, cut to 30
//      characters); its kind becomes -9.  paramA = its process number, 0
//      when it could not be made (an id of no routine answers -1 too).
//   86 ends the running process; the call does not come back to its
//      caller.  Nothing without a running process.
//   556 paramA = 0, paramB = 1 while a process runs (else 0); 557 nothing;
//      558 paramA = 0, paramB = 1.  The porting layer's ordinals they
//      call have no work on this system.
#pragma once

#include "kernel/system/plugin_param_block.h"

void ServeNewProcess(PluginParamBlock* block);
void ServeEndRunningProcess(PluginParamBlock* block);
void ServeOrdinalWhenRunning(PluginParamBlock* block);
void ServeOrdinalOfSpecialProcess(PluginParamBlock* block);
void ServeOrdinal(PluginParamBlock* block);
