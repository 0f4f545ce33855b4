// The progress indicator's state of one process (maintenance/progress/thermo.h
// owns and uses it).  It lives here because the process layer keeps one in
// every process's record, so that it ends with its process, and the process
// layer lies beneath the maintenance code that draws the indicator.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

class ACadran;

// Without a process layer one state serves the program.
struct ProgressSlot {
  int16_t levels = 0;         // ThermoStart calls not yet matched by ThermoEnd
  ACadran* object = nullptr;  // owned
  uint8_t windowOpen = 0;
  uint8_t suppressed = 0;             // no progress window while set
  uint8_t allowed = 1;                // a new progress object may be made
  uint8_t abortRequested = 0;         // set here only without a process layer (tests)
  TbxRect windowRect = {0, 0, 0, 0};  // where the window was when last closed
};
