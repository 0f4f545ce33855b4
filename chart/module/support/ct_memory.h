// The chart module's checked memory: every block the module allocates,
// locks, resizes and frees goes through these, so that a null or dead handle
// is skipped in silence instead of reaching the platform.  New blocks are
// zero-filled (the platform's blocks always are) and the module's records
// rely on it.  A handle is valid when the platform's table knows its id.
//
// Errors: the platform's memory error (TbxMemoryError) or the answer given.
// May yield: no.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// True when h names a live handle.
bool CtIsHandle(TbxHandle h);

// A new locked, zeroed handle of size bytes; null on failure.  The two names
// are the same routine.
TbxHandle CtNewHandleLocked(int32_t size);
TbxHandle CtNewHandle(int32_t size);
// Unlocks when locked; a resource handle is released, any other disposed;
// nothing for an invalid handle.
void CtDisposeHandle(TbxHandle h);
void CtHLock(TbxHandle h);
void CtHUnlock(TbxHandle h);
// Unlocks, resizes and locks again (a locked handle cannot move, so the
// resize may need it unlocked); nothing for an invalid handle.
void CtSetHandleSize(TbxHandle h, int32_t size);
// Replaces *h by a locked copy; the memory error, -109 for an invalid handle.
int16_t CtHandToHand(TbxHandle* h);
// Resizes; the bytes added at the end are zero.  Nothing for a null handle or
// an unchanged size.
int16_t CtResizeHandleZeroed(TbxHandle h, int32_t size);
// *out = h, or a copy of h when h is valid (null when the copy fails).
int16_t CtDuplicateIfHandle(TbxHandle h, TbxHandle* out);
// Removes count bytes at offset, or opens a zeroed gap of count bytes there;
// -50 for an offset or count outside the handle.
int16_t CtDeleteBytes(TbxHandle h, int32_t offset, int32_t count);
int16_t CtInsertBytes(TbxHandle h, int32_t offset, int32_t count);
// The data of a locked handle; null for an invalid or empty one.
void* CtHandleData(TbxHandle h);
int32_t CtHandleSize(TbxHandle h);

void CtBlockMove(const void* source, void* destination, int32_t count);
void CtZeroBytes(void* p, int32_t count);
bool CtBytesEqual(const void* a, const void* b, int32_t count);

// A handle list: a 16-bit count followed by that many 32-bit handle ids.
// Resizes it to count entries (new entries zeroed) and stores the count.
int16_t CtSetListCount(int16_t count, TbxHandle list);
// Disposes every non-null handle of the list, then the list; clears *list.
void CtDisposeHandleList(TbxHandle* list);

int32_t CtAbs(int32_t v);
double CtFabs(double x);
