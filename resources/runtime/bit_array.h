// Bit arrays of the runtime: a byte buffer of size bytes read as one big-endian
// unsigned number.  Bit n (0 <= n <= size * 8 - 1) is bit n & 7 (value
// 1 << (n & 7)) of byte size - 1 - n / 8, so bit 0 is the lowest bit of the
// LAST byte:
//   size 2, bit 0 set  -> 00 01
//   size 2, bit 9 set  -> 02 00
// (The engine's allocation bitmaps and sets use the other order, bit n & 7 of
// byte n >> 3; they have their own calls.)
// Bit numbers are 16-bit signed; a bit outside 0..size*8-1 is not written and
// reads 0.
#pragma once

#include <cstdint>

void BitSet(void* array, int16_t bit, int32_t size);
void BitClear(void* array, int16_t bit, int32_t size);
// Non-zero when the bit is set.
int16_t BitTest(const void* array, int16_t bit, int32_t size);
// Sets bits first..last.  first below 0 counts as 0; last below 0 does
// nothing; last is cut to size * 8 - 1; nothing unless first <= last and first
// lies inside the array.
void BitSetRange(void* array, int16_t first, int16_t last, int32_t size);
