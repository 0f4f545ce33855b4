// The named semaphores of the host entry, shared with the language's
// semaphores (processes/semaphores.h).  The name is the zero-terminated
// text at `text` (read within the field; the list keeps 31 characters).
//
//   602  takes the semaphore for process paramB (0: the running one) when
//        nobody holds it: paramA 0 when taken, 1 when it was held already
//   603  releases it when process paramB (0: the running one) holds it
//   604  paramB = its holder's process number, 0 when nobody holds it
//   605  602 for the running process, without the process checks
//
// result: 0; -1 when there is no semaphore list (602 and 605 then answer
// paramA 1); -2 for a bad process (602 and 603: a number outside the process
// table, a process that is ending, or 0 with no running process, an ending
// one, or from a thread other than the program's, which has no running
// process; 602 then answers paramA 1).
//
// 602, 603 and 604 may be called from any thread: another thread checks the
// process in the copy of the process table (processes/
// process_table_copy.h), which it holds while it takes or releases; all work
// on the semaphore list under its critical section, and touch nothing of the
// running process.  None of them ever waits, and none makes a memory call of
// the platform layer, whose handles belong to the program's thread
// (processes/semaphores.h).
#pragma once

#include <cstdint>

#include "kernel/system/plugin_param_block.h"

// Serves 602, 603 or 604 (the entry's first step, before anything else).
void ServeNamedSemaphore(int16_t service, PluginParamBlock* block);
