// A page-cached reader over an open segment file.
//
// The data check, the repair by record tags and the compaction read record
// headers, records and pages one after the other; AFastRead reads the file in
// whole 4096-byte pages, page count at a time, and serves the small reads from
// that cache.  The file belongs to the caller.
#pragma once

#include <cstdint>

#include "kernel/values/object.h"
#include "platform/tbx_types.h"

class AFastRead : public VObject {
 public:
  static constexpr int32_t kPageBytes = 4096;

  // A cache of bytes rounded up to whole pages, at least one page.
  AFastRead(int16_t file, int32_t bytes);
  ~AFastRead() override;

  // Sets the position of the next Read (the first call also positions the file).
  void Seek(int32_t offset);
  // Delivers up to length bytes at the position into destination (or skips
  // them when it is null) and advances the position.  A read longer than
  // (page count - 1) pages bypasses the cache and leaves the position where it
  // was.  limit > 0 caps a refill at limit rounded up to a page.  The bytes
  // delivered: fewer near the end of the file.
  int32_t Read(void* destination, int32_t length, int32_t limit);

  int32_t Position() const { return position_; }

 private:
  void Refill(int32_t limit);

  int32_t pageCount_ = 1;
  int16_t file_ = 0;
  int32_t cacheEmpty_ = 1;
  uint8_t* cache_ = nullptr;
  int32_t cached_ = 0;
  int32_t cacheStart_ = 0;
  int32_t position_ = -1;
};

// Reader calls and the file reads they made since start-up (for diagnosis).
extern int64_t FastReadCallCount;
extern int64_t FastReadFileReadCount;
