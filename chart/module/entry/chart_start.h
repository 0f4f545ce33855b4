// What the program installs for the chart module at its start: the host
// service entry the module calls (the program's PluginCallback) and the
// module's entry in the command library's neighbour table, so that the
// language's chart commands reach CtMain.  The module initialises at the
// first call that reaches it and shuts down in RemoveChartModule.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

void InstallChartModule();
// Shuts the module down when it was started, and takes both out again.
void RemoveChartModule();

// The command library's entry into the module: CtMain with the program's
// data slot for the module's globals (a globals handle the caller passes is
// used in its place when not 0).  A call other than -1 and -2 initialises
// the module first when it has not started.
int32_t ChartCommandEntry(int16_t selector, void* block, TbxHandle globals, int32_t* result);
// The data slot the program keeps for the module (0 before its start).
TbxHandle ChartModuleDataSlot();
