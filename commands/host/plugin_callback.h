// The host service entry: the one routine through which the framework's
// dialog layer, the chart module and plug-ins ask the host for a service.
//
// The caller fills a PluginParamBlock (kernel/system/plugin_param_block.h)
// and calls PluginCallback with the service number; the answers come back in
// the same block.  A negative number names the same service as its absolute
// value.  Around every service the entry:
//   - traces the call (sign included) in the debug log and closes the line;
//   - sets nativeReals (byte 399) to 1 and result to 0;
//   - saves QuietSectionDepth and CachePurgeAllowed and puts them back after,
//     so a service's own changes to them are never seen after the call;
//   - clears LastEngineError when it leaves.
// Positive 602, 603 and 604 (the named semaphores, callable from any thread)
// are served before any of that: no trace, no reset, nothing saved.
//
// Result codes: 0 done; -1 an undefined number (0, above 607, or a gap of the
// numbering) or a service this program does not serve.  The accepted numbers
// without effect answer 0 and change nothing; the fixed answers write what
// they always answer; the families of host_service_table.h serve the rest.
// The record services (1-8, 13-20, 24-31, 36, 40-44, 48,
// 49, 51, 57, 73-76, 166, 559) do nothing at all, result staying 0, while the
// running task's record services are blocked.
//
// A null block does nothing.  May yield: as the service served does.
#pragma once

#include <cstdint>

#include "kernel/system/plugin_param_block.h"

void PluginCallback(int16_t service, PluginParamBlock* block);

// Makes PluginCallback the entry the framework starts with (the running
// program's start-up calls it before the framework starts) and gives the
// debug log the plug-in table, which stays empty; Remove undoes both.
void InstallHostEntry();
void RemoveHostEntry();
