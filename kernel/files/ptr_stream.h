// A read-only stream over a caller's fixed memory block.
//
// The block stays the caller's and must outlive the stream's reading.  Every
// write operation gives 205.
#pragma once

#include <cstdint>

#include "kernel/files/vstream.h"

class VPtrStream : public VStream {
 public:
  // A null address or a negative size gives a stream over no bytes.
  VPtrStream(const void* address, int32_t size);
  ~VPtrStream() override = default;

  // 202 when open; position 0.
  int16_t OpenReading() override;
  int16_t OpenWriting() override;  // 205
  // The pending error when not open; otherwise closes, leaving 201 unless the
  // stream holds no data or an error above 200.
  int16_t CloseReading() override;
  int16_t CloseWriting(bool setEnd) override;                     // 205
  int16_t DoPutData(const void* source, int32_t count) override;  // 205
  // 201 when not open; 200 when fewer bytes are left than asked.
  int16_t DoGetData(void* destination, int32_t* count) override;
  int32_t GetSize() override { return size_; }
  int32_t GetPos() override;
  int16_t SetSize(int32_t size) override;  // 205
  // A position past the size, or a negative one, sets 200 and leaves the
  // position; otherwise the error becomes 0 unless it is above 200.
  int16_t SetPos(int32_t position) override;

 protected:
  int32_t FindPattern(const uint8_t* pattern, int32_t patternSize) override;

 private:
  bool open_ = false;
  const uint8_t* data_;
  int32_t position_ = 0;
  int32_t size_;
};
