// A buffered sequential writer over an open segment file.
//
// The operations that rewrite a whole data file (compaction, repair by record
// tags) write it in many small pieces; AFastAppend collects them in a
// 32768-byte window of the file and writes the window in one call.  The file
// belongs to the caller: the appender never opens or closes it.
//
// What is written is let go to the disk (TbxFileStartWriting) every few
// megabytes, so that the sync at the end of the rewrite finds most of it
// there already.
//
// The window starts at `bufferStart` and holds `buffered` bytes counted from
// there.  A position moved forward by at most the largest gap (the caller
// passes the segment's block size) stays in the window; the bytes skipped are
// written with it as they are in the buffer (zero when never written).
#pragma once

#include <cstdint>

#include "kernel/values/object.h"
#include "platform/tbx_types.h"

class AFastAppend : public VObject {
 public:
  static constexpr int32_t kWindowBytes = 32768;
  // Bytes written before they are let go to the disk together.
  static constexpr int32_t kStartWritingBytes = 4 << 20;

  // The position starts at the file's current position.
  AFastAppend(int16_t file, int32_t largestGap);
  // Writes what is buffered; its result is lost, so callers Flush first.
  ~AFastAppend() override;

  // Appends length bytes at the position and advances it.  A write of more
  // than 32768 bytes goes straight to the file.  The platform's code: 0, or
  // the first failure (also of a flush it needed).
  OSErr Write(const void* data, int32_t length);
  // Moves the position; far moves flush the window and start a new one.
  // The result of that flush.
  OSErr SetPosition(int32_t offset);
  // Writes the buffered bytes (positioning at the window's start); the
  // platform's code.  The window stays, so later writes into it rewrite it.
  OSErr Flush();

  int32_t Position() const { return position_; }
  int16_t File() const { return file_; }

 private:
  uint8_t buffer_[kWindowBytes];
  int32_t filled_ = 0;  // bytes from the window's start written or zeroed
  int32_t position_ = 0;
  int32_t bufferStart_ = -1;  // -1: no window yet
  int32_t buffered_ = 0;
  int32_t largestGap_ = 0;
  int32_t writingFrom_ = -1;  // the start of what is written and not let go yet
  int16_t file_ = 0;
  OSErr StartWindowAt(int32_t offset);
  // Notes bytes [offset, end) written; lets them go when enough gathered.
  void Written(int32_t offset, int32_t end);
};

// Appender flushes since start-up (for diagnosis).
extern int64_t FastAppendFlushCount;
