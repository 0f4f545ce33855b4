// What a process keeps of its windows for the window commands: the window
// they address when none is given, the stack of the windows it opened, its
// output position and the size and title its next window takes.  The record
// lives in the process's language record (language_task.h) and goes with it.
#pragma once

#include <cstdint>
#include <vector>

// One window the process opened, its close-box method and the window
// table's state byte at the time the next one was pushed.
struct ProcessWindowEntry {
  uint32_t window = 0;
  int32_t value = 0;
  int16_t shortValue = 0;
  uint8_t flag = 0;
  unsigned char closeMethod[32] = {};  // length-prefixed, at most 31
  uint8_t state = 0;
  // The process's record level (saved record contexts) when it opened the
  // window, to which command 154 pops back.
  int32_t recordLevel = 0;
};

struct ProcessWindowState {
  uint32_t currentWindow = 0;  // 0 none
  bool stackMade = false;      // the stack exists from the first window on
  std::vector<ProcessWindowEntry> stack;
  int16_t currentEntryValue = 0;  // saved into the top entry before a push
  int16_t outputH = 0, outputV = 0;
  int16_t nextWidth = -1, nextHeight = -1;  // -1 unset
  unsigned char nextTitle[256] = {};        // empty unset
};
