#include "engine/cache/cache_manager.h"

#include "engine/cache/cache_flush.h"
#include "engine/context/engine_services.h"
#include "engine/cache/flush_index_hooks.h"
#include "engine/datafile/data_file_flush.h"
#include "platform/tbx_time.h"

CacheFlushGlobals gCacheFlush;

namespace {
VCacheManager* gRegistered = nullptr;
}  // namespace

VCacheManager::VCacheManager() {
  startTick = TbxTickCount();
  lastYieldTick = startTick;
  process = EngineCurrentProcess();
}

VCacheManager::~VCacheManager() {
  if (gRegistered == this) gRegistered = nullptr;
  delete buffer;
}

bool CacheManagerRegister(VCacheManager* manager) {
  if (gRegistered != nullptr && gRegistered != manager) return false;
  gRegistered = manager;
  return true;
}

void CacheManagerUnregister(VCacheManager* manager) {
  if (gRegistered == manager) gRegistered = nullptr;
}

VCacheManager* CurrentCacheManager() { return gRegistered; }

void ResetCacheFlushForTests() {
  gRegistered = nullptr;
  gCacheFlush = CacheFlushGlobals();
  SetCacheFlushProgressHooks(CacheFlushProgressHooks());
  SetCacheFlushQuitHooks(CacheFlushQuitHooks());
  SetCacheFlushCommitProc(nullptr);
  SetCacheFlushSpillProc(nullptr);
  SetCacheWriteSinkForTests(nullptr);
  SetCacheWriteBufferCapacityForTests(0);
  ResetFlushIndexHooksForTests();
  SetDataFileFlushHooks(DataFileFlushHooks());
}
