// One flush (CacheFlushRun): the header's flush state, the passes over the
// seven phases, the segment records and the table header block.
//
// The header's flush state brackets every flush: 6 (7 while a transaction
// commit runs) is written first, 0 (8) last.  A flush that failed leaves 6
// (7) in the file, so the next open sees that the data file may be
// inconsistent; it never writes the clean state.
#include <algorithm>
#include <cstdint>

#include "engine/context/engine_inner.h"
#include "engine/cache/cache_flush.h"
#include "engine/cache/cache_flush_int.h"
#include "engine/datafile/data_file.h"
#include "engine/context/engine_errors.h"
#include "engine/context/engine_process.h"
#include "engine/context/engine_services.h"
#include "platform/tbx_time.h"

namespace {

using namespace cache_flush_internal;

using Phase = int16_t (*)(VCacheManager*);
constexpr Phase kPhases[7] = {
    EraseFreedRecordBlocks,
    WriteDirtyRecords,
    WriteDirtyIndexPages,
    WriteDirtyAddressTables,
    WriteDirtyIndexAddressTables,
    WriteDirtyIndexDescriptors,
    WriteDirtyBitmaps,
};

bool CommitRunning() {
  if (const CacheFlushCommitProc commit = GetCacheFlushCommitProc()) return commit();
  // Without the transactions' own answer the running process's flag is all
  // that is known.
  EngineInnerAbsent("the flush's question for a running commit");
  return CurrentEngineProcess()->committing != 0;
}

// One pass: the phases in order.  0 or the first write error (the later
// phases of the pass are not run then).
int16_t RunPass(VCacheManager* manager) {
  gDataFile.dataModified = 0;
  gCacheFlush.flushing = true;
  manager->ResetSkipped();
  for (int16_t p = 0; p < 7; ++p) {
    manager->phase = int16_t(p + 1);
    const int16_t err = kPhases[p](manager);
    if (err != 0) return err;
  }
  return manager->buffer->FlushPending();
}

// Passes until one ends with no new change and nothing skipped.  A pass that
// only skipped locked items while no other process runs to release them would
// repeat for ever: the flush then ends as incomplete (-117), the file keeps
// its open flush state and the items stay marked for the next flush.
int16_t RunPasses(VCacheManager* manager) {
  for (;;) {
    const int64_t writtenBefore = gCacheFlush.bytesWritten;
    const int16_t err = RunPass(manager);
    if (err != 0) return err;
    const bool wroteNothing = gCacheFlush.bytesWritten == writtenBefore;
    if (wroteNothing) gCacheFlush.allWritten = true;
    const bool skipped = manager->skipped() > 0;
    if (skipped && !gDataFile.dataModified) {
      if (wroteNothing && EngineRunningProcessCount() <= 1) return kEngineErrLocked;
      EngineYield();
    }
    if (manager->delay < 60) manager->delay *= 2;
    if (!skipped && !gDataFile.dataModified) return 0;
  }
}

}  // namespace

int16_t CacheFlushPulse(VCacheManager* manager) {
  const uint32_t now = TbxTickCount();
  const int32_t slice = std::min<int32_t>(EngineRunningProcessCount(), 26) + 4;
  if (int32_t(now - manager->lastYieldTick) <= slice && int32_t(now - manager->startTick) < 600) {
    return 0;
  }
  const int16_t err = manager->buffer != nullptr ? manager->buffer->FlushPending() : 0;
  if (err != 0) return err;
  EngineYieldIfDue();
  manager->lastYieldTick = TbxTickCount();
  const CacheFlushProgressHooks& hooks = GetCacheFlushProgressHooks();
  if (hooks.redraw_progress != nullptr &&
      (!gCacheFlush.statistics ||
       int32_t(manager->lastYieldTick - manager->lastStatisticsTick) >= 61)) {
    manager->lastStatisticsTick = manager->lastYieldTick;
    hooks.redraw_progress(manager);
  }
  return 0;
}

int16_t CacheFlushRun(VCacheManager* manager) {
  if (manager == nullptr || !gDataFile.dataModified || gDataFile.segments.empty()) return 0;
  if (gCacheFlush.flushing) return 0;
  const VCacheManager* registered = CurrentCacheManager();
  if (registered != nullptr && registered != manager) return 0;
  const bool registeredHere = registered == nullptr;
  if (registeredHere) CacheManagerRegister(manager);

  // 1. What is current, the start, a buffer.
  const int16_t savedSegment = gDataFile.currentSegment;
  const int16_t savedRef = gDataFile.currentRef;
  manager->startTick = TbxTickCount();
  manager->lastYieldTick = manager->startTick;
  delete manager->buffer;
  manager->buffer = new VCacheWriteBuffer(manager);
  gCacheFlush.bytesWritten = 0;

  // 2.-4. The open state, the passes, the segment records and head.
  int16_t err = DataFileWriteState(CommitRunning() ? 7 : 6, -1);
  if (err == 0) err = RunPasses(manager);
  if (err == 0) err = WriteSegmentRecordsAndHead();

  // 5. The rest of the buffer, then the clean state only after a flush in
  // which everything was written; a file found not closed cleanly keeps its
  // mark until a check or repair clears it.
  const int16_t pendingErr = manager->buffer->FlushPending();
  if (err == 0) err = pendingErr;
  delete manager->buffer;
  manager->buffer = nullptr;
  gCacheFlush.flushing = false;
  if (err == 0) {
    err = DataFileWriteState(CommitRunning() ? 8 : gDataFile.uncleanMark, -1);
  }
  if (err != 0) {
    // What was not written is still marked; the next flush tries again.
    gDataFile.dataModified = 1;
    EngineSetError(err);
  }
  gDataFile.currentSegment = savedSegment;
  gDataFile.currentRef = savedRef;
  manager->phase = 0;
  ++gCacheFlush.flushCount;
  gCacheFlush.lastResult = err;
  if (registeredHere) CacheManagerUnregister(manager);
  return err;
}
