// VPoolAllocator: a best-fit sub-allocator over large chunks of the C heap.
//
// The byte-swap template set keeps its records here.  Chunks are never given
// back before FreeAll; freed blocks merge with free neighbours at once and go
// into a binary tree of free blocks keyed by size.
//
// Chunk (one malloc block of capacity + 42 bytes):
//   offset  size  meaning
//   0       4     capacity: data bytes of the chunk's first block
//   4       4     reference base: the 32-bit reference of this chunk's byte 0
//   8       8     next chunk (null for the last)
//   16      12    header of the first block, its data from offset 28
//   28+cap  8     end marker: a block header whose size is -1
//   the rest of the 42 bytes (6) is spare.
//
// Block header (12 bytes, then the data):
//   offset  size  meaning
//   0       4     distance in bytes back to the physically preceding block's
//                 header in the same chunk; 0 for a chunk's first block
//   4       4     signed size: data bytes; positive when free, negated in use,
//                 -1 for the end marker
//   8       4     requested size: the byte count the caller asked for (in use)
//
// A free block keeps its place in the tree in its first 16 data bytes, four
// 32-bit block references: the child with smaller sizes, the child with larger
// sizes, the parent (for a block chained behind a tree node of the same size:
// its predecessor in that chain), the next free block of the same size.  That
// is why no block has fewer than 16 data bytes.  A reference is the block
// header's offset in its chunk plus the chunk's reference base; the bases add
// up the chunk sizes in the order the chunks were made, so references fit in
// 32 bits while the chunks lie anywhere in the address space.  0 is no block.
//
// Data sizes are multiples of 4, except the last block of a chunk of odd
// capacity; data addresses are 4-byte aligned (not 8).  Header fields are read
// and written bytewise, so the end marker of an odd chunk may lie unaligned.
//
// Not thread-safe: the program runs on one thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class VPoolAllocator {
 public:
  // Called when no block can be had, with the size as the caller gave it;
  // returns nonzero to have the allocation tried again.
  using LowMemoryProc = int32_t (*)(uint32_t requestedSize);

  // The capacity of the first chunk and the least capacity of every chunk.
  static constexpr uint32_t kMinChunkCapacity = 65535;
  // Bytes a chunk takes beyond its capacity.
  static constexpr uint32_t kChunkOverhead = 42;
  // Bytes of a block header.
  static constexpr uint32_t kBlockHeaderSize = 12;
  // The least data size of a block: room for the free-tree links.
  static constexpr uint32_t kMinBlockSize = 16;
  // The largest size Allocate accepts.
  static constexpr uint32_t kMaxRequest = 0x7FFF0000;

  // Obtains the first chunk (65,535 bytes) and makes its single block the
  // tree root; no callback, no limit, growth enabled.  When the chunk cannot be
  // had the pool starts empty and the first Allocate grows it.
  VPoolAllocator();
  // Gives back every chunk (FreeAll).
  ~VPoolAllocator();
  VPoolAllocator(const VPoolAllocator&) = delete;
  VPoolAllocator& operator=(const VPoolAllocator&) = delete;

  // A block of at least size bytes (rounded up to a multiple of 4, at least
  // 16), best fit, 4-byte aligned; null when none fits and the pool may not
  // grow (growth disabled, refused by the limit, or malloc failed) and no
  // callback asks for a retry, or when size exceeds kMaxRequest.  The caller
  // gives it back with Free.
  void* Allocate(uint32_t size);
  // Gives back a block from Allocate; null and addresses outside the pool's
  // chunks are ignored.  Requires: the block is in use (not freed twice).
  void Free(void* address);
  // Gives every chunk back to the heap; every block address becomes invalid
  // and the pool is empty (a later Allocate grows it anew).
  void FreeAll();

  // Settings that the system itself leaves at their defaults.
  // Upper bound on the total capacity (0: none).  Growth is refused when the
  // total plus the rounded request would pass it and less than 4,096 bytes
  // remain under it.
  void SetLimit(uint32_t limit) { limit_ = limit; }
  void SetLowMemoryProc(LowMemoryProc proc) { lowMemoryProc_ = proc; }
  void SetGrowthEnabled(bool enabled) { growthEnabled_ = enabled; }

  uint32_t GetChunkCount() const { return chunkCount_; }
  // The sum of the chunks' capacities.
  uint32_t GetTotalCapacity() const { return totalCapacity_; }

  // The data size of the block behind an address from Allocate (at least the
  // rounded request) and the size that was asked for.
  static uint32_t BlockSize(const void* address);
  static uint32_t RequestedSize(const void* address);

  // Diagnostics.  One block as seen in a walk of the chunks.
  struct BlockInfo {
    uint32_t chunk;    // 0-based, in the order the chunks were made
    const void* data;  // the block's data address
    int32_t size;      // data bytes, positive when free, negated in use
  };
  // Every block of every chunk, in chunk and address order.
  std::vector<BlockInfo> Blocks() const;
  // Checks every invariant of the chunks and the free tree: headers chained
  // back correctly and ending at the end marker, no block below 16 bytes, no
  // two free neighbours, every free block in the tree exactly once, the tree
  // ordered by size with one node per size and equal sizes chained behind it,
  // parent links right, the counters matching the chunks.  Returns "" when all
  // hold, else a description of the first fault found.
  std::string CheckConsistency() const;

 private:
  struct Chunk {
    uint8_t* base;     // the malloc block
    uint32_t refBase;  // the reference of base[0]
    uint32_t bytes;    // capacity + kChunkOverhead
  };
  using Ref = uint32_t;

  bool AddChunk(uint32_t capacity);
  bool Grow(uint32_t rounded);
  Ref TakeBestFit(uint32_t rounded);
  void* Carve(Ref block, uint32_t rounded, uint32_t requested);

  void TreeInsert(Ref block);
  void TreeRemove(Ref block);

  uint8_t* At(Ref ref) const;
  Ref RefOf(const uint8_t* header) const;
  const Chunk* ChunkOfRef(Ref ref) const;

  uint32_t chunkCount_ = 0;
  uint32_t totalCapacity_ = 0;
  uint32_t limit_ = 0;
  // The chunks in the order they were made (reference bases ascending); the
  // chunk headers also link them in that order.
  std::vector<Chunk> chunks_;
  // Indexes into chunks_ sorted by chunk address, to find the chunk of a block.
  std::vector<uint32_t> byAddress_;
  LowMemoryProc lowMemoryProc_ = nullptr;
  bool growthEnabled_ = true;
  Ref root_ = 0;
};

// The pool of the framework; null before CreateGlobalPoolAllocator and after
// DeleteGlobalPoolAllocator.
extern VPoolAllocator* gPoolAllocator;
inline VPoolAllocator* GetPoolAllocator() { return gPoolAllocator; }

// Creates the global pool unless one exists; false when it could not be
// allocated (gPoolAllocator stays null).
bool CreateGlobalPoolAllocator();
// Frees every chunk of the global pool, deletes it and clears gPoolAllocator.
void DeleteGlobalPoolAllocator();
