// The data file's requests to the cache flush.
//
// The flush lies above the data file: it writes the data file's changes back
// (dirty_caches.h).  The data file asks for it when cache memory runs short
// while it stores an address, after it wrote an address page straight to the
// file, and when it grew its segment table.  The flush installs the table
// whole (CacheFlushInstall, from EngineStart); absent, a request fails as
// "not available" (engine_inner.h): no memory is released and no flush runs,
// so the changes stay in memory and a store short of memory writes to the
// file at once.
#pragma once

#include <cstdint>

struct DataFileFlushHooks {
  // Releases cached memory until wanted bytes are free (flushing dirty data
  // when clean memory is not enough); the bytes released.  May yield.
  int32_t (*release_memory)(int32_t wanted) = nullptr;
  // Asks for a flush and waits until it ran (CacheFlushNow).  May yield.
  void (*flush_now)() = nullptr;
  // Makes a flush due at once.
  void (*make_due)() = nullptr;
};
void SetDataFileFlushHooks(const DataFileFlushHooks& hooks);

// The requests; each does nothing (and releases 0 bytes) when absent.
int32_t DataFileReleaseMemory(int32_t wanted);
void DataFileFlushNow();
void DataFileMakeFlushDue();
