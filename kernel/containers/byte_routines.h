// Byte routines of the framework: zero tests, copies in a fixed direction,
// length-prefixed string copies, searches and the 16-bit XOR checksum.
//
// Counts are element counts.  A parameter typed int16_t is a "16-bit count":
// callers may pass a wider value, and only its low 16 bits count, taken as
// signed.  No routine needs aligned buffers.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// True when every one of the count bytes is 0 (true for count <= 0).
bool AreBytesZero(const void* buffer, int16_t count);
// True when every one of the count 32-bit words is 0 (true for count <= 0).
bool AreLongsZero(const void* buffer, int16_t count);

// Copies count 16-bit words front to back, one word after the other: when the
// destination overlaps the source from above, the copied words repeat.
void CopyWords(const void* source, void* destination, int32_t count);
// Copies count bytes front to back, one byte after the other (same rule).
void CopyBytes(const void* source, void* destination, int32_t count);
// Copies count bytes back to front, last byte first: the move to a higher,
// overlapping address.
void CopyBytesBackward(const void* source, void* destination, int32_t count);

// Copies the string's characters (not its length byte) to destination, which
// must have room for string[0] bytes.
void CopyPStringChars(TbxConstPString string, void* destination);
// Writes count (its low byte) as destination's length byte and copies count
// bytes after it (none for count <= 0).  Requires room for count + 1 bytes.
void CopyToPString(const void* source, TbxPString destination, int16_t count);

// The index of the first element that is not -1.  Requires: one exists.
int32_t FirstNonMinusOne(const int32_t* array);
// The first index i in [start, end) with data[i] == value, or -1.
int32_t FindByteInRange(uint8_t value, const void* data, int32_t start, int32_t end);

// The 16-bit XOR of the buffer's 16-bit words: the checksum of record blocks
// and damage registers.  The length is taken as unsigned 16 bits and rounded
// down to even, so an odd last byte never counts and a length below 2 gives 0.
// Each word is read least significant byte first, on every host, so that a
// stored checksum means the same wherever it is checked.
uint16_t XorWords(const void* buffer, uint16_t length);
