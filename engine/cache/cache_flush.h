// The cache flush: writes every change the engine keeps in memory to the data
// file, in file-address order, between the header's flush states 6 (or 7) and
// 0 (or 8); and releases cached memory when the cache zone runs short.
#pragma once

#include <cstdint>

class VCacheManager;

// With inCurrentProcess, flushes at once in the calling process unless a flush
// runs; else makes a flush due, wakes the flush process and yields until it
// has flushed (or has ended two rounds without starting one).  Without a
// flush process, or called from it, flushes in the calling process.  Nothing
// when no data is modified.  The result: CacheFlushLastResult.  May yield.
void CacheFlushNow(bool inCurrentProcess);
// Releases cached memory until wanted bytes are free (flushing dirty data when
// clean memory is not enough); the bytes released.  Not re-entrant.
int32_t CacheFlushAll(int32_t ignored, int32_t wanted);
// Makes the flush what the layers beneath it ask for: CacheFlushAll the
// routine the cache zone calls when it runs short, and the data file's
// requests (DataFileFlushHooks: memory, a flush now, a flush due).  Start-up,
// once.
void CacheFlushInstall();
// Makes a flush due at once: the last-flush time moves back by the flush
// interval x 3600 + 5000 ticks.
void CacheFlushMakeDue();
// Called first by every record save, delete and new number: waits while a
// flush asks processes to.
void CacheFlushYield();
// True while a flush runs (a cache manager is registered).
bool CacheFlushRunning();

// Flushes once in the calling process with manager (registered by the
// caller, or by this call when none is): only when data is modified and no
// other flush runs.  Writes flush state 6 (7 during a commit) first and 0 (8)
// last; a failed flush leaves 6 (7) in the header, raises the data-modified
// flag again and returns its first error (also in LastEngineError and
// gCacheFlush.lastResult).  May yield.
int16_t CacheFlushRun(VCacheManager* manager);
// The result of the last flush: 0 or its first error.
int16_t CacheFlushLastResult();

// One round of the flush process's loop: flushes when more than
// max(interval, 3600) ticks have passed since the last flush, starts the
// indexing process when due, sleeps 600 ticks; at the quit flushes once more.
// False when the quit is final and the loop ends (the flush process's number
// is then cleared).  May yield.
bool CacheFlushProcessStep();
// The flush process's body: CacheFlushProcessStep until it answers false.
void CacheFlushProcess();
// The flush process's number (0 none), as the process layer starts it.
void CacheFlushSetProcessNumber(int16_t process);
int16_t CacheFlushProcessNumber();
// Keeps the flush process from running (an operation that writes the data
// file itself, such as a compaction) and lets it run again; nothing without a
// flush process.  Each pause is ended by its own resume.
void CacheFlushPauseProcess(bool pause);
// True between an operation's pause and its resume: the engine's data file is
// then the operation's own, which it completes or deletes itself.
bool CacheFlushPaused();
// The database's flush interval in ticks (the process takes at least 3600).
void CacheFlushSetInterval(int32_t ticks);
// At the end of an engine call: when a flush ran since the call began (the
// flush count differs from the one saved at its start) and the zone's free
// bytes fall short of the flush amount by more than a tenth of it, asks
// CacheFlushAll for the shortfall.
void EngineCallEndCheck(int32_t savedFlushCount);
// The count EngineCallEndCheck compares.
int32_t CacheFlushCount();

// What the layers above the cache supply to the flush: one table or routine
// per owner, each installed whole where its owner starts.  Each routine is
// optional; absent, the flush acts as a program without that layer.

// The flush process's progress indicator ('WFSH'): open, redraw, close.
// Installed by maintenance/app (InstallEngineWorkServices).  Absent: none.
struct CacheFlushProgressHooks {
  void (*open_progress)(VCacheManager* manager) = nullptr;
  void (*redraw_progress)(VCacheManager* manager) = nullptr;
  void (*close_progress)(VCacheManager* manager) = nullptr;
};
void SetCacheFlushProgressHooks(const CacheFlushProgressHooks& hooks);
const CacheFlushProgressHooks& GetCacheFlushProgressHooks();

// The application's quit and the flush process's pause.  Installed by
// shell/app (InstallEngineProcessServices).
struct CacheFlushQuitHooks {
  // The application is quitting; the quit is final.  Absent: no quit.
  bool (*quitting)() = nullptr;
  bool (*quit_final)() = nullptr;
  // Pauses (true) or resumes (false) the flush process.  Absent: nothing.
  void (*pause_flush_process)(bool pause) = nullptr;
};
void SetCacheFlushQuitHooks(const CacheFlushQuitHooks& hooks);
const CacheFlushQuitHooks& GetCacheFlushQuitHooks();

// True while a transaction commit runs in any process (flush states 7/8).
// Installed by the transaction layer (InstallTransactionLayer).  Absent: the
// running process's own commit mark, all that is known then, and a line in
// the debug log (engine_inner.h).
using CacheFlushCommitProc = bool (*)();
void SetCacheFlushCommitProc(CacheFlushCommitProc proc);
CacheFlushCommitProc GetCacheFlushCommitProc();

// CacheFlushAll step 8: every process's selections spill changed pages and
// large arrays to their selection files; bytes released so far in, bytes
// released then out.  Installed by the selection layer
// (InstallSelectionLayer).  Absent: nothing is spilled, and the debug log
// says so (engine_inner.h).
using CacheFlushSpillProc = int32_t (*)(int32_t wanted, int32_t released);
void SetCacheFlushSpillProc(CacheFlushSpillProc proc);
CacheFlushSpillProc GetCacheFlushSpillProc();
