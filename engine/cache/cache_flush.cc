// The flush's entry points for the rest of the engine: asking for a flush,
// making one due, slowing processes down while one runs, and the check at the
// end of an engine call.
#include "engine/cache/cache_flush.h"

#include <algorithm>

#include "engine/cache/cache_manager.h"
#include "engine/zone/cache_zone.h"
#include "engine/datafile/data_file.h"
#include "engine/context/engine_services.h"
#include "engine/cache/flush_index_hooks.h"
#include "platform/tbx_time.h"

namespace {
CacheFlushProgressHooks gProgressHooks;
CacheFlushQuitHooks gQuitHooks;
CacheFlushCommitProc gCommitProc = nullptr;
CacheFlushSpillProc gSpillProc = nullptr;
FlushIndexHooks gIndexHooks;

// Yields until done() holds.  Without a flush process nothing would ever
// change while yielding does nothing, so the caller checks that first.
template <typename Done>
void YieldUntil(Done done) {
  while (!done()) EngineYield();
}
}  // namespace

void SetCacheFlushProgressHooks(const CacheFlushProgressHooks& hooks) { gProgressHooks = hooks; }
const CacheFlushProgressHooks& GetCacheFlushProgressHooks() { return gProgressHooks; }
void SetCacheFlushQuitHooks(const CacheFlushQuitHooks& hooks) { gQuitHooks = hooks; }
const CacheFlushQuitHooks& GetCacheFlushQuitHooks() { return gQuitHooks; }
void SetCacheFlushCommitProc(CacheFlushCommitProc proc) { gCommitProc = proc; }
CacheFlushCommitProc GetCacheFlushCommitProc() { return gCommitProc; }
void SetCacheFlushSpillProc(CacheFlushSpillProc proc) { gSpillProc = proc; }
CacheFlushSpillProc GetCacheFlushSpillProc() { return gSpillProc; }
void SetFlushIndexHooks(const FlushIndexHooks& hooks) { gIndexHooks = hooks; }
const FlushIndexHooks& GetFlushIndexHooks() { return gIndexHooks; }
void ResetFlushIndexHooksForTests() { gIndexHooks = FlushIndexHooks(); }

bool CacheFlushRunning() { return CurrentCacheManager() != nullptr; }
int16_t CacheFlushLastResult() { return gCacheFlush.lastResult; }
void CacheFlushSetProcessNumber(int16_t process) { gCacheFlush.flushProcess = process; }
int16_t CacheFlushProcessNumber() { return gCacheFlush.flushProcess; }

void CacheFlushPauseProcess(bool pause) {
  if (pause) ++gCacheFlush.operationPauses;
  else if (gCacheFlush.operationPauses > 0) --gCacheFlush.operationPauses;
  const CacheFlushQuitHooks& hooks = GetCacheFlushQuitHooks();
  if (hooks.pause_flush_process != nullptr) hooks.pause_flush_process(pause);
}
bool CacheFlushPaused() { return gCacheFlush.operationPauses > 0; }
void CacheFlushSetInterval(int32_t ticks) { gCacheFlush.intervalSetting = ticks; }
int32_t CacheFlushCount() { return gCacheFlush.flushCount; }

void CacheFlushMakeDue() {
  const int64_t back = int64_t(std::max<int32_t>(gCacheFlush.intervalSetting, 0)) * 3600 + 5000;
  gCacheFlush.lastFlushTick = uint32_t(int64_t(gCacheFlush.lastFlushTick) - back);
}

void CacheFlushNow(bool inCurrentProcess) {
  if (!gDataFile.dataModified) return;
  // The flush process asking itself, or a program without one, flushes here:
  // waiting for a process that is not there would never end.
  if (inCurrentProcess || gCacheFlush.flushProcess == 0 || EngineInFlushProcess()) {
    if (CacheFlushRunning()) return;
    VCacheManager manager;
    CacheFlushRun(&manager);
    return;
  }
  CacheFlushMakeDue();
  EngineSetWaitTime(gCacheFlush.flushProcess, 0);
  // A process that ended two rounds without starting a flush (paused, or a
  // data file it may not write) will not start one for us.
  const int32_t rounds = gCacheFlush.processRounds;
  YieldUntil([rounds] {
    return CacheFlushRunning() || !gDataFile.dataModified ||
           gCacheFlush.processRounds - rounds >= 2;
  });
  YieldUntil([] { return !CacheFlushRunning(); });
}

void CacheFlushYield() {
  VCacheManager* manager = CurrentCacheManager();
  if (manager == nullptr || manager->delay == 0) return;
  const int16_t self = EngineCurrentProcess();
  if (self == manager->process || EngineInFlushProcess()) return;
  EngineSetWaitTime(self, manager->delay);
  EngineYield();
}

void EngineCallEndCheck(int32_t savedFlushCount) {
  if (savedFlushCount == gCacheFlush.flushCount || !CacheZoneExists()) return;
  const int32_t amount = CacheFlushAmount();
  const int32_t shortfall = amount - CacheZoneFreeBytes();
  if (shortfall > amount / 10) CacheFlushAll(0, shortfall);
}
