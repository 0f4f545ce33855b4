// The processes' time accounting: which category of time is being charged
// now, and how much each category has been charged since the start.
//
// One category is charged at a time.  The host service entry stops charging
// time spent outside the host (a plug-in's code) while it serves the
// plug-in's call, and the plug-in calls charge that category while a
// plug-in runs.  Times are milliseconds of the platform's clock.  Not
// thread-safe (the program's thread).
#pragma once

#include <cstdint>

enum : int16_t {
  kTimeNotCharged = 0,
  kTimeInHost = 1,
  kTimeOutsideHost = 2,  // a plug-in's code
  kTimeCategoryCount = 3,
};

// The category being charged; kTimeNotCharged when none.
int16_t TimeAccountingCategory();
// Stops charging: the time since the charge started is added to its
// category.  Nothing when none is charged.
void TimeAccountingPause();
// Starts charging category (a category being charged is paused first); a
// number outside 1 .. kTimeCategoryCount - 1 charges nothing.
void TimeAccountingResume(int16_t category);
// The milliseconds charged to category so far (the running charge
// included); 0 for an unknown category.
uint64_t TimeAccountingTotal(int16_t category);
// No charge running and every total 0 (tests).
void ResetTimeAccounting();
