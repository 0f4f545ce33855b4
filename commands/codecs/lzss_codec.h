// Method 1 of the compressed BLOBs: LZ77 with an 8 KB dictionary and static
// Huffman coding in blocks (the -lh5- stream).  Each call is one independent
// block; nothing survives between calls and the stream carries no length.
#pragma once

#include <cstdint>

// Compresses length bytes of source into destination, which must hold at least
// 2 * length + 64 bytes.  Returns the bytes written, or -108 when the working
// state cannot be allocated.
int32_t LzssCompress(const uint8_t* source, uint8_t* destination, int32_t length, int32_t option);

// Expands storedLength bytes of source into exactly expectedLength bytes of
// destination and returns expectedLength; bits past the stored bytes read as 0.
// Returns -108 when the state cannot be allocated and -4 when the stream's
// code tables are damaged (never writing outside destination).
int32_t LzssExpand(const uint8_t* source, uint8_t* destination, int32_t expectedLength,
                   int32_t storedLength);
