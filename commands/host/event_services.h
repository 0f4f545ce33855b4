// The event services of the host entry: events posted to a process (165)
// and the running process's next event (362).  Event records travel in
// handles (the TbxHandle id at pointer) of at least 16 bytes.
//
//   165 posts a copy of the record at pointer to the process in paramA's
//       low half; -2 names the process of the shell's designated-process
//       word (shell_globals.h)
//   362 takes the next event the mask in paramA's low half admits from the
//       running process's queue into the record at pointer; when none is
//       queued, yields when the time slice is over, then asks the
//       platform's own queue.  flagA = 1 when an event was taken, else 0.
// A pointer that names no handle of a record's size answers -1.
#pragma once

#include <cstdint>

#include "kernel/system/plugin_param_block.h"

void ServePostEventRecord(PluginParamBlock* block);
void ServeNextQueuedEvent(PluginParamBlock* block);

// The designated-process word of the shell's global record (0: none).  It
// is the engine's design process, which nothing in this program sets.
int16_t HostDesignatedProcess();
void SetHostDesignatedProcess(int16_t process);
