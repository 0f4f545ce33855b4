// Thin wrappers over the platform's memory handles.
//
// Every caller reaches the platform's memory calls through these.  They add two
// things: the platform's result code is kept in LastOSError after each call (also
// on success, so a caller tests it right after the call it cares about), and the
// NoPurge forms keep the memory-shortage routine from spending the emergency
// reserve for one allocation whose failure the caller handles itself.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// The last platform result code of a wrapper; 0 = success.
extern OSErr LastOSError;
// 1 from start-up on; the NoPurge wrappers clear it for one allocation and set
// it back to 1 (not to the earlier value) afterwards.
extern uint8_t ReserveReleaseAllowed;
// While 0 the engine's cache zone frees no blocks to make room for an
// allocation; 1 from start-up on.
extern uint8_t CachePurgeAllowed;

// A new handle; null for a negative size (nothing allocated) or no memory.
TbxHandle HandleNew(int32_t size);
TbxHandle HandleNewNoPurge(int32_t size);
void HandleSetSize(TbxHandle h, int32_t size);
void HandleSetSizeNoPurge(TbxHandle h, int32_t size);
void HandleDispose(TbxHandle h);
// Takes the handle out of *variable (left null) and frees it; returns the code.
OSErr HandleDisposeAndClear(TbxHandle* variable);
// Frees h and returns the code without storing it in LastOSError.
OSErr DisposeHandleChecked(TbxHandle h);
void HandleLock(TbxHandle h);
void HandleUnlock(TbxHandle h);

// A new handle of h's size with h's bytes.  *out gets the copy, or null when
// h is no valid handle or memory is short.  Returns the code (0 = copied).
OSErr HandleDuplicate(TbxHandle h, TbxHandle* out);
// The same with ReserveReleaseAllowed cleared during the allocation.
OSErr HandleDuplicateNoPurge(TbxHandle h, TbxHandle* out);
// As HandleDuplicateNoPurge; true when a handle was obtained (also for size 0).
bool HandleDuplicateChecked(TbxHandle h, TbxHandle* out);
