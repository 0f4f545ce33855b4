#include "resources/runtime/memory_shortage.h"

#include <algorithm>

#include "kernel/files/framework_mark.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_time.h"
#include "resources/runtime/handle_wrappers.h"

int32_t MemoryShortageMinimum = 0x10000;
uint8_t LowMemoryFlag = 0;
int16_t PluginCallNesting = 0;

namespace {

MemoryShortageHooks gHooks;
PseudoPurgeProc gPseudoPurge = nullptr;
TbxHandle gEmergencyReserve;
// Set while the routine runs, so that a shortage met inside it frees nothing.
bool gShortageGuard = false;
uint32_t gLastShortageTicks = 0;

int32_t CallOr0(int32_t (*routine)(int32_t), int32_t wanted) {
  return routine ? std::max(0, routine(wanted)) : 0;
}

// Spends the reserve and tells the user; returns the bytes freed.
int32_t SpendEmergencyReserve() {
  int32_t size = TbxHandleGetSize(gEmergencyReserve);
  TbxHandleDispose(gEmergencyReserve);
  gEmergencyReserve = TbxHandle{};
  if (gHooks.show_low_memory_alert) gHooks.show_low_memory_alert();
  LowMemoryFlag = 1;
  return std::max(0, size);
}

}  // namespace

void SetMemoryShortageHooks(const MemoryShortageHooks& hooks) { gHooks = hooks; }

const MemoryShortageHooks& GetMemoryShortageHooks() { return gHooks; }

void SetPseudoPurgeProc(PseudoPurgeProc proc) { gPseudoPurge = proc; }

OSErr MemoryShortageInstall() {
  MemoryShortageMinimum = 0x10000;
  TbxGrowZoneSet(MemoryShortageHandler);
  if (!gEmergencyReserve) gEmergencyReserve = HandleNew(kEmergencyReserveBytes);
  return LastOSError;
}

void MemoryShortageRemove() {
  TbxGrowZoneSet(nullptr);
  if (gEmergencyReserve) TbxHandleDispose(gEmergencyReserve);
  gEmergencyReserve = TbxHandle{};
}

int32_t MemoryShortageHandler(int32_t bytesWanted) {
  if (!FrameworkIsStarted()) return 0;
  gLastShortageTicks = TbxTickCount();
  int32_t target = std::max(bytesWanted, MemoryShortageMinimum);
  if (gShortageGuard || target <= 0) return 0;
  gShortageGuard = true;
  const uint8_t reserveAllowed = ReserveReleaseAllowed;

  // Each further step runs only while the steps before it fell short.
  int32_t freed = CallOr0(gHooks.release_picture_cache, target);
  if (freed < target && gHooks.release_icon_cache)
    freed += std::max(0, gHooks.release_icon_cache());
  if (freed < target) freed += CallOr0(gPseudoPurge, target - freed + 2500);

  if (freed < target && reserveAllowed == 1 && PluginCallNesting <= 0 && freed < bytesWanted &&
      gEmergencyReserve) {
    freed += SpendEmergencyReserve();
  }
  TbxMemoryCompact(1000000000);
  gShortageGuard = false;
  return freed;
}

bool EmergencyReserveMaintain() {
  if (gEmergencyReserve) return true;
  if (gShortageGuard) return false;
  if (TbxTickCount() - gLastShortageTicks <= kReserveRecreateTicks) return false;
  TbxHandle probe = TbxHandleNew(kReserveProbeBytes);
  if (!probe) return false;
  TbxHandleDispose(probe);
  gEmergencyReserve = TbxHandleNew(kEmergencyReserveBytes);
  if (!gEmergencyReserve) return false;
  LowMemoryFlag = 0;
  return true;
}

bool EmergencyReserveExists() { return bool(gEmergencyReserve); }
