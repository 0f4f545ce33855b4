// The cache flush: writes every change the engine keeps in memory to the data
// file, in file-address order, between the header's flush states 6 (or 7) and
// 0 (or 8); and releases cached memory when the cache zone runs short.
#pragma once

#include <cstdint>

// With inCurrentProcess, flushes at once in the calling process unless a flush
// runs; else asks the flush process and yields until it has flushed.  Nothing
// when no data is modified.
void CacheFlushNow(bool inCurrentProcess);
// Releases cached memory until wanted bytes are free (flushing dirty data when
// clean memory is not enough); the bytes released.  Not re-entrant.
int32_t CacheFlushAll(int32_t ignored, int32_t wanted);
// Makes a flush due at once: the last-flush time moves back by the flush
// interval x 3600 + 5000 ticks.
void CacheFlushMakeDue();
// Called first by every record save, delete and new number: waits while a
// flush asks processes to.
void CacheFlushYield();
// True while a flush runs (a cache manager is registered).
bool CacheFlushRunning();
