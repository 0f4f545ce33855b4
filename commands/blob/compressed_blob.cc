#include "commands/blob/compressed_blob.h"

#include <cstring>

#include "commands/codecs/lz3a_codec.h"
#include "commands/codecs/lzss_codec.h"
#include "platform/handle_state_saver.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_swap.h"

namespace {

constexpr BlobCodec kLzss = {LzssCompress, LzssExpand};
constexpr BlobCodec kLz3a = {Lz3aCompress, Lz3aExpand};
constexpr int32_t kSmallestBlob = 255;
// Header and chunk heads never fit fewer bytes than this (12 + 16).
constexpr int32_t kSmallestCompressed = kBlobHeaderBytes + kBlobChunkHeadBytes;
// The compressors need 2 * n + 64 bytes of room (a short input already packs
// to more than twice its length in method 1's block heads).
constexpr int32_t kWriteWorkBytes = 2 * kBlobChunkBytes + 64;

uint32_t RotateLeft1(uint32_t x) { return (x << 1) | (x >> 31); }

// Chunk count for a size: whole chunks, plus one for the rest.
int64_t ChunkCount(int64_t size) { return (size + kBlobChunkBytes - 1) / kBlobChunkBytes; }

// The room both directions reserve: the header and one head per chunk, the
// partial last one included.
int64_t WorkingSize(int64_t size) { return size + 16 * (size / kBlobChunkBytes) + 28; }

void StoreChunkHead(uint8_t* at, int32_t stored, uint32_t inputSum, uint32_t storedSum,
                    uint32_t compressed) {
  TbxStoreBE32(at, uint32_t(stored));
  TbxStoreBE32(at + 4, inputSum);
  TbxStoreBE32(at + 8, storedSum);
  TbxStoreBE32(at + 12, compressed);
}

}  // namespace

uint32_t BlobChecksum(uint32_t seed, const uint8_t* bytes, int32_t length) {
  uint32_t x = seed;
  int32_t i = 0;
  for (; i + 4 <= length; i += 4) x = RotateLeft1(x ^ TbxLoadBE32(bytes + i));
  for (; i < length; ++i) x = RotateLeft1(x ^ bytes[i]);
  return x;
}

void BlobWriteChunk(const BlobCodec& codec, uint8_t* base, int32_t* source, int32_t* destination,
                    uint8_t* work, int32_t n, int32_t* remaining) {
  const uint32_t inputSum = BlobChecksum(0, base + *source, n);
  const int32_t b = codec.compress(base + *source, work, n, 0);
  if (b >= 0 && b + kBlobChunkHeadBytes <= n) {
    // The input was read whole into work, so the output may cover it.
    std::memcpy(base + *destination + kBlobChunkHeadBytes, work, size_t(b));
    StoreChunkHead(base + *destination, b, inputSum, BlobChecksum(0, work, b), 1);
    *destination += kBlobChunkHeadBytes + b;
    *source += n;
  } else if (*destination + kBlobChunkHeadBytes >= *source) {
    // The raw chunk's head would cover unread input: shift all of the input
    // left (this chunk and the rest) behind the head first.
    TbxMemoryMove(base + *source, base + *destination + kBlobChunkHeadBytes, *remaining);
    StoreChunkHead(base + *destination, n, inputSum, 0, 0);
    *destination += kBlobChunkHeadBytes + n;
    *source = *destination;
  } else {
    TbxMemoryMove(base + *source, base + *destination + kBlobChunkHeadBytes, n);
    StoreChunkHead(base + *destination, n, inputSum, 0, 0);
    *destination += kBlobChunkHeadBytes + n;
    *source += n;
  }
  *remaining -= n;
}

int32_t BlobCompress(int16_t method, TbxHandle handle) {
  const uint32_t tag = method == 2 ? kBlobTagLz3a : kBlobTagLzss;
  const BlobCodec& codec = method == 2 ? kLz3a : kLzss;
  if (!handle) return 0;
  const int32_t size = TbxHandleGetSize(handle);
  if (size < 0) return TbxMemoryError();
  if (size < kSmallestBlob) return kBlobTooSmall;
  {
    HandleStateSaver lock(handle);
    if (TbxLoadBE32(lock.data()) == kBlobMagic) return kBlobAlreadyCompressed;
  }
  const int64_t room = WorkingSize(size);
  if (room > INT32_MAX) return kMemFullErr;
  auto* work = static_cast<uint8_t*>(TbxPtrNew(kWriteWorkBytes));
  if (!work) return TbxMemoryError();
  TbxHandleSetSize(handle, int32_t(room));
  if (const OSErr err = TbxMemoryError(); err != 0) {
    TbxPtrDispose(work);
    return err;
  }
  int32_t end;
  {
    HandleStateSaver lock(handle);
    uint8_t* base = lock.as<uint8_t>();
    // The input goes to the end of the grown handle: it then leads the output
    // by at least 16 bytes per chunk still to come (a raw chunk costs 16, a
    // compressed one nothing), so no chunk ever has to shift the input left.
    const int32_t lead = int32_t(room) - size;
    TbxMemoryMove(base, base + lead, size);
    TbxStoreBE32(base, kBlobMagic);
    TbxStoreBE32(base + 4, tag);
    TbxStoreBE32(base + 8, uint32_t(size));
    int32_t source = lead;
    end = kBlobHeaderBytes;
    int32_t remaining = size;
    while (remaining > 0) {
      const int32_t n = remaining < kBlobChunkBytes ? remaining : kBlobChunkBytes;
      BlobWriteChunk(codec, base, &source, &end, work, n, &remaining);
    }
  }
  TbxHandleSetSize(handle, end);  // shrinking always succeeds
  TbxPtrDispose(work);
  return end;
}

