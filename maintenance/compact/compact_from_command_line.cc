#include "maintenance/compact/compact_from_command_line.h"

#include "engine/datafile/allocation.h"
#include "engine/datafile/data_file.h"
#include "maintenance/compact/compact_database.h"
#include "maintenance/maintain/maintenance_context.h"
#include "maintenance/start/command_line.h"

int16_t CompactFromCommandLine(const MaintenanceContext& context, CompactDataCounts* counts) {
  CompactionParams params;
  params.compiled = context.compiled;
  params.compactStructure = 0;
  params.compactData = 1;
  params.dropCompiledCode = 0;
  params.fromCommandLine = 1;
  params.fromCommandLineToo = 1;
  const int16_t err = CompactDatabase(params, CompactProgressCallback, 0);
  if (counts) *counts = params.dataCounts;
  if (err != 0 || !gCommandLine.haveParams) return err;
  // One call for each i from the current segment count - 1 up to the number
  // of paths - 1, so that the new file gets a segment for every path given
  // (each call adds one when its volume has room).
  const int32_t paths = gCommandLine.params.segmentCount;
  for (int32_t i = int32_t(gDataFile.segments.size()) - 1; i <= paths - 1; ++i) {
    if (CheckSegmentSizeLimit() != 0) break;
  }
  return 0;
}
