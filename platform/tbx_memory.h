// Memory of the platform layer: movable blocks (handles) and fixed blocks (pointers).
//
// A handle is an id into a master-pointer table.  Its data may move when it is
// resized while unlocked; while locked it never moves, and a resize that would
// have to move it fails with kMemFullErr and leaves it unchanged.  Every call
// leaves its result code in TbxMemoryError(), also on success.
//
// New bytes (of a new handle, a grown handle or a new pointer) are always zero, so
// that no stale heap contents can reach a file.  Growth keeps spare capacity
// internally, so appending to a handle a byte at a time costs amortised O(1); the
// logical size (TbxHandleGetSize) stays exact.
//
// When memory runs short (the allocation fails, or the test limit of
// tbx::SetMemoryLimit would be passed) the grow-zone routine is called with the
// bytes wanted; while it reports freeing something the allocation is retried.
//
// Not thread-safe: the whole program runs on one thread.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// Handle ids whose low 24 bits are above this value are never made by the
// platform; the engine's cache zone gives its own handles such ids, so that one
// 32-bit handle field can hold either kind and a call can tell them apart.
// Platform calls treat them as dead handles (kMemWZErr).
constexpr uint32_t kTbxForeignHandleFirst = 0x00E00000;

// State byte bits (TbxHandleGetState / TbxHandleSetState).
enum : uint8_t {
  kTbxHandleLocked = 0x80,
  kTbxHandlePurgeable = 0x40,
  kTbxHandleResource = 0x20,
};

// A new unlocked handle of size bytes (zeroed), owned by the caller until
// TbxHandleDispose; null for a negative size (nothing is allocated, code
// kParamErr) or when memory cannot be had (kMemFullErr).  Size 0 gives a valid
// empty handle.
TbxHandle TbxHandleNew(int32_t size);
// The same; the porting layer's "cleared" allocator.
TbxHandle TbxHandleAllocate(int32_t size);
// Frees the handle; its id becomes invalid.  Null gives kNilHandleErr, a dead id
// kMemWZErr.
void TbxHandleDispose(TbxHandle h);
// Sets the logical size; bytes past the old size are zero; the id stays.  A
// locked handle whose spare capacity does not cover the new size fails with
// kMemFullErr, unchanged (the grow-zone routine is not called: freeing memory
// cannot let it move).  A negative size gives kParamErr; on any failure the
// handle keeps its size and contents.
void TbxHandleSetSize(TbxHandle h, int32_t size);
// The logical size; negative (kNilHandleErr or kMemWZErr) when h is no live handle.
int32_t TbxHandleGetSize(TbxHandle h);
// Set or clear kTbxHandleLocked (not counted: one unlock undoes any number of
// locks).  kNilHandleErr or kMemWZErr when h is no live handle.
void TbxHandleLock(TbxHandle h);
void TbxHandleUnlock(TbxHandle h);
// The state byte (kTbxHandle* bits); 0 and an error code for a dead handle.
uint8_t TbxHandleGetState(TbxHandle h);
// Replaces the state byte, as saved by TbxHandleGetState (so it locks or unlocks
// the handle).  The purgeable and resource bits are kept for the caller; this
// layer never purges a handle.
void TbxHandleSetState(TbxHandle h, uint8_t state);
// The master pointer's target: the data address, null for an empty or dead
// handle.  Valid until the handle is resized or disposed; only touch the data
// while the handle is locked.
void* TbxHandleDeref(TbxHandle h);
// TbxHandleDeref and TbxHandleGetSize in one look-up of the handle: the data
// address (null for an empty or dead handle) and, in *size, the logical size
// (negative, the error code, for a dead handle).
void* TbxHandleView(TbxHandle h, int32_t* size);
// A new unlocked handle holding a copy of h's data (an empty one for an empty
// h); h is untouched.  Null on failure: kNilHandleErr, kMemWZErr, kMemFullErr.
TbxHandle TbxHandleDuplicate(TbxHandle h);
// True when h names a live handle (code 0, else kNilHandleErr or kMemWZErr).
bool TbxHandleIsValid(TbxHandle h);

// The code of the last memory call (0 = success).
OSErr TbxMemoryError();

// Overlap-safe copy of count bytes (nothing for count <= 0).
void TbxMemoryMove(const void* source, void* destination, int32_t count);

// The routine called when memory runs short: gets the bytes wanted (the increase
// needed), returns the bytes it freed (0: nothing more can be freed); while it
// returns more than 0 the allocation is retried.  It may allocate, resize and
// dispose handles; a shortage met while it runs fails without calling it again.
// An injected failure (tbx::FailAllocation) never calls it.  Returns the
// previous routine; null removes it.
using TbxGrowZoneProc = int32_t (*)(int32_t bytesWanted);
TbxGrowZoneProc TbxGrowZoneSet(TbxGrowZoneProc routine);
// While the grow-zone routine runs: the handle whose resize (or duplication)
// asked for the memory, which the routine must not dispose of; null for a new
// handle or pointer, and outside the routine.
TbxHandle TbxGrowZoneHandle();

// Asks the layer to make room for `wanted` bytes; returns the largest block it
// could now provide (the layer does not compact, so this only reports: the room
// left under the test limit, else the largest 32-bit size).  Never calls the
// grow-zone routine, so that routine may call it.
int32_t TbxMemoryCompact(int32_t wanted);

// Fixed blocks, owned by the caller until TbxPtrDispose; they never move.  New
// bytes are zero; size 0 gives a valid distinct address.  Null for a negative
// size (kParamErr, nothing allocated) or no memory (kMemFullErr).
void* TbxPtrNew(int32_t size);
void* TbxPtrAllocate(int32_t size);
// Frees a block from TbxPtrNew or TbxPtrAllocate; null is ignored (code 0).
void TbxPtrDispose(void* p);

namespace tbx {

// Test and diagnostic controls of the memory layer.

// Logical bytes held in live handles and pointers.
int64_t MemoryInUse();
// Number of live handles.
int64_t LiveHandleCount();
// Upper bound on MemoryInUse(); 0 removes it.  Passing it counts as memory
// running short (the grow-zone routine is called).
void SetMemoryLimit(int64_t bytes);
// Allocation requests so far: every new handle or pointer, duplicate, and every
// resize that grows a handle, whether or not spare capacity covered it.
int64_t AllocationCount();
// Makes the n-th allocation request from now (1 = the next) fail with
// kMemFullErr; persistent: that one and every later one.  The grow-zone routine
// is not consulted for an injected failure.  n <= 0 cancels.
void FailAllocation(int64_t n, bool persistent = false);
// Clears the limit and any pending injected failure, and removes the grow-zone
// routine.  Live handles stay.
void ResetMemoryControls();

}  // namespace tbx
