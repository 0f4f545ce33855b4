// What the program installs for the chart module at its start: the host
// service entry the module calls (the program's PluginCallback), the
// module's entry in the command library's neighbour table, so that the
// language's chart commands reach CtMain, the chart editor's services, and
// the module's place in the plug-in table (plug-in 14500) with the plug-in
// command a form's chart area calls for its events.  The module
// initialises at the first call that reaches it and shuts down in
// RemoveChartModule.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

constexpr int16_t kChartPluginId = 14500;

void InstallChartModule();
// Shuts the module down when it was started, and takes everything out again.
void RemoveChartModule();

// The command library's entry into the module: CtMain with the program's
// data slot for the module's globals (a globals handle the caller passes is
// used in its place when not 0).  A call other than -1 and -2 initialises
// the module first when it has not started.
int32_t ChartCommandEntry(int16_t selector, void* block, TbxHandle globals, int32_t* result);
// The data slot the program keeps for the module (0 before its start).
TbxHandle ChartModuleDataSlot();
// The plug-in command (from 1) a form's chart area calls: its events go to
// CtMain selector 1; 0 before InstallChartModule.
int16_t ChartAreaCommand();
// The chart's plug-in routine: selector 1 with the plug-in area's four
// parameters (the event record, the area's rectangle, its name, its area
// value, which holds the area's handle); other selectors are not taken.
void ChartPluginMain(int16_t selector, void* parameter, int32_t* dataSlot, int32_t* answer);
