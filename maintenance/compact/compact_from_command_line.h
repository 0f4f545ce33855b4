// The command line's compaction ("-compdata STRUCTURE DATA NEWDATA [SEGMENT...]").
#pragma once

#include <cstdint>

#include "maintenance/compact/compaction_params.h"

struct MaintenanceContext;

// Compacts the open data file into the command line's new data path, without
// asking anything, with CompactProgressCallback.  After a success, segments
// are added to the new data file until it has one for every segment path the
// command line gave.  0 or the code; *counts, when given, what the copy did.
int16_t CompactFromCommandLine(const MaintenanceContext& context,
                               CompactDataCounts* counts = nullptr);
