#include "engine/context/engine_services.h"

#include "platform/tbx_time.h"

namespace {

EngineProcessServices gProcess;
EngineMaintenanceServices gMaintenance;
int32_t gCounter = 0;

bool InArea(const EngineLockArea* area, int32_t bit) {
  return area && area->bits && bit >= 0 && bit < area->bitCount;
}

}  // namespace

void SetEngineProcessServices(const EngineProcessServices& services) { gProcess = services; }
const EngineProcessServices& GetEngineProcessServices() { return gProcess; }
void SetEngineMaintenanceServices(const EngineMaintenanceServices& services) {
  gMaintenance = services;
}
const EngineMaintenanceServices& GetEngineMaintenanceServices() { return gMaintenance; }

void BitLockAcquire(EngineLockArea* area, int32_t bit) {
  if (!InArea(area, bit)) return;
  if (gProcess.bit_lock_acquire) return gProcess.bit_lock_acquire(area, bit);
  area->bits[bit >> 3] |= uint8_t(1u << (bit & 7));
}

void BitLockRelease(EngineLockArea* area, int32_t bit) {
  if (!InArea(area, bit)) return;
  if (gProcess.bit_lock_release) return gProcess.bit_lock_release(area, bit);
  area->bits[bit >> 3] &= uint8_t(~(1u << (bit & 7)));
}

bool BitLockIsSet(const EngineLockArea* area, int32_t bit) {
  return InArea(area, bit) && (area->bits[bit >> 3] & (1u << (bit & 7))) != 0;
}

void EngineYield() {
  if (gProcess.yield) gProcess.yield();
}
void EngineYieldIfDue() {
  if (gProcess.yield_if_due) gProcess.yield_if_due();
}
int16_t EngineCurrentProcess() { return gProcess.current_process ? gProcess.current_process() : 1; }
bool EngineInFlushProcess() { return gProcess.in_flush_process && gProcess.in_flush_process(); }
void EngineAdjustHoldCount(int16_t process, bool release) {
  if (gProcess.adjust_hold_count) gProcess.adjust_hold_count(process, release);
}

void EngineSetWaitTime(int16_t process, int32_t ticks) {
  if (gProcess.set_wait_time) gProcess.set_wait_time(process, ticks);
}
int16_t EngineProcessStateCode(int16_t process) {
  return gProcess.process_state ? gProcess.process_state(process) : 0;
}
void EngineWaitForObjectRelease(TbxHandle object) {
  if (gProcess.wait_for_object_release) gProcess.wait_for_object_release(object.id);
}
bool UserHasAccess(int16_t group) {
  return gProcess.user_has_access ? gProcess.user_has_access(group) : true;
}
int32_t EngineStackSpaceLeft() {
  return gProcess.stack_space_left ? gProcess.stack_space_left() : 1 << 20;
}
int16_t EngineRunningProcessCount() {
  return gProcess.running_process_count ? gProcess.running_process_count() : 1;
}
int32_t NextCounterValue() { return ++gCounter; }

void RegisterDamagedRecord(int16_t table, int32_t record) {
  if (gMaintenance.register_damaged_record) gMaintenance.register_damaged_record(table, record);
}
bool AddDataSegment(bool automatic, int32_t segmentCount, bool takePath) {
  return gMaintenance.add_data_segment &&
         gMaintenance.add_data_segment(automatic, segmentCount, takePath);
}

void EngineBusyWait(int32_t ticks) {
  if (ticks > 0) TbxDelay(uint32_t(ticks), nullptr);
}
