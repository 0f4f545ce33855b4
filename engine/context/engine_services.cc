#include "engine/context/engine_services.h"

#include "platform/tbx_time.h"
#include "shell/processes/bit_locks.h"
#include "shell/processes/process_create.h"
#include "shell/processes/process_table.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/task_user.h"

namespace {

bool InArea(const EngineLockArea* area, int32_t bit) {
  return area && area->bits && bit >= 0 && bit < area->bitCount;
}

// The process layer lies beneath the engine and is called directly.  While it
// has not been started (tools and tests that run the engine alone, the end of
// the program) the engine acts as a program of one process.
bool ProcessesExist() { return ProcessManagerStarted(); }

// The process layer numbers bits by a signed 16-bit value; the engine's areas
// may be longer.  Pointing at the bit's own byte keeps every bit in reach and
// addresses the same bit: byte bit >> 3, mask 1 << (bit & 7).
void LockAcquire(EngineLockArea* area, int32_t bit) {
  if (ProcessesExist()) return BitLockAcquire(area->bits + (bit >> 3), int16_t(bit & 7));
  area->bits[bit >> 3] |= uint8_t(1u << (bit & 7));
}

void LockRelease(EngineLockArea* area, int32_t bit) {
  if (ProcessesExist()) return BitLockRelease(area->bits + (bit >> 3), int16_t(bit & 7));
  area->bits[bit >> 3] &= uint8_t(~(1u << (bit & 7)));
}

void Yield() {
  if (ProcessesExist()) ProcessYield();
}

void YieldIfDue() {
  if (ProcessesExist()) ProcessYieldIfDue();
}

int16_t CurrentProcess() { return ProcessesExist() ? GetCurrentProcessNum() : 1; }

bool InFlushProcess() { return ProcessesExist() && IsCacheFlushProcess(GetCurrentProcessNum()); }

void SetWaitTime(int16_t process, int32_t ticks) {
  if (ProcessesExist()) ProcessSetWaitTime(process, ticks < 0 ? 0u : uint32_t(ticks));
}

void AdjustHoldCount(int16_t process, bool release) {
  if (ProcessesExist()) ProcessAdjustHoldCount(process, release);
}

int16_t StateCode(int16_t process) { return ProcessesExist() ? ProcessState(process) : 0; }

void WaitForObject(uint32_t objectId) {
  if (ProcessesExist()) WaitForObjectRelease(objectId);
}

int32_t StackSpaceLeft() { return ProcessesExist() ? ProcessStackSpaceLeft() : 1 << 20; }

int16_t RunningProcessCount() { return ProcessesExist() ? TaskLiveCount() : 1; }

// The time slice of a process the engine starts (the cache flush's indexing
// process), in 16-ms units.  Negative: the engine does not wait for its start
// handshake, which such a body never answers.
constexpr int32_t kEngineProcessSlice = -4;

int16_t StartProcess(void (*entry)(), int32_t stackSize, TbxConstPString name, int32_t kind) {
  if (!ProcessesExist()) return 0;
  return NewProcess(entry, kEngineProcessSlice, stackSize, name, false, kind);
}

// Every call of the process half not given fills in the process layer's.
EngineProcessServices WithProcessLayer(EngineProcessServices s) {
  if (!s.bit_lock_acquire) s.bit_lock_acquire = &LockAcquire;
  if (!s.bit_lock_release) s.bit_lock_release = &LockRelease;
  if (!s.yield) s.yield = &Yield;
  if (!s.yield_if_due) s.yield_if_due = &YieldIfDue;
  if (!s.current_process) s.current_process = &CurrentProcess;
  if (!s.in_flush_process) s.in_flush_process = &InFlushProcess;
  if (!s.set_wait_time) s.set_wait_time = &SetWaitTime;
  if (!s.adjust_hold_count) s.adjust_hold_count = &AdjustHoldCount;
  if (!s.process_state) s.process_state = &StateCode;
  if (!s.wait_for_object_release) s.wait_for_object_release = &WaitForObject;
  if (!s.stack_space_left) s.stack_space_left = &StackSpaceLeft;
  if (!s.running_process_count) s.running_process_count = &RunningProcessCount;
  if (!s.new_process) s.new_process = &StartProcess;
  return s;
}

EngineProcessServices gProcess = WithProcessLayer({});
EngineMaintenanceServices gMaintenance;
int32_t gCounter = 0;

}  // namespace

void SetEngineProcessServices(const EngineProcessServices& services) {
  gProcess = WithProcessLayer(services);
}
const EngineProcessServices& GetEngineProcessServices() { return gProcess; }
void SetEngineMaintenanceServices(const EngineMaintenanceServices& services) {
  gMaintenance = services;
}
const EngineMaintenanceServices& GetEngineMaintenanceServices() { return gMaintenance; }

// The process layer's own routines are called without the table: the bit
// locks are the engine's most frequent process calls.
void BitLockAcquire(EngineLockArea* area, int32_t bit) {
  if (!InArea(area, bit)) return;
  if (gProcess.bit_lock_acquire == &LockAcquire) LockAcquire(area, bit);
  else gProcess.bit_lock_acquire(area, bit);
}

void BitLockRelease(EngineLockArea* area, int32_t bit) {
  if (!InArea(area, bit)) return;
  if (gProcess.bit_lock_release == &LockRelease) LockRelease(area, bit);
  else gProcess.bit_lock_release(area, bit);
}

bool BitLockIsSet(const EngineLockArea* area, int32_t bit) {
  return InArea(area, bit) && (area->bits[bit >> 3] & (1u << (bit & 7))) != 0;
}

void EngineYield() { gProcess.yield(); }
void EngineYieldIfDue() { gProcess.yield_if_due(); }
int16_t EngineCurrentProcess() { return gProcess.current_process(); }
bool EngineInFlushProcess() { return gProcess.in_flush_process(); }
void EngineAdjustHoldCount(int16_t process, bool release) {
  gProcess.adjust_hold_count(process, release);
}

void EngineSetWaitTime(int16_t process, int32_t ticks) { gProcess.set_wait_time(process, ticks); }
int16_t EngineProcessStateCode(int16_t process) { return gProcess.process_state(process); }
void EngineWaitForObjectRelease(TbxHandle object) { gProcess.wait_for_object_release(object.id); }
bool UserHasAccess(int16_t group) {
  return gProcess.user_has_access ? gProcess.user_has_access(group) : true;
}
int32_t EngineStackSpaceLeft() { return gProcess.stack_space_left(); }
int16_t EngineRunningProcessCount() { return gProcess.running_process_count(); }
bool EngineCanStartProcess() {
  return gProcess.new_process != &StartProcess || ProcessesExist();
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
