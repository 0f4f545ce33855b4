// Small memory primitives on caller-owned buffers.  A count of 0 or less does
// nothing in every call.
#pragma once

#include <cstdint>

// count bytes set to 0.
void MemClear(void* buffer, int32_t count);
// The same (whole 32-bit words are written where the buffer is aligned).
void MemZero(void* buffer, int32_t count);
// count bytes set to 0xFF.
void MemFillFF(void* buffer, int32_t count);
// Each of count destination bytes ORed with the source byte.
void MemOr(void* destination, const void* source, int32_t count);
// Overlap-safe copy of count bytes; up to 16 bytes copied here, longer blocks
// through the platform's TbxMemoryMove.
void BlockMoveFast(const void* source, void* destination, int32_t count);
// Forward copy of count bytes (the areas must not overlap, or the destination
// must lie before the source); returns destination + count (destination for
// count <= 0).
void* BytesCopy(const void* source, void* destination, int32_t count);
// A 64-bit counter as two 32-bit words, pair[0] high, pair[1] low: adds 1 to
// the low word and carries into the high word when the low word was
// 0xFFFFFFFF.
void Counter64Increment(uint32_t pair[2]);
// Stores routine in *variable when the variable is empty; returns the
// variable's routine (the one already there, or routine).
template <typename Routine>
Routine DefaultRoutineSet(Routine routine, Routine* variable) {
  if (!*variable) *variable = routine;
  return *variable;
}
