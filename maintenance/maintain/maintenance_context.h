// The maintenance operations' context, one for the application, and the start
// of the maintenance after a database has opened.
#pragma once

#include <cstdint>

#include "maintenance/compact/compaction_params.h"
#include "platform/tbx_files.h"

struct MaintenanceContext {
  uint8_t compiled = 0;  // the structure holds 'VART' 0 (a compiled structure)
  uint8_t cleared = 0;
  int32_t damagesResult = 0;  // the damages dialog: 0 quit, 1 repaired, 2 other operations
  int32_t structureLevel = 0;
  int32_t structureChoice = 0;  // 0 nothing, 1 the registered entries, 2 everything
  int32_t recordLevel = 0;
  int32_t recordChoice = 0;
  int32_t indexLevel = 0;
  int32_t indexChoice = 0;
  // Set for a structure the opening refused for damage: no database is
  // open, and the structure repair works on this file alone.
  uint8_t structureAlone = 0;
  TbxFileSpec structureFile;
};

extern MaintenanceContext gMaintenanceContext;

// What the last unattended operation did, for the program's outcome line.
struct UnattendedOutcome {
  bool ran = false;    // an unattended operation was asked for
  int16_t result = 0;  // 0 success, else its code
  CompactDataCounts counts;
};
// The code of an unattended operation that did not run because damage is
// recorded (the damages question is refused when unattended).
constexpr int16_t kDamagesRecordedRefusal = 3;
extern UnattendedOutcome gUnattendedOutcome;

// After the database opened: fills the context (compiled from 'VART' 0, the
// damage levels from the registers).  Recorded damage goes to the damages
// question first; refused, the maintenance ends.  Unattended, a "-compdata"
// command line runs CompactFromCommandLine; either way false (the
// maintenance loop then ends and the application quits).  Otherwise true when
// the maintenance dialog is open (through the window hooks,
// maintenance_window_hooks.h; without them false).
bool MaintenanceStart();
