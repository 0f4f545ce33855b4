// The memory-shortage routine and the emergency reserve.
//
// The platform calls the routine (installed as its grow-zone routine) when an
// allocation cannot be served; it returns the bytes it freed.  It empties the
// picture and icon caches and purges pseudo resources, and as a last resort spends
// a 64000-byte emergency reserve and tells the user, once, that memory is low.
// Allocations made through the NoPurge wrappers never spend the reserve.
//
// The caches and the alert belong to the shell, which installs MemoryShortageHooks
// whole at start-up; the pseudo resource manager installs its purge routine
// (SetPseudoPurgeProc) when it starts.  An absent routine frees nothing.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

constexpr int32_t kEmergencyReserveBytes = 64000;
constexpr int32_t kReserveProbeBytes = 128000;
constexpr uint32_t kReserveRecreateTicks = 600;

struct MemoryShortageHooks {
  // Bytes released from the application picture cache, asked for `wanted`.
  int32_t (*release_picture_cache)(int32_t wanted) = nullptr;
  // Bytes released by emptying the application icon cache.
  int32_t (*release_icon_cache)() = nullptr;
  // Tells the user memory is low (the alert of dialog 900: front process 0, the
  // arrow cursor, modal until its first item) and returns when dismissed.
  void (*show_low_memory_alert)() = nullptr;
};
void SetMemoryShortageHooks(const MemoryShortageHooks& hooks);
const MemoryShortageHooks& GetMemoryShortageHooks();

// Bytes purged by the pseudo resource manager, asked for `wanted`.
using PseudoPurgeProc = int32_t (*)(int32_t wanted);
void SetPseudoPurgeProc(PseudoPurgeProc proc);

// The least the routine tries to free; 65536 from start-up on.
extern int32_t MemoryShortageMinimum;
// Set when the reserve was spent; cleared when it is re-created.
extern uint8_t LowMemoryFlag;
// Above 0 while a plug-in call runs; the reserve is not spent then.
extern int16_t PluginCallNesting;

// Installs the routine as the platform's grow-zone routine, sets the minimum and
// allocates the reserve.  Returns the platform code of the reserve's allocation.
OSErr MemoryShortageInstall();
// Frees the reserve and removes the routine (shut-down).
void MemoryShortageRemove();

// The grow-zone routine: bytes wanted -> bytes freed.
int32_t MemoryShortageHandler(int32_t bytesWanted);

// Called by the process shell between events: when no reserve exists, no shortage
// is being handled and more than 600 ticks have passed since the last one, makes
// sure 128000 bytes can be had, then re-creates the 64000-byte reserve and clears
// LowMemoryFlag.  True when the reserve exists afterwards.
bool EmergencyReserveMaintain();
// True while the reserve is held.
bool EmergencyReserveExists();
