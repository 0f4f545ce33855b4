// Method 2 of the compressed BLOBs: a fast LZ77 variant whose copy items name
// an entry of a hash table of earlier positions instead of a distance.  The
// compressor and the expander build that table identically.  Each call is one
// independent block; nothing survives between calls.
#pragma once

#include <cstdint>

// Compresses length bytes of source into destination, which must hold at least
// length + 34 bytes.  Returns the bytes written including the 4 flag bytes
// (length + 4 for the copy form), or -108 when the table cannot be allocated.
int32_t Lz3aCompress(const uint8_t* source, uint8_t* destination, int32_t length, int32_t option);

// Expands storedLength bytes of source into destination, writing at most
// expectedLength bytes and never reading past the stored bytes, even when the
// stream is damaged.  Returns the bytes written, -4 for a copy form whose
// length is not expectedLength + 4, or -108 when the table cannot be
// allocated.
int32_t Lz3aExpand(const uint8_t* source, uint8_t* destination, int32_t expectedLength,
                   int32_t storedLength);
