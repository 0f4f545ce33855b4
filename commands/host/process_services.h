// The process services of the host entry that the framework's engine and
// plug-ins ask while they run: the running and the front process, and
// yielding to the other processes.
//
//   91   paramA = the running process's number (0: no process runs)
//   93   yields when the running process's time slice is spent
//   122  yields
//   567  paramA = the front process (the one that gets mouse downs and keys;
//        0 for none)
//
// May yield: 93 and 122.
#pragma once
