#include "maintenance/files/fast_append.h"

#include <cstring>

#include "platform/tbx_files.h"

int64_t FastAppendFlushCount = 0;

namespace {

// Positions the file at offset for a write.  A file shorter than offset is
// first lengthened to it (its new bytes are zero), so a window or a direct
// write may start past the bytes written so far.
OSErr PositionForWrite(int16_t file, int32_t offset) {
  OSErr err = TbxFileSetPos(file, kTbxFromStart, offset);
  if (err != kEofErr) return err;
  err = TbxFileSetLength(file, offset);
  return err == kNoErr ? TbxFileSetPos(file, kTbxFromStart, offset) : err;
}

}  // namespace

AFastAppend::AFastAppend(int16_t file, int32_t largestGap) : largestGap_(largestGap), file_(file) {
  int64_t mark = 0;
  if (TbxFileGetPos(file, &mark) == kNoErr && mark >= 0 && mark <= INT32_MAX)
    position_ = int32_t(mark);
}

AFastAppend::~AFastAppend() { Flush(); }

OSErr AFastAppend::Flush() {
  if (buffered_ == 0 || bufferStart_ < 0) return kNoErr;
  ++FastAppendFlushCount;
  OSErr err = PositionForWrite(file_, bufferStart_);
  int32_t count = buffered_;
  if (err == kNoErr) err = TbxFileWrite(file_, &count, buffer_);
  if (err == kNoErr && count != buffered_) err = kIOErr;
  // Keep the bytes on a failure: a retried Flush writes them again.
  if (err == kNoErr) {
    Written(bufferStart_, bufferStart_ + buffered_);
    buffered_ = 0;
  }
  return err;
}

void AFastAppend::Written(int32_t offset, int32_t end) {
  // Writes go mostly front to back; one further back starts the range again.
  if (writingFrom_ < 0 || offset < writingFrom_) writingFrom_ = offset;
  if (end - writingFrom_ < kStartWritingBytes) return;
  TbxFileStartWriting(file_, writingFrom_, end - writingFrom_);
  writingFrom_ = end;
}

// Flushes and makes offset the window's start.  The buffer keeps its bytes:
// the window is rewritten from its start, as the text of its first owner was.
OSErr AFastAppend::StartWindowAt(int32_t offset) {
  const OSErr err = Flush();
  if (err != kNoErr) return err;
  // The window starts as zeros; only the bytes a write skips are zeroed, when
  // it skips them.
  filled_ = 0;
  bufferStart_ = offset;
  return kNoErr;
}

OSErr AFastAppend::Write(const void* data, int32_t length) {
  if (length <= 0) return kNoErr;
  if (length > kWindowBytes) {
    OSErr err = PositionForWrite(file_, position_);
    int32_t count = length;
    if (err == kNoErr) err = TbxFileWrite(file_, &count, data);
    if (err == kNoErr) Written(position_, position_ + count);
    position_ += count;
    return err;
  }
  // A write without a window (or outside it) starts one at the position.
  if (bufferStart_ < 0 || position_ < bufferStart_ ||
      int64_t(position_) + length >= int64_t(bufferStart_) + kWindowBytes) {
    const OSErr err = StartWindowAt(position_);
    if (err != kNoErr) return err;
  }
  const int32_t at = position_ - bufferStart_;
  if (at > filled_) std::memset(buffer_ + filled_, 0, size_t(at - filled_));
  std::memcpy(buffer_ + at, data, size_t(length));
  if (at + length > filled_) filled_ = at + length;
  position_ += length;
  if (position_ - bufferStart_ > buffered_) buffered_ = position_ - bufferStart_;
  return kNoErr;
}

OSErr AFastAppend::SetPosition(int32_t offset) {
  OSErr err = kNoErr;
  if (bufferStart_ < 0 || int64_t(offset) - position_ > largestGap_ || offset < bufferStart_ ||
      int64_t(offset) > int64_t(bufferStart_) + kWindowBytes)
    err = StartWindowAt(offset);
  position_ = offset;
  return err;
}
