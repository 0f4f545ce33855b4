// The running process's RecordLoadBuffer: the buffer through which packing
// writes and unpacking reads packed records.
//
// A cache handle (purpose tag 2) in EngineProcessState::loadBuffer:
//   offset size  meaning
//   0      1     flags (in the record cache bit 0: still to be written)
//   1      1     zero (the record cache's use count)
//   2      4     DataAddress of the block
//   6      -     the packed record
// loadUsed counts the bytes in use (prefix included), loadPosition is the
// next byte unpacking reads.  The handle may be bigger than loadUsed.
#pragma once

#include <cstdint>

constexpr int32_t kLoadPrefixBytes = 6;

// Makes the process's buffer hold capacity bytes at least (creating it),
// zeroes the prefix and sets used and position to 6.  0 or -108.
int16_t LoadBufferBegin(int32_t capacity);
// Appends count bytes to the process's buffer (creating it with its prefix
// when there is none), growing the handle.  0, or -108 with nothing written.
int16_t LoadBufferWrite(int32_t count, const void* source);
// Copies count bytes at the read position and advances it; when position +
// count passes the used length nothing is copied, 55034 is set and returned.
int16_t LoadBufferRead(int32_t count, void* destination);
