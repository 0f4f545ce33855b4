// Compressed BLOBs: a BLOB (a handle of bytes) compressed and expanded inside
// its own handle.  The compressed form is stored in records and documents, so
// its layout is fixed.  Every multi-byte field is 32-bit big-endian:
//
//   offset  size  field
//   0       4     magic 0x4A695661
//   4       4     method tag: 'LZSS' (method 1) or 'LZ3a' (method 2)
//   8       4     uncompressed size U
//   12      ...   one chunk per 32000 input bytes (the last one holds U % 32000)
//
// Each chunk:
//   0       4     stored length S (bytes after this 16-byte head)
//   4       4     BlobChecksum of the chunk's uncompressed bytes
//   8       4     BlobChecksum of the stored bytes (compressed), else 0
//   12      4     1: the stored bytes are the method's stream; 0: raw bytes
//   16      S     stored bytes
//
// A raw chunk has S = its length n; a compressed one 1 <= S <= n - 16 (a chunk
// that does not save 16 bytes is stored raw).  No trailer, no padding.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

constexpr uint32_t kBlobMagic = 0x4A695661u;
constexpr uint32_t kBlobTagLzss = 0x4C5A5353u;  // 'LZSS', method 1
constexpr uint32_t kBlobTagLz3a = 0x4C5A3361u;  // 'LZ3a', method 2
constexpr int32_t kBlobChunkBytes = 32000;
constexpr int32_t kBlobHeaderBytes = 12;
constexpr int32_t kBlobChunkHeadBytes = 16;

// Result codes of the two calls.
constexpr int32_t kBlobNotCompressed = -1;  // too short, or no magic
constexpr int32_t kBlobUnknownMethod = -2;
constexpr int32_t kBlobStoredChecksum = -3;
constexpr int32_t kBlobDamagedChunk = -4;
constexpr int32_t kBlobTooSmall = -5;
constexpr int32_t kBlobAlreadyCompressed = -6;

// One compression method: the two calls of the codecs in commands/codecs.
struct BlobCodec {
  int32_t (*compress)(const uint8_t* source, uint8_t* destination, int32_t length, int32_t option);
  int32_t (*expand)(const uint8_t* source, uint8_t* destination, int32_t expectedLength,
                    int32_t storedLength);
};

// x starts at seed; each whole big-endian group of four bytes is XORed in and
// x rotated left by one; then each of the 0 to 3 last bytes alone the same way.
uint32_t BlobChecksum(uint32_t seed, const uint8_t* bytes, int32_t length);

// Compresses the handle in place with method 1 ('LZSS') or 2 ('LZ3a'; any
// other value is taken as 1).  Returns the new size; 0 for a null handle;
// kBlobTooSmall under 255 bytes, kBlobAlreadyCompressed when the handle starts
// with the magic, or the memory error: on every failure the handle keeps its
// bytes.  A chunk the method cannot shrink by 16 bytes is stored raw.
// May yield: no.
int32_t BlobCompress(int16_t method, TbxHandle handle);

// Expands a compressed handle in place; returns the uncompressed size.
// kBlobNotCompressed (also for a header that cannot fit the handle) and
// kBlobUnknownMethod leave the handle unchanged; so does a memory error before
// the handle grows.  kBlobStoredChecksum and kBlobDamagedChunk leave its bytes
// undefined: callers expand a copy.  Nothing is read or written outside the
// handle, whatever its bytes.  May yield: no.
int32_t BlobExpand(TbxHandle handle);

// method 0 (not compressed, or an unknown method), 1 or 2; stored size the
// handle's size; uncompressed size the header's for a compressed handle of
// more than 28 bytes, else the handle's size.  All 0 for a null handle.
void BlobCompressionInfo(TbxHandle handle, int16_t* method, int32_t* storedSize,
                         int32_t* uncompressedSize);

// The per-chunk steps, on offsets into the locked data of the BLOB.
// BlobWriteChunk compresses n bytes at *source into work (which holds
// 2 * n + 64 bytes) and stores the chunk at *destination; BlobReadChunk reads
// the chunk at *source (bytesEnd bounds the stored bytes) into n bytes at
// *destination and returns 0 or a code.
void BlobWriteChunk(const BlobCodec& codec, uint8_t* base, int32_t* source, int32_t* destination,
                    uint8_t* work, int32_t n, int32_t* remaining);
int16_t BlobReadChunk(const BlobCodec& codec, uint8_t* base, int32_t* source, int32_t* destination,
                      uint8_t* work, int32_t n, int32_t bytesEnd);
