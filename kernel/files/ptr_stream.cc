#include "kernel/files/ptr_stream.h"

#include "kernel/containers/memory_mgr.h"

VPtrStream::VPtrStream(const void* address, int32_t size)
    : data_(static_cast<const uint8_t*>(address)), size_(address && size > 0 ? size : 0) {}

int16_t VPtrStream::OpenReading() {
  if (open_) return kFileErrAlreadyOpen;
  open_ = true;
  position_ = 0;
  error_ = kFileErrNone;
  return kFileErrNone;
}

int16_t VPtrStream::OpenWriting() { return kFileErrNotSupported; }

int16_t VPtrStream::CloseReading() {
  if (!open_) return error_;
  int16_t result = error_;
  open_ = false;
  if (data_ && error_ <= kFileErrEndOfData) error_ = kFileErrNotOpen;
  return result;
}

int16_t VPtrStream::CloseWriting(bool) { return kFileErrNotSupported; }

int16_t VPtrStream::DoPutData(const void*, int32_t) { return kFileErrNotSupported; }

int16_t VPtrStream::DoGetData(void* destination, int32_t* count) {
  if (!open_) {
    *count = 0;
    return kFileErrNotOpen;
  }
  return ReadFromBlock(data_, size_, &position_, destination, count);
}

int32_t VPtrStream::GetPos() {
  if (!open_ || error_ > kFileErrEndOfData) return -1;
  return position_;
}

int16_t VPtrStream::SetSize(int32_t) { return kFileErrNotSupported; }

int16_t VPtrStream::SetPos(int32_t position) {
  if (position < 0 || position > size_) {
    if (error_ <= kFileErrEndOfData) error_ = kFileErrEndOfData;
    return kFileErrEndOfData;
  }
  position_ = position;
  if (error_ <= kFileErrEndOfData) error_ = kFileErrNone;
  return kFileErrNone;
}

int32_t VPtrStream::FindPattern(const uint8_t* pattern, int32_t patternSize) {
  if (!open_ || error_ != 0) return 0;
  return FindBytesIn(data_, position_, size_, pattern, patternSize);
}
