// A scope that holds the scheduler while a modal tracking loop of a control
// runs (a scroll bar, a pop-up menu): the global hold counter is raised by
// one for its duration, so that no other process is scheduled in the
// middle of the tracking.
#pragma once

#include "processes/process_table.h"

class SchedulerHold {
 public:
  SchedulerHold() { ProcessAdjustHoldCount(0, false); }
  ~SchedulerHold() { ProcessAdjustHoldCount(0, true); }
  SchedulerHold(const SchedulerHold&) = delete;
  SchedulerHold& operator=(const SchedulerHold&) = delete;
};
