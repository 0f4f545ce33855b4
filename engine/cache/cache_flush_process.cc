// The cache-flush process: wakes every 600 ticks and flushes when more than
// the larger of the database's flush interval and 3600 ticks has passed since
// the last flush, so it flushes at most once in 3600 ticks unless a flush is
// asked for (CacheFlushNow, CacheFlushMakeDue).
#include <algorithm>

#include "engine/context/engine_inner.h"
#include "engine/cache/cache_flush.h"
#include "engine/cache/cache_manager.h"
#include "engine/cache/flush_index_hooks.h"
#include "engine/datafile/data_file.h"
#include "engine/context/engine_services.h"
#include "platform/tbx_time.h"

namespace {

constexpr int32_t kMinimumInterval = 3600;
constexpr int32_t kSleepTicks = 600;

bool DataFileWritable() {
  return !gDataFile.segments.empty() && gDataFile.segments[0].open &&
         !gDataFile.segments[0].readOnly;
}

// A flush with a registered manager and the progress window around it.
void FlushWithWindow() {
  if (!gDataFile.dataModified || CacheFlushRunning() || !DataFileWritable()) return;
  VCacheManager manager;
  if (!CacheManagerRegister(&manager)) return;
  const CacheFlushProgressHooks& hooks = GetCacheFlushProgressHooks();
  const bool window = gCacheFlush.showProgress;
  if (window && hooks.open_progress != nullptr) hooks.open_progress(&manager);
  CacheFlushRun(&manager);
  if (window && hooks.close_progress != nullptr) hooks.close_progress(&manager);
  CacheManagerUnregister(&manager);
}

}  // namespace

bool CacheFlushProcessStep() {
  const CacheFlushQuitHooks& hooks = GetCacheFlushQuitHooks();
  // 1. Due?  Without a database the process never flushes.
  if (!gDataFile.segments.empty()) {
    const int32_t interval = std::max(gCacheFlush.intervalSetting, kMinimumInterval);
    const uint32_t now = TbxTickCount();
    if (int64_t(uint32_t(now - gCacheFlush.lastFlushTick)) > interval) {
      FlushWithWindow();
      gCacheFlush.allWritten = true;
      gCacheFlush.lastFlushTick = TbxTickCount();
    }
  }
  // 2. The indexing process.
  const bool quitting = hooks.quitting != nullptr && hooks.quitting();
  const FlushIndexHooks& index = GetFlushIndexHooks();
  if (!quitting && index.start_indexing_if_due != nullptr) index.start_indexing_if_due();
  else if (!quitting) EngineInnerAbsent("the flush's start of the indexing process");
  // 3. Sleep.
  const int16_t self =
      gCacheFlush.flushProcess != 0 ? gCacheFlush.flushProcess : EngineCurrentProcess();
  EngineSetWaitTime(self, kSleepTicks);
  EngineYield();
  ++gCacheFlush.processRounds;
  // 4. The quit.
  if (hooks.quitting != nullptr && hooks.quitting()) {
    if (gDataFile.dataModified) FlushWithWindow();
    if (hooks.quit_final != nullptr && hooks.quit_final()) {
      gCacheFlush.flushProcess = 0;
      return false;
    }
  }
  return true;
}

void CacheFlushProcess() {
  while (CacheFlushProcessStep()) {
  }
}
