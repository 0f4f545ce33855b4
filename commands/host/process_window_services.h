// Process, window and tool bar services of the host entry over the shell's
// process and window tables.
//
//   87 pause, 88 resume (a positive number also ends its delay), 89 delay by
//      paramB ticks, 97 bring to the front: the process in paramA's low half
//   90 paramA = the process of the window at pointer; pointer 0 takes
//      paramB: 0 the front language window, 1 the first language window,
//      stored in pointer (0 when none, and paramA 0)
//   92 the window at pointer belongs to the process in paramA's low half
//   255 paramB = the stack bytes left; fewer than paramA: the stack-full
//      alert and result 55540
//   400 paramA = the current user's number
//   178 paramA = the tool bar's height for the mode in paramA
//   179 the tool bar's buttons updated
//   380 the window at pointer hidden and disposed of
//   550 paramA = 1 when the current port is the form view of the running
//      process, else 0
//   94 the process paramA names (1 to the table's entries; others nothing):
//      name = its name, paramB = its state, paramC = its run ticks, paramD
//      = its ticks since they were last read
//   95 paramA = the process table's entries, paramB = the live tasks
// A window id that names no window answers -1 and changes nothing.
#pragma once

#include "kernel/system/plugin_param_block.h"

void ServePauseProcess(PluginParamBlock* block);
void ServeResumeProcess(PluginParamBlock* block);
void ServeDelayProcess(PluginParamBlock* block);
void ServeProcessOfWindow(PluginParamBlock* block);
void ServeSetWindowProcess(PluginParamBlock* block);
void ServeBringProcessToFront(PluginParamBlock* block);
void ServeStackSpace(PluginParamBlock* block);
void ServeCurrentUserId(PluginParamBlock* block);
void ServeToolBarHeight(PluginParamBlock* block);
void ServeUpdateToolBarButtons(PluginParamBlock* block);
void ServeDisposeWindow(PluginParamBlock* block);
void ServeCurrentPortIsFormView(PluginParamBlock* block);
void ServeProcessInformation(PluginParamBlock* block);
void ServeProcessCounts(PluginParamBlock* block);
