// Object watchers and the processes' message arrays.  A process watches an
// object (a 32-bit key: the pseudo resource manager's resources are watched
// by their type, told their id and the change) with a message code; every
// change of the object posts the message {code, object, value 1, value 2}
// into the message array of each watching process, which reads them when it
// likes.  A process's watchers and messages go when it ends.
//
// The program's thread only (the processes are cooperative).
#pragma once

#include <cstdint>
#include <vector>

struct ProcessMessage {
  int32_t code = 0;
  int32_t object = 0;
  int16_t value1 = 0;
  int16_t value2 = 0;
};

// Registers the process as a watcher of the object with the code.
void AddObjectWatcher(int32_t object, int32_t code, int16_t process);
// Posts {code, object, value 1, value 2} to every watcher of the object,
// the last registered first; a process outside 1..the process table's
// entries, or one that is ending or gone, is skipped.
void NotifyObjectWatchers(int32_t object, int16_t value1, int16_t value2);
// Deletes every watcher entry of the process, the last first.
void RemoveWatchersOfProcess(int16_t process);
// At the end of a process: its message array is deleted and its watchers
// removed.
void ReleaseProcessMessages(int16_t process);
// The messages posted to the process so far, oldest first (null: none yet).
const std::vector<ProcessMessage>* ProcessMessagesOf(int16_t process);
