#include "maintenance/files/fast_read.h"

#include <algorithm>
#include <cstring>

#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"

int64_t FastReadCallCount = 0;
int64_t FastReadFileReadCount = 0;

AFastRead::AFastRead(int16_t file, int32_t bytes) : file_(file) {
  pageCount_ =
      std::max<int32_t>(1, int32_t((int64_t(std::max(bytes, 0)) + kPageBytes - 1) / kPageBytes));
  cache_ = static_cast<uint8_t*>(TbxPtrNew(pageCount_ * kPageBytes));
}

AFastRead::~AFastRead() { TbxPtrDispose(cache_); }

void AFastRead::Seek(int32_t offset) {
  if (position_ == -1) TbxFileSetPos(file_, kTbxFromStart, offset);
  position_ = offset;
}

void AFastRead::Refill(int32_t limit) {
  cacheStart_ = position_ - position_ % kPageBytes;
  int32_t amount = pageCount_ * kPageBytes;
  if (limit > 0 && limit < amount) amount = (limit + kPageBytes - 1) / kPageBytes * kPageBytes;
  int32_t count = amount;
  ++FastReadFileReadCount;
  if (TbxFileSetPos(file_, kTbxFromStart, cacheStart_) != kNoErr) count = 0;
  else TbxFileRead(file_, &count, cache_);
  cached_ = std::max(count, 0);
  cacheEmpty_ = 0;
}

int32_t AFastRead::Read(void* destination, int32_t length, int32_t limit) {
  ++FastReadCallCount;
  if (length <= 0 || position_ < 0) return 0;
  if (cache_ && length <= (pageCount_ - 1) * kPageBytes) {
    if (cacheEmpty_ || position_ < cacheStart_ || position_ >= cacheStart_ + cached_ ||
        int64_t(position_) + length >= int64_t(cacheStart_) + cached_)
      Refill(limit);
    // Deliver what the cache holds from the position (nothing past the end).
    const int32_t available = std::max(0, cacheStart_ + cached_ - position_);
    length = std::min(length, available);
    if (destination && length > 0)
      std::memcpy(destination, cache_ + (position_ - cacheStart_), size_t(length));
    position_ += length;
    return length;
  }
  int32_t count = length;
  if (TbxFileSetPos(file_, kTbxFromStart, position_) != kNoErr) return 0;
  if (!destination) return length;
  ++FastReadFileReadCount;
  TbxFileRead(file_, &count, destination);
  return std::max(count, 0);
}
