// VCacheWriteBuffer: the cache flush's coalescing write buffer, and
// CacheWriteAt, the one place where the flush's bytes reach a segment file.
//
// The flush hands every item to Write in file-address order.  Items whose
// addresses follow on from the pending run are appended to it, so adjacent
// record blocks, pages and bitmaps go out in one platform write of up to
// 1 MB.  Each item's length is rounded up to whole blocks of the first
// segment (RoundToBlockSize), so the next item of an adjacent block starts
// exactly where the run ends; the rounding bytes are written as zeros.
//
// An item may carry an on-written action (clearing its changed mark): it runs
// only once the item's bytes were written, so an item whose write failed
// stays marked for the next flush.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/datafile/data_file.h"
#include "kernel/values/object.h"

class VCacheManager;

// Positions segment AddressSegmentIndex(address) at AddressOffset(address) + offset and writes
// length bytes (retried once after -36); adds length to the flush's bytes
// written.  0, -39 for a segment index beyond the open segments, or the
// write's code (also in LastEngineError).  May yield: no.
int16_t CacheWriteAt(DataAddress address, int32_t offset, const void* data, int32_t length);

// What the buffer writes through: CacheWriteAt unless a test installs another
// (null puts CacheWriteAt back).
using CacheWriteSink = int16_t (*)(DataAddress address, int32_t offset, const void* data,
                                   int32_t length);
void SetCacheWriteSinkForTests(CacheWriteSink sink);
// Forces the capacity of buffers made from now on (0: the normal choice).
void SetCacheWriteBufferCapacityForTests(int32_t capacity);

class VCacheWriteBuffer : public VObject {
 public:
  static constexpr int32_t kFullCapacity = 0x100000;
  static constexpr int32_t kFallbackCapacity = 0x8000;
  // Items longer than this never enter the buffer: copying them would cost
  // more than the platform write it saves.
  static constexpr int32_t kLargestBufferedItem = 0x7fff;

  // Takes 1 MB of buffer memory, else 0x8000 bytes, else none (capacity 0:
  // every item is then written directly).  owner is not owned; may be null.
  explicit VCacheWriteBuffer(VCacheManager* owner);
  // Writes the pending bytes first (their error is lost: call FlushPending
  // before when it matters).
  ~VCacheWriteBuffer() override;
  VCacheWriteBuffer(const VCacheWriteBuffer&) = delete;
  VCacheWriteBuffer& operator=(const VCacheWriteBuffer&) = delete;

  // Writes the three parts back to back at address.  With coalesce and room,
  // they join the pending run (when address continues it) or start a new run
  // after the pending bytes are written; without coalesce, when the parts
  // together are longer than kLargestBufferedItem, or when the rounded length
  // exceeds the capacity, the pending bytes are written (so the file ends as
  // if the writes had been made in order) and
  // then each part directly at address + its offset.  onWritten runs once the
  // parts are in the file.  0 or the first write error; after an error the
  // pending run is dropped with its on-written actions.
  int16_t Write(DataAddress address, bool coalesce, const void* part1, int32_t length1,
                const void* part2 = nullptr, int32_t length2 = 0, const void* part3 = nullptr,
                int32_t length3 = 0, std::function<void()> onWritten = {});
  // Writes the pending run (nothing when empty) and runs its on-written
  // actions.  0 or the write's code (the run is dropped then).
  int16_t FlushPending();

  int32_t capacity() const { return capacity_; }
  int32_t pendingBytes() const { return pending_; }
  DataAddress pendingStart() const { return start_; }
  // Writes that did not join a run while counting is on (phase 1 counts).
  int32_t uncoalescedWrites() const { return uncoalesced_; }
  void SetCountUncoalesced(bool on) { counting_ = on; }
  VCacheManager* owner() const { return owner_; }

 private:
  int16_t WriteDirect(DataAddress address, const void* const parts[3], const int32_t lengths[3]);

  VCacheManager* owner_;
  uint8_t* memory_ = nullptr;
  int32_t capacity_ = 0;
  int32_t pending_ = 0;
  DataAddress start_ = -1;
  int32_t uncoalesced_ = 0;
  bool counting_ = false;
  std::vector<std::function<void()>> onWritten_;
};
