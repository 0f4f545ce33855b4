#include "chart/module/document/ct_doc_stream.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "chart/module/support/ct_memory.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/reals.h"

namespace {

constexpr size_t kStreamBuffer = 8192;

void Reverse(uint8_t* p, int8_t width) { std::reverse(p, p + width); }

}  // namespace

void CtSwapFields(void* record, int32_t size, const CtSwapField* fields, int32_t count) {
  auto* bytes = static_cast<uint8_t*>(record);
  for (int32_t i = 0; i < count; ++i)
    if (fields[i].offset >= 0 && fields[i].offset + fields[i].width <= size)
      Reverse(bytes + fields[i].offset, fields[i].width);
}

void CtSwapFillStyleAt(uint8_t* record, int32_t offset) {
  Reverse(record + offset + 2, 4);
  // The intensity of a solid style; a pattern's bytes stay as they are.
  if (record[offset] == 1) Reverse(record + offset + 6, 2);
}

void CtSwapLineStyleAt(uint8_t* record, int32_t offset) {
  CtSwapFillStyleAt(record, offset);
  Reverse(record + offset + 14, 2);
}

void CtSwapTextStyleAt(uint8_t* record, int32_t offset) {
  Reverse(record + offset, 2);
  Reverse(record + offset + 2, 2);
  Reverse(record + offset + 6, 4);
}

void CtSwapRectAt(uint8_t* record, int32_t offset) {
  for (int i = 0; i < 4; ++i) Reverse(record + offset + 2 * i, 2);
}

CtDocStream CtDocStream::ForBlock(TbxHandle block, int32_t offset) {
  CtDocStream s;
  s.block_ = block;
  s.position_ = offset;
  return s;
}

CtDocStream CtDocStream::ForFile(int16_t ref) {
  CtDocStream s;
  s.file_ = ref;
  int64_t mark = 0, length = 0;
  if (TbxFileGetPos(ref, &mark) == 0 && TbxFileGetLength(ref, &length) == 0)
    s.end_ = std::max<int64_t>(length - mark, 0);
  return s;
}

int32_t CtDocStream::Remaining() const {
  if (file_ != 0) return int32_t(std::clamp<int64_t>(end_ - position_, 0, INT32_MAX));
  return std::max<int32_t>(CtHandleSize(block_) - position_, 0);
}

void CtDocStream::FillBuffer() {
  // What is left of the buffer moves to its front, then the file fills it.
  buffer_.erase(buffer_.begin(), buffer_.begin() + std::ptrdiff_t(bufferAt_));
  bufferAt_ = 0;
  const size_t have = buffer_.size();
  buffer_.resize(kStreamBuffer);
  int32_t count = int32_t(kStreamBuffer - have);
  const OSErr err = TbxFileRead(file_, &count, buffer_.data() + have);
  buffer_.resize(have + size_t(std::max<int32_t>(count, 0)));
  if (err != 0 && err != -39) Fail(err);
}

void CtDocStream::Read(void* out, int32_t n) {
  if (error_ != 0) return;
  if (n <= 0) return Fail(kCtErrReadEmpty);
  if (file_ != 0) {
    if (n > Remaining()) return Fail(-39);
    auto* to = static_cast<uint8_t*>(out);
    for (int32_t done = 0; done < n;) {
      if (bufferAt_ == buffer_.size()) {
        FillBuffer();
        if (error_ != 0) return;
        if (bufferAt_ == buffer_.size()) return Fail(-39);
      }
      const size_t piece = std::min(buffer_.size() - bufferAt_, size_t(n - done));
      std::memcpy(to + done, buffer_.data() + bufferAt_, piece);
      bufferAt_ += piece;
      done += int32_t(piece);
    }
  } else {
    if (n > Remaining()) return Fail(kCtErrReadPastEnd);
    std::memcpy(out, static_cast<const uint8_t*>(CtHandleData(block_)) + position_, size_t(n));
  }
  position_ += n;
}

