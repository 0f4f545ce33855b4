// The host services on the per-process record of the host entry (the
// HostServiceState of the running task, switched with it):
//
//   57   optionFlag = (paramA is 0)
//   65   pendingFlag set when conditionFlag is set, pendingFlag clear and
//        pendingValue not 0
//   121  the default window rectangle = paramA to paramD (left, top, right,
//        bottom)
//   523  number = reportedNumber
//   537  flagA = 1 when bit `number` of bitSet is clear (bit 0 is the high bit
//        of its first byte); a bit number outside 0 to 255 answers -1
//   135  paramA -1: the shell's request word = -1; a process number: that
//        process's requestFlag = 1; anything else: nothing
//   414  flagA = abortRequested of process paramA (0: the running one), 0
//        for a number that names no process
//   24, 25 pointer = the id of the running task's plug-in block A or B (a
//        host buffer of kPluginBlockSize bytes, the same id on every call,
//        ended with the task's record)
// 24, 25, 57, 65, 121, 523 and 537 need a running process: without one they do
// nothing and answer -1.
#pragma once

#include <cstdint>

// The shell's request word that 135 sets to -1 (0 until then).
int16_t HostRequestWord();
void SetHostRequestWord(int16_t value);
