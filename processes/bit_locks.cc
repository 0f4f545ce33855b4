#include "processes/bit_locks.h"

#include "resources/runtime/file_io.h"
#include "processes/processes_int.h"

namespace {

const uint32_t* busy_slot = nullptr;

// Byte and mask of bit n: n as a signed 16-bit number, shifted as unsigned.
uint8_t* ByteOf(uint8_t* bits, int16_t bit) { return bits + (static_cast<uint16_t>(bit) >> 3); }
uint8_t MaskOf(int16_t bit) { return static_cast<uint8_t>(1u << (static_cast<uint16_t>(bit) & 7)); }

bool InCacheFlushProcess() {
  return InsideProcess && CurrentTaskUser != nullptr &&
         CurrentTaskUser->kindCode == kTaskKindCacheFlush;
}

// Makes the running process the exclusive one (expiry suspended) for as long as
// it lives; the previous settings come back also when the waiter is unwound.
class ExclusiveWhileWaiting {
 public:
  ExclusiveWhileWaiting() : override_(ExclusiveOverride), exclusive_(ExclusiveProcess) {
    ExclusiveOverride = 1;
    // The task's process; a task learns its number only after its first
    // stretch, and during that stretch its process is the running one.
    ExclusiveProcess = CurrentTaskUser != nullptr && CurrentTaskUser->processNumber != 0
                           ? CurrentTaskUser->processNumber
                           : GetCurrentProcessNum();
  }
  ~ExclusiveWhileWaiting() {
    ExclusiveOverride = override_;
    ExclusiveProcess = exclusive_;
  }
  ExclusiveWhileWaiting(const ExclusiveWhileWaiting&) = delete;
  ExclusiveWhileWaiting& operator=(const ExclusiveWhileWaiting&) = delete;

 private:
  uint8_t override_;
  int16_t exclusive_;
};

void WaitOnce() {
  if (InsideProcess) {
    ProcessSwitchToScheduler();
  } else {
    AssertNoBitLockHeld();
    ProcessScheduleRound(true);
  }
}

}  // namespace

void BitLockAcquire(uint8_t* bits, int16_t bit) {
  if (InCacheFlushProcess()) return;
  uint8_t* byte = ByteOf(bits, bit);
  const uint8_t mask = MaskOf(bit);
  if (*byte & mask) {
    {
      ExclusiveWhileWaiting exclusive;
      while ((*byte & mask) && !CurrentProcessUnwinding()) WaitOnce();
    }
    // A process being unwound cannot wait: it does not get the bit.
    if (*byte & mask) return;
  }
  // No yield lies between the last test and the set.
  *byte |= mask;
  ++*CurrentBitLockCount();
}

void BitLockRelease(uint8_t* bits, int16_t bit) {
  if (InCacheFlushProcess()) return;
  uint8_t* byte = ByteOf(bits, bit);
  const uint8_t mask = MaskOf(bit);
  if ((*byte & mask) == 0) return;
  *byte &= static_cast<uint8_t>(~mask);
  int16_t* held = CurrentBitLockCount();
  if (*held > 0) --*held;
}

bool ProcessHoldsBitLock() { return *CurrentBitLockCount() > 0; }

void SetBusySlot(const uint32_t* slot) { busy_slot = slot; }

void WaitForObjectRelease(uint32_t object) {
  if (InCacheFlushProcess() || object == 0) return;
  while (busy_slot != nullptr && *busy_slot != 0 && *busy_slot == object &&
         !CurrentProcessUnwinding()) {
    WaitOnce();
  }
}

uint8_t ProcessWriteFlag = 0;
int64_t ProcessWrittenBytes = 0;

int16_t FileWriteCounted(const void* buffer, int32_t count, int16_t ref) {
  int32_t n = count;
  const OSErr err = FileWriteRetry(buffer, &n, ref);
  if (err == kNoErr) {
    ProcessWriteFlag = 1;
    ProcessWrittenBytes += count;
  }
  return err;
}
