#include "engine/context/engine_services.h"

#include "platform/tbx_time.h"
#include "processes/bit_locks.h"
#include "processes/process_create.h"
#include "processes/process_seam.h"
#include "processes/process_table.h"
#include "processes/scheduler.h"
#include "processes/task_user.h"

namespace {

bool InArea(const EngineLockArea* area, int32_t bit) {
  return area && area->bits && bit >= 0 && bit < area->bitCount;
}

// The process layer lies beneath the engine and is called directly.  While it
// has not been started (tools and tests that run the engine alone, the end of
// the program) the engine acts as a program of one process, whose answers a
// test may stand in for through the process layer's seam.
bool ProcessesExist() { return ProcessManagerStarted(); }
const ProcessTestSeam& Alone() { return GetProcessTestSeam(); }

// The time slice of a process the engine starts (the cache flush's indexing
// process), in 16-ms units.  Negative: the engine does not wait for its start
// handshake, which such a body never answers.
constexpr int32_t kEngineProcessSlice = -4;

UserAccessProc gUserAccess = nullptr;
EngineVariableServices gVariables;
EngineProcessServices gProcess;
EngineMaintenanceServices gMaintenance;
int32_t gCounter = 0;

}  // namespace

void SetUserAccessProc(UserAccessProc proc) { gUserAccess = proc; }
UserAccessProc GetUserAccessProc() { return gUserAccess; }
bool EveryAccessGroupOpen(int16_t) { return true; }
void SetEngineVariableServices(const EngineVariableServices& services) { gVariables = services; }
const EngineVariableServices& GetEngineVariableServices() { return gVariables; }
void SetEngineProcessServices(const EngineProcessServices& services) { gProcess = services; }
const EngineProcessServices& GetEngineProcessServices() { return gProcess; }
void SetEngineMaintenanceServices(const EngineMaintenanceServices& services) {
  gMaintenance = services;
}
const EngineMaintenanceServices& GetEngineMaintenanceServices() { return gMaintenance; }

// The process layer numbers bits by a signed 16-bit value; the engine's areas
// may be longer.  Pointing at the bit's own byte keeps every bit in reach and
// addresses the same bit: byte bit >> 3, mask 1 << (bit & 7).
void BitLockAcquire(EngineLockArea* area, int32_t bit) {
  if (!InArea(area, bit)) return;
  if (ProcessesExist()) return BitLockAcquire(area->bits + (bit >> 3), int16_t(bit & 7));
  area->bits[bit >> 3] |= uint8_t(1u << (bit & 7));
}

void BitLockRelease(EngineLockArea* area, int32_t bit) {
  if (!InArea(area, bit)) return;
  if (ProcessesExist()) return BitLockRelease(area->bits + (bit >> 3), int16_t(bit & 7));
  area->bits[bit >> 3] &= uint8_t(~(1u << (bit & 7)));
}

bool BitLockIsSet(const EngineLockArea* area, int32_t bit) {
  return InArea(area, bit) && (area->bits[bit >> 3] & (1u << (bit & 7))) != 0;
}

void EngineYield() {
  if (ProcessesExist()) ProcessYield();
  else if (Alone().yield) Alone().yield();
}

void EngineYieldIfDue() {
  if (ProcessesExist()) ProcessYieldIfDue();
  else if (Alone().yield_if_due) Alone().yield_if_due();
}

int16_t EngineCurrentProcess() {
  if (ProcessesExist()) return GetCurrentProcessNum();
  return Alone().current_process ? Alone().current_process() : 1;
}

bool EngineInFlushProcess() {
  if (ProcessesExist()) return IsCacheFlushProcess(GetCurrentProcessNum());
  return Alone().in_flush_process && Alone().in_flush_process();
}

void EngineSetWaitTime(int16_t process, int32_t ticks) {
  if (ProcessesExist()) ProcessSetWaitTime(process, ticks < 0 ? 0u : uint32_t(ticks));
  else if (Alone().set_wait_time) Alone().set_wait_time(process, ticks);
}

void EngineAdjustHoldCount(int16_t process, bool release) {
  if (ProcessesExist()) ProcessAdjustHoldCount(process, release);
}

int16_t EngineProcessStateCode(int16_t process) {
  return ProcessesExist() ? ProcessState(process) : 0;
}

void EngineWaitForObjectRelease(TbxHandle object) {
  if (ProcessesExist()) WaitForObjectRelease(object.id);
  else if (Alone().wait_for_object_release) Alone().wait_for_object_release(object.id);
}

bool UserHasAccess(int16_t group) { return gUserAccess != nullptr && gUserAccess(group); }

int32_t EngineStackSpaceLeft() {
  if (ProcessesExist()) return ProcessStackSpaceLeft();
  return Alone().stack_space_left ? Alone().stack_space_left() : 1 << 20;
}

int16_t EngineRunningProcessCount() { return ProcessesExist() ? TaskLiveCount() : 1; }

bool EngineCanStartProcess() { return ProcessesExist() || Alone().new_process != nullptr; }

int16_t EngineStartProcess(void (*entry)(), int32_t stackSize, TbxConstPString name, int32_t kind) {
  if (ProcessesExist()) return NewProcess(entry, kEngineProcessSlice, stackSize, name, false, kind);
  return Alone().new_process ? Alone().new_process(entry, stackSize, name, kind) : 0;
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
