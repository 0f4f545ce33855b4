// Set-bit searches, counts and listings over bitmaps.
//
// Bit i of a bitmap is bit (i mod 8) of byte i div 8, bit 0 being the least
// significant: the order of the engine's allocation bitmaps, record bitmaps and
// sets.  Bitmaps are caller-owned byte buffers; no alignment needed.
#pragma once

#include <cstdint>

// The index of set bit number n (0-based) in ascending order.
// Requires: the bitmap has at least n + 1 set bits (nothing bounds the scan).
int32_t FindNthSetBit(const void* bitmap, int32_t n);

// The first set bit in [start, end), or -1 when there is none.
// Requires: 0 <= start.
int32_t FindNextSetBit(const void* bitmap, int32_t start, int32_t end);

// The number of set bits among the first bitCount bits (0 for bitCount <= 0).
int32_t CountSetBits(const void* bitmap, int32_t bitCount);

// Writes the index of every set bit among the first bitCount bits to out, in
// ascending order, and returns how many it wrote.
// Requires: out has room for CountSetBits(bitmap, bitCount) values.
int32_t ListSetBits(const void* bitmap, int32_t* out, int32_t bitCount);

// The running bit index of ListSetBitsResume: the index of the next bit it
// examines.  One shared variable, so only one listing may be in progress at a
// time; the caller sets it to 0 before the first call of a listing.
extern int32_t gListSetBitsIndex;

// Continues a listing of set-bit indexes over a long bitmap, in pieces.
// *cursor is the byte being read and *bitsConsumed how many of its bits were
// already examined (0-7); 8 means that byte is finished and the listing goes on
// at bit 0 of the next byte.  Writes the running index (gListSetBitsIndex) of
// each set bit to out, advancing it for every bit examined, and stops as soon
// as count indexes are written.  The cursor then rests on the byte in which it
// stopped, with its bits consumed (8 when that byte was used up).
// Start a listing with gListSetBitsIndex = 0, *cursor = the bitmap and
// *bitsConsumed = 0.
// Requires: at least count set bits remain (nothing bounds the scan); out has
// room for count values.
void ListSetBitsResume(const uint8_t** cursor, int16_t* bitsConsumed, int32_t* out, int32_t count);
