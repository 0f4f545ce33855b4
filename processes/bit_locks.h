// Bit locks and the busy slot: the cooperative locks of the database engine.
//
// A lock is one bit of a byte array owned by the caller: bit n (n read as a
// signed 16-bit number, shifted as unsigned) lies in byte n / 8 under mask
// 1 << (n mod 8).  The busy slot is a 32-bit word of the engine's shared record
// naming the object one process is working on (0: none).  Waiting means
// yielding until the bit or slot is free; nothing blocks the thread.  The
// cache-flush process is exempt from both: it never waits and never takes a bit.
//
// A bit has no owner and is not re-entrant.  A process must release every bit
// it holds before it yields or shows anything that waits for the user:
// otherwise a waiter, which makes itself the exclusive process, keeps the
// holder from ever running again.  Debug builds assert this at every yield.
#pragma once

#include <cstdint>

// Waits until the bit is clear, then sets it.  While it waits the running
// process is the exclusive process with the 900-tick expiry suspended (only it
// and the cache-flush process run, every process while quitting); the previous
// exclusive settings are back afterwards.  Nothing in the cache-flush process.
// May yield: yes, while the bit is set.
void BitLockAcquire(uint8_t* bits, int16_t bit);
// Clears the bit.  Nothing in the cache-flush process.
void BitLockRelease(uint8_t* bits, int16_t bit);
// True when the running process (or the scheduler's own code) holds a bit lock.
bool ProcessHoldsBitLock();

// Writes count bytes at the file's mark through the retrying file write;
// on success the written flag is set and count added to the written total
// (the write statistics of the processes' writes).  The platform's code.
int16_t FileWriteCounted(const void* buffer, int32_t count, int16_t ref);
extern uint8_t ProcessWriteFlag;
extern int64_t ProcessWrittenBytes;

// Points the busy slot at the engine's word (null: none, waits end at once).
void SetBusySlot(const uint32_t* slot);
// Waits, yielding, while the busy slot holds this object (a null object or an
// empty slot ends the wait at once).  Nothing in the cache-flush process.
// May yield: yes.
void WaitForObjectRelease(uint32_t object);
