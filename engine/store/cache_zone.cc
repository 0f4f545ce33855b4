// Without a zone every cache handle is a platform handle: this first version
// forwards every call to the platform's handle calls.
#include "engine/store/cache_zone.h"

#include "engine/store/engine_errors.h"
#include "platform/tbx_memory.h"

namespace {
CacheZoneFlushProc gFlushProc = nullptr;

int16_t Done() { return EngineSetError(TbxMemoryError()); }
}  // namespace

bool CacheZoneInit(int32_t) { return false; }
int32_t CacheZoneCreate(int32_t, int32_t) { return 0; }
void CacheZoneDispose() {}
bool CacheZoneExists() { return false; }
int32_t CacheZoneFreeBytes() { return 0; }
int32_t CacheZoneSize() { return 0; }
int32_t CacheFlushAmount() { return 512 * 1024; }
void CacheZoneCompact() {}
void SetCacheZoneFlushProc(CacheZoneFlushProc proc) { gFlushProc = proc; }

TbxHandle CacheHandleNew(int32_t size, int16_t) {
  TbxHandle h = TbxHandleNew(size < 0 ? 0 : size);
  Done();
  return h;
}
TbxHandle CacheHandleNewDefault(int32_t size, int16_t tag) { return CacheHandleNew(size, tag); }
TbxHandle CacheHandleNewWithFlags(int32_t size, bool, int16_t tag) {
  return CacheHandleNew(size, tag);
}
void CacheHandleDispose(TbxHandle h) {
  TbxHandleDispose(h);
  Done();
}
void DisposeHandleAndClear(TbxHandle* h) {
  if (!h || !h->id) return;
  CacheHandleDispose(*h);
  *h = TbxHandle{};
}
int16_t CacheHandleSetSize(TbxHandle h, int32_t size) {
  TbxHandleSetSize(h, size);
  return Done();
}
int32_t CacheHandleSize(TbxHandle h) { return TbxHandleGetSize(h); }
int32_t CacheHandleBlockBytes(TbxHandle h) { return TbxHandleGetSize(h); }
void* CacheHandleLock(TbxHandle h) {
  TbxHandleLock(h);
  Done();
  return TbxHandleDeref(h);
}
void CacheHandleUnlock(TbxHandle h) { TbxHandleUnlock(h); }
bool CacheHandleIsLocked(TbxHandle h) { return (TbxHandleGetState(h) & kTbxHandleLocked) != 0; }
void* CacheHandleDeref(TbxHandle h) { return TbxHandleDeref(h); }
uint8_t CacheHandleGetState(TbxHandle h) { return TbxHandleGetState(h); }
void CacheHandleSetState(TbxHandle h, uint8_t state) { TbxHandleSetState(h, state); }
int16_t CacheHandleTag(TbxHandle) { return 0; }
bool CacheHandleInZone(TbxHandle) { return false; }
void CacheHandleMoveInto(TbxHandle oldHandle, TbxHandle) { CacheHandleDispose(oldHandle); }
