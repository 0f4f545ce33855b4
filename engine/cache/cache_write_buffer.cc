#include "engine/cache/cache_write_buffer.h"

#include <cstring>
#include <new>

#include "engine/cache/cache_manager.h"
#include "engine/context/engine_errors.h"

namespace {

CacheWriteSink gSink = nullptr;
int32_t gForcedCapacity = 0;

int16_t Sink(DataAddress address, int32_t offset, const void* data, int32_t length) {
  return gSink != nullptr ? gSink(address, offset, data, length)
                          : CacheWriteAt(address, offset, data, length);
}

}  // namespace

int16_t CacheWriteAt(DataAddress address, int32_t offset, const void* data, int32_t length) {
  const int32_t segment = AddressSegmentIndex(address);
  if (address < 0 || segment >= int32_t(gDataFile.segments.size()) ||
      !gDataFile.segments[size_t(segment)].open) {
    return EngineSetError(kEngineErrEof);
  }
  if (length <= 0) return 0;
  const int16_t err = WriteAtDataAddress(data, length, address, offset);
  if (err != 0) return EngineSetError(err);
  gCacheFlush.bytesWritten += length;
  return 0;
}

void SetCacheWriteSinkForTests(CacheWriteSink sink) { gSink = sink; }
void SetCacheWriteBufferCapacityForTests(int32_t capacity) { gForcedCapacity = capacity; }

VCacheWriteBuffer::VCacheWriteBuffer(VCacheManager* owner) : owner_(owner) {
  const int32_t wanted[2] = {gForcedCapacity > 0 ? gForcedCapacity : kFullCapacity,
                             gForcedCapacity > 0 ? gForcedCapacity : kFallbackCapacity};
  for (int32_t size : wanted) {
    memory_ = new (std::nothrow) uint8_t[size_t(size)];
    if (memory_ != nullptr) {
      capacity_ = size;
      break;
    }
  }
}

VCacheWriteBuffer::~VCacheWriteBuffer() {
  FlushPending();
  delete[] memory_;
}

int16_t VCacheWriteBuffer::FlushPending() {
  if (pending_ == 0) return 0;
  const int16_t err = Sink(start_, 0, memory_, pending_);
  pending_ = 0;
  std::vector<std::function<void()>> actions;
  actions.swap(onWritten_);
  if (err != 0) return err;
  for (auto& action : actions) action();
  return 0;
}

int16_t VCacheWriteBuffer::WriteDirect(DataAddress address, const void* const parts[3],
                                       const int32_t lengths[3]) {
  int32_t offset = 0;
  for (int i = 0; i < 3; ++i) {
    if (lengths[i] <= 0) continue;
    const int16_t err = Sink(address, offset, parts[i], lengths[i]);
    if (err != 0) return err;
    offset += lengths[i];
  }
  return 0;
}

int16_t VCacheWriteBuffer::Write(DataAddress address, bool coalesce, const void* part1,
                                 int32_t length1, const void* part2, int32_t length2,
                                 const void* part3, int32_t length3,
                                 std::function<void()> onWritten) {
  const void* const parts[3] = {part1, part2, part3};
  const int32_t lengths[3] = {part1 ? length1 : 0, part2 ? length2 : 0, part3 ? length3 : 0};
  const int64_t total = int64_t(lengths[0] > 0 ? lengths[0] : 0) +
                        (lengths[1] > 0 ? lengths[1] : 0) + (lengths[2] > 0 ? lengths[2] : 0);
  const int64_t rounded = total > 0x7fff0000 ? total : int64_t(RoundToBlockSize(int32_t(total)));

  if (!coalesce || total > kLargestBufferedItem || rounded > capacity_) {
    int16_t err = FlushPending();
    if (err == 0) err = WriteDirect(address, parts, lengths);
    if (err != 0) return err;
    if (counting_) ++uncoalesced_;
    if (onWritten) onWritten();
    return 0;
  }

  const bool continues =
      pending_ > 0 && address == start_ + pending_ && int64_t(pending_) + rounded <= capacity_;
  if (!continues) {
    const int16_t err = FlushPending();
    if (err != 0) return err;
    start_ = address;
    if (counting_) ++uncoalesced_;
  }
  uint8_t* at = memory_ + pending_;
  for (int i = 0; i < 3; ++i) {
    if (lengths[i] <= 0) continue;
    std::memcpy(at, parts[i], size_t(lengths[i]));
    at += lengths[i];
  }
  // The rest of the last block belongs to the item's own blocks: zeros, so no
  // bytes of an earlier item of this buffer end up in it.
  std::memset(at, 0, size_t(rounded - total));
  pending_ += int32_t(rounded);
  if (onWritten) onWritten_.push_back(std::move(onWritten));
  return 0;
}