int16_t BlobReadChunk(const BlobCodec& codec, uint8_t* base, int32_t* source, int32_t* destination,
                      uint8_t* work, int32_t n, int32_t bytesEnd) {
  if (bytesEnd - *source < kBlobChunkHeadBytes) return kBlobDamagedChunk;
  const uint8_t* head = base + *source;
  const uint32_t storedWord = TbxLoadBE32(head);
  const uint32_t inputSum = TbxLoadBE32(head + 4);
  const uint32_t storedSum = TbxLoadBE32(head + 8);
  const bool compressed = TbxLoadBE32(head + 12) != 0;
  *source += kBlobChunkHeadBytes;
  // The stored length must fit what is left and what the chunk can be.
  const int64_t stored = storedWord;
  const bool fits = compressed ? stored >= 1 && stored <= n - kBlobChunkHeadBytes : stored == n;
  if (!fits || stored > bytesEnd - *source) return kBlobDamagedChunk;
  const int32_t s = int32_t(stored);
  const uint8_t* bytes = base + *source;
  int16_t code = 0;
  if (compressed) {
    if (BlobChecksum(0, bytes, s) != storedSum) return kBlobStoredChecksum;
    const int32_t d = codec.expand(bytes, work, n, s);
    std::memcpy(base + *destination, work, size_t(n));
    if (d != n || BlobChecksum(0, base + *destination, n) != inputSum) code = kBlobDamagedChunk;
  } else {
    if (BlobChecksum(0, bytes, s) != inputSum) return kBlobStoredChecksum;
    TbxMemoryMove(bytes, base + *destination, n);
  }
  *source += s;
  *destination += n;
  return code;
}

namespace {

// Checks the header against the handle before anything moves; on success
// *codec and *uncompressed are set.
int32_t ReadHeader(TbxHandle handle, int32_t oldSize, const BlobCodec** codec,
                   int32_t* uncompressed) {
  uint32_t magic, tag, size;
  {
    HandleStateSaver lock(handle);
    const uint8_t* p = lock.as<uint8_t>();
    magic = TbxLoadBE32(p);
    tag = TbxLoadBE32(p + 4);
    size = TbxLoadBE32(p + 8);
  }
  if (magic != kBlobMagic) return kBlobNotCompressed;
  if (tag == kBlobTagLz3a) {
    *codec = &kLz3a;
  } else if (tag == kBlobTagLzss) {
    *codec = &kLzss;
  } else {
    return kBlobUnknownMethod;
  }
  // Every chunk needs its 16-byte head within the stored bytes, and the grown
  // handle must hold the old bytes and fit 32 bits.
  const int64_t heads = kBlobHeaderBytes + kBlobChunkHeadBytes * ChunkCount(size);
  const int64_t room = WorkingSize(size);
  if (heads > oldSize || room > INT32_MAX || room < oldSize) return kBlobNotCompressed;
  *uncompressed = int32_t(size);
  return 0;
}

}  // namespace

int32_t BlobExpand(TbxHandle handle) {
  const int32_t oldSize = handle ? TbxHandleGetSize(handle) : 0;
  if (oldSize < kSmallestCompressed) return kBlobNotCompressed;
  const BlobCodec* codec = nullptr;
  int32_t size = 0;
  if (const int32_t bad = ReadHeader(handle, oldSize, &codec, &size); bad != 0) return bad;
  auto* work = static_cast<uint8_t*>(TbxPtrNew(kBlobChunkBytes));
  if (!work) return TbxMemoryError();
  const int32_t newSize = int32_t(WorkingSize(size));
  TbxHandleSetSize(handle, newSize);
  int32_t result = TbxMemoryError();
  if (result != 0) {
    TbxPtrDispose(work);
    return result;  // the handle kept its size and bytes
  }
  if (TbxHandleGetSize(handle) != newSize) {
    result = kMemFullErr;
  } else {
    HandleStateSaver lock(handle);
    uint8_t* base = lock.as<uint8_t>();
    const int32_t shift = newSize - oldSize;
    TbxMemoryMove(base, base + shift, oldSize);
    int32_t source = shift + kBlobHeaderBytes;
    int32_t destination = 0;
    result = size;
    for (int32_t left = size; left > 0;) {
      const int32_t n = left < kBlobChunkBytes ? left : kBlobChunkBytes;
      const int16_t code = BlobReadChunk(*codec, base, &source, &destination, work, n, newSize);
      if (code != 0) {
        result = code;
        break;
      }
      left -= n;
    }
  }
  TbxHandleSetSize(handle, size);
  TbxPtrDispose(work);
  return result;
}

void BlobCompressionInfo(TbxHandle handle, int16_t* method, int32_t* storedSize,
                         int32_t* uncompressedSize) {
  *method = 0;
  *storedSize = 0;
  *uncompressedSize = 0;
  if (!handle) return;
  const int32_t size = TbxHandleGetSize(handle);
  if (size < 0) return;
  *storedSize = size;
  *uncompressedSize = size;
  if (size <= kSmallestCompressed) return;
  HandleStateSaver lock(handle);
  const uint8_t* p = lock.as<uint8_t>();
  if (TbxLoadBE32(p) != kBlobMagic) return;
  *uncompressedSize = int32_t(TbxLoadBE32(p + 8));
  const uint32_t tag = TbxLoadBE32(p + 4);
  if (tag == kBlobTagLzss) *method = 1;
  if (tag == kBlobTagLz3a) *method = 2;
}