void CtDocStream::Write(const void* bytes, int32_t n) {
  if (error_ != 0) return;
  if (n <= 0) return Fail(kCtErrWriteEmpty);
  if (file_ != 0) {
    const auto* from = static_cast<const uint8_t*>(bytes);
    buffer_.insert(buffer_.end(), from, from + n);
    if (buffer_.size() >= kStreamBuffer) Flush();
    if (error_ != 0) return;
  } else {
    const int32_t size = CtHandleSize(block_);
    if (n > INT32_MAX - position_) return Fail(-108);
    if (position_ + n > size) {
      // Geometric growth: the block holds spare room until TrimBlock.
      const int64_t want = std::max<int64_t>(int64_t(position_) + n, int64_t(size) * 2 + 1024);
      CtSetHandleSize(block_, int32_t(std::min<int64_t>(want, INT32_MAX)));
      if (TbxMemoryError() != 0 || CtHandleSize(block_) < position_ + n)
        return Fail(TbxMemoryError() != 0 ? TbxMemoryError() : int16_t(-108));
    }
    std::memcpy(static_cast<uint8_t*>(CtHandleData(block_)) + position_, bytes, size_t(n));
  }
  position_ += n;
}

void CtDocStream::Flush() {
  if (file_ == 0 || buffer_.empty() || error_ != 0) return;
  const int32_t want = int32_t(buffer_.size());
  int32_t count = want;
  const OSErr err = TbxFileWrite(file_, &count, buffer_.data());
  buffer_.clear();
  if (err != 0) return Fail(err);
  if (count != want) Fail(-34);
}

void CtDocStream::TrimBlock() {
  if (file_ == 0 && block_ && CtHandleSize(block_) > position_) CtSetHandleSize(block_, position_);
}

void CtDocStream::Skip(int32_t n) {
  uint8_t buffer[512];
  while (n > 0 && error_ == 0) {
    const int32_t piece = std::min<int32_t>(n, int32_t(sizeof buffer));
    Read(buffer, piece);
    n -= piece;
  }
}

uint8_t CtDocStream::Read8() {
  uint8_t v = 0;
  Read(&v, 1);
  return v;
}

int16_t CtDocStream::Read16() {
  uint8_t b[2] = {0, 0};
  Read(b, 2);
  if (error_ != 0) return 0;
  if (foreign_) Reverse(b, 2);
  int16_t v;
  std::memcpy(&v, b, 2);
  return v;
}

int32_t CtDocStream::Read32() {
  uint8_t b[4] = {0, 0, 0, 0};
  Read(b, 4);
  if (error_ != 0) return 0;
  if (foreign_) Reverse(b, 4);
  int32_t v;
  std::memcpy(&v, b, 4);
  return v;
}

double CtDocStream::ReadReal() {
  uint8_t b[10] = {};
  Read(b, 10);
  if (error_ != 0) return 0;
  double d = 0;
  Extended80ToDouble(b, &d);
  return d;
}

void CtDocStream::WriteReal(double v) {
  uint8_t b[10];
  DoubleToExtended80(v, b);
  Write(b, 10);
}

void CtDocStream::ReadLongBlock(TbxHandle* out, int32_t limit) {
  *out = {};
  const int32_t n = Read32();
  if (error_ != 0 || n < 0) return;
  if (n > limit || n > Remaining()) return Fail(n > limit ? kCtErrBadDocument : kCtErrReadPastEnd);
  TbxHandle h = CtNewHandle(n);
  if (!h) return Fail(TbxMemoryError() != 0 ? TbxMemoryError() : int16_t(-108));
  if (n > 0) Read(CtHandleData(h), n);
  if (error_ != 0) {
    CtDisposeHandle(h);
    return;
  }
  *out = h;
}

void CtDocStream::WriteLongBlock(TbxHandle block) {
  if (!block) return Write32(-1);
  const int32_t n = CtHandleSize(block);
  Write32(n);
  if (n > 0) Write(CtHandleData(block), n);
}
