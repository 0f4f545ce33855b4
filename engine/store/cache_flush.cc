// First version: no flush yet; memory is never released and nothing is written.
#include "engine/store/cache_flush.h"

void CacheFlushNow(bool) {}
int32_t CacheFlushAll(int32_t, int32_t) { return 0; }
void CacheFlushMakeDue() {}
void CacheFlushYield() {}
bool CacheFlushRunning() { return false; }
