// VCacheManager: the object of one cache flush, and the flush's globals.
//
// At most one manager is registered at a time; the registration is how the
// rest of the engine sees that a flush runs (CacheFlushRunning) and how long
// processes entering the engine wait meanwhile (CacheFlushYield).
#pragma once

#include <cstdint>

#include "engine/cache/cache_write_buffer.h"
#include "kernel/values/object.h"
#include "platform/tbx_types.h"

// The flush's globals (the data-modified flag itself is gDataFile.dataModified).
struct CacheFlushGlobals {
  bool flushing = false;        // a pass is writing
  int32_t flushCount = 0;       // raised by every flush and every CacheFlushAll
  uint32_t lastFlushTick = 0;   // platform ticks of the last flush
  bool allWritten = false;      // a pass wrote nothing, or the process ended a round
  int64_t bytesWritten = 0;     // by the running flush
  int32_t releasedByFlush = 0;  // block bytes the flush made releasable
  int16_t flushProcess = 0;     // number of the flush process, 0 none
  int32_t intervalSetting = 0;  // the database's flush interval (ticks)
  int16_t lastResult = 0;       // result of the last flush: 0 or the first error
  int32_t processRounds = 0;    // rounds the flush process has ended
  int16_t operationPauses = 0;  // operations writing a data file of their own
  bool showProgress = true;     // 'WFSH'
  bool statistics = false;      // byte counts in the progress window
};
extern CacheFlushGlobals gCacheFlush;

class VCacheManager;
// Between items of a phase: when more than min(running processes, 26) + 4
// ticks have passed since the last yield, or the flush has run for 600
// ticks, writes the pending buffer and yields if due, then redraws the
// progress window (with statistics at most every 61 ticks).  0 or the
// pending write's error.  May yield.
int16_t CacheFlushPulse(VCacheManager* manager);

class VCacheManager : public VObject {
 public:
  VCacheManager();
  // Unregisters the manager when it is the registered one; frees the buffer.
  ~VCacheManager() override;
  VCacheManager(const VCacheManager&) = delete;
  VCacheManager& operator=(const VCacheManager&) = delete;

  // CacheFlushPulse of this manager.
  int16_t Pulse() { return CacheFlushPulse(this); }
  // A locked or busy item was left for a later pass.
  void NoteSkipped() { ++skipped_; }

  uint32_t startTick = 0;
  uint32_t lastYieldTick = 0;
  int32_t delay = 1;    // ticks other processes wait per engine entry
  int16_t phase = 0;    // 0 idle, 1-7
  int16_t process = 0;  // the process the flush runs in
  TbxHandle progressPicture;
  VCacheWriteBuffer* buffer = nullptr;  // owned while the flush runs
  uint32_t lastStatisticsTick = 0;      // last redraw with statistics

  int32_t skipped() const { return skipped_; }
  void ResetSkipped() { skipped_ = 0; }

 private:
  int32_t skipped_ = 0;
};

// Registers the manager; false when another one is registered.
bool CacheManagerRegister(VCacheManager* manager);
void CacheManagerUnregister(VCacheManager* manager);
// The registered manager or null.
VCacheManager* CurrentCacheManager();

// Puts the flush's globals, hooks and registration back to their start state
// (tests).
void ResetCacheFlushForTests();
