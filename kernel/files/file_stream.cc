#include "kernel/files/file_stream.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "kernel/containers/memory_mgr.h"
#include "kernel/files/vfile.h"

namespace {

constexpr int32_t kDefaultBufferCapacity = 65536;
constexpr int32_t kFindPiece = 1024;

int32_t Narrow(int64_t value) { return value > INT32_MAX ? -1 : int32_t(value); }

}  // namespace

VFileStream::VFileStream(VFile* file, int16_t shareMode) : shareMode_(shareMode), file_(file) {}

VFileStream::~VFileStream() {
  FreeBuffer();
  if (file_ != nullptr && file_->GetWriterStream() == this) file_->SetWriterStream(nullptr);
  CloseOwnedOpening();
}

void VFileStream::ForgetFile(VFile* file) {
  if (file_ != file) return;
  file_ = nullptr;
  ownsOpen_ = false;
}

void VFileStream::AllocateBuffer() {
  FreeBuffer();
  VMemoryMgr* memory = GetMemoryMgr();
  while (memory != nullptr && bufferCapacity_ > 0) {
    buffer_ = static_cast<uint8_t*>(memory->NewPtr(bufferCapacity_));
    if (buffer_ != nullptr) break;
    bufferCapacity_ /= 2;
  }
}

void VFileStream::FreeBuffer() {
  if (buffer_ != nullptr) GetMemoryMgr()->DisposePtr(buffer_);
  buffer_ = nullptr;
  bufferFill_ = 0;
}

int16_t VFileStream::CloseOwnedOpening() {
  if (!ownsOpen_ || file_ == nullptr) return kFileErrNone;
  ownsOpen_ = false;
  return file_->Close(true);
}

void VFileStream::CopyFileError() {
  if (file_ != nullptr) GetErrorStack().CopyNewestFrom(file_->GetErrorStack());
}

// ----- Opening and closing -----

int16_t VFileStream::OpenReading() {
  if (open_) return kFileErrAlreadyOpen;
  if (file_ == nullptr) return kFileErrNotFound;
  ownsOpen_ = false;
  if (file_->GetStatus() <= kPathExists) {
    if (file_->Open(1, shareMode_) != kFileErrNone) return kFileErrCannotOpen;
    ownsOpen_ = true;
  }
  position_ = 0;
  bufferStart_ = 0;
  size_ = std::max<int64_t>(file_->GetSize64(), 0);
  if (bufferCapacity_ == 0) bufferCapacity_ = kDefaultBufferCapacity;
  if (size_ < bufferCapacity_) bufferCapacity_ = int32_t(size_);
  AllocateBuffer();
  if (size_ > 0 && buffer_ == nullptr) {
    CloseOwnedOpening();
    return kFileErrMemory;
  }
  open_ = true;
  writing_ = false;
  error_ = kFileErrNone;
  return kFileErrNone;
}

int16_t VFileStream::OpenWriting() {
  if (open_) return kFileErrAlreadyOpen;
  if (file_ == nullptr) return kFileErrCannotOpen;
  if (file_->GetWriterStream() != nullptr) return kFileErrAlreadyOpen;
  const VPathStatus status = file_->GetStatus();
  if (status == kPathOpenRead) return kFileErrReadOnly;
  ownsOpen_ = false;
  if (status <= kPathExists) {
    if (file_->Open(2, shareMode_) != kFileErrNone) return kFileErrCannotOpen;
    ownsOpen_ = true;
  }
  position_ = 0;
  bufferStart_ = 0;
  size_ = std::max<int64_t>(file_->GetSize64(), 0);  // before attaching: the file's own
  if (bufferCapacity_ == 0) bufferCapacity_ = kDefaultBufferCapacity;
  AllocateBuffer();
  if (buffer_ == nullptr) {
    CloseOwnedOpening();
    return kFileErrMemory;
  }
  file_->SetWriterStream(this);
  open_ = true;
  writing_ = true;
  error_ = kFileErrNone;
  return kFileErrNone;
}

int16_t VFileStream::CloseReading() {
  if (!open_) return error_;
  if (writing_) return kFileErrOpenForWriting;
  FreeBuffer();
  open_ = false;
  const int16_t result = ownsOpen_ ? CloseOwnedOpening() : error_;
  error_ = kFileErrNotOpen;
  return result;
}

int16_t VFileStream::CloseWriting(bool setEnd) {
  if (!open_) return error_;
  if (!writing_) return kFileErrNotOpenForWriting;
  int16_t result = Flush();
  if (file_ != nullptr) file_->SetWriterStream(nullptr);
  FreeBuffer();
  if (setEnd && file_ != nullptr) {
    const int16_t err = file_->SetSize(size_);
    if (result == kFileErrNone) result = err;
  }
  const int16_t closed = CloseOwnedOpening();
  if (result == kFileErrNone) result = closed;
  if (result == kFileErrNone) result = error_;
  open_ = false;
  writing_ = false;
  error_ = kFileErrNotOpen;
  return result;
}

// ----- Transfers -----

int16_t VFileStream::Flush() {
  if (error_ > 0 || !open_ || !writing_ || bufferFill_ == 0 || file_ == nullptr) {
    return kFileErrNone;
  }
  file_->SetPos(bufferStart_);
  const int16_t err = file_->Write(buffer_, bufferFill_);
  if (err != kFileErrNone) CopyFileError();
  bufferFill_ = 0;
  bufferStart_ = position_;
  return err;
}

int16_t VFileStream::Refill() {
  file_->SetPos(position_);
  bufferStart_ = position_;
  int32_t got = bufferCapacity_;
  int16_t err = kFileErrNone;
  if (buffer_ != nullptr && got > 0) {
    err = file_->Read(buffer_, &got);
  } else {
    got = 0;
  }
  bufferFill_ = got;
  if (err == kFileErrEndOfData) return kFileErrNone;  // a short read fills what there is
  return err;
}

int16_t VFileStream::DoGetData(void* destination, int32_t* count) {
  const int32_t wanted = std::max(*count, 0);
  *count = 0;
  if (error_ != kFileErrNone) return error_;
  if (!open_) return kFileErrNotOpen;
  if (writing_) return kFileErrOpenForWriting;
  if (file_ == nullptr) return kFileErrNotFound;
  if (wanted == 0) return kFileErrNone;

  VFileStream* writer = file_->GetWriterStream();
  if (writer != nullptr && writer != this) {
    // Another stream writes this file: its bytes first, then read what is there.
    writer->Flush();
    file_->SetSize(writer->GetSize64());
    size_ = std::max<int64_t>(file_->GetSize64(), 0);
    file_->SetPos(position_);
    int32_t got = wanted;
    const int16_t err = file_->Read(destination, &got);
    position_ += got;
    *count = got;
    return err;
  }

  const int64_t end = position_ + wanted;
  if (buffer_ != nullptr && position_ >= bufferStart_ && end <= bufferStart_ + bufferFill_) {
    std::memcpy(destination, buffer_ + (position_ - bufferStart_), size_t(wanted));
    position_ = end;
    *count = wanted;
    return kFileErrNone;
  }
  if (wanted <= bufferCapacity_) {
    const int16_t err = Refill();
    if (err != kFileErrNone) return err;
    const int32_t got = std::min(wanted, bufferFill_);
    if (got > 0) std::memcpy(destination, buffer_, size_t(got));
    position_ += got;
    *count = got;
    return got < wanted ? kFileErrEndOfData : kFileErrNone;
  }
  // Larger than the buffer: straight into the caller's memory.
  file_->SetPos(position_);
  int32_t got = wanted;
  const int16_t err = file_->Read(destination, &got);
  position_ += got;
  *count = got;
  return err;
}

int16_t VFileStream::DoPutData(const void* source, int32_t count) {
  if (error_ != kFileErrNone) return error_;
  if (!open_ || !writing_) return kFileErrNotOpenForWriting;
  if (file_ == nullptr) return kFileErrNotFound;
  if (count <= 0) return kFileErrNone;
  const int64_t end = position_ + count;
  if (bufferFill_ > 0 && (position_ < bufferStart_ || position_ > bufferStart_ + bufferFill_ ||
                          end > bufferStart_ + bufferCapacity_)) {
    const int16_t err = Flush();
    if (err != kFileErrNone) return err;
  }
  if (bufferFill_ == 0) bufferStart_ = position_;
  if (end > bufferStart_ + bufferCapacity_) {
    file_->SetPos(position_);
    const int16_t err = file_->Write(source, count);
    if (err != kFileErrNone) {
      CopyFileError();
      return err;
    }
  } else {
    std::memcpy(buffer_ + (position_ - bufferStart_), source, size_t(count));
    bufferFill_ = std::max(bufferFill_, int32_t(end - bufferStart_));
  }
  position_ = end;
  size_ = std::max(size_, end);
  if (bufferFill_ == 0) bufferStart_ = position_;
  return kFileErrNone;
}

// ----- Size and position -----

int32_t VFileStream::GetSize() { return Narrow(size_); }

int32_t VFileStream::GetPos() {
  if (!open_ || (error_ != kFileErrNone && error_ != kFileErrEndOfData)) return -1;
  return Narrow(position_);
}

int16_t VFileStream::SetSize(int32_t size) {
  if (!open_ || !writing_) return kFileErrNotOpenForWriting;
  if (file_ == nullptr) return kFileErrNotFound;
  if (size < 0) return kFileErrEndOfData;
  size_ = size;
  if (size <= bufferStart_) {
    bufferFill_ = 0;
  } else if (size - bufferStart_ < bufferFill_) {
    bufferFill_ = int32_t(size - bufferStart_);
  }
  if (bufferFill_ == 0) bufferStart_ = position_;
  return file_->SetSize(size);
}

int16_t VFileStream::SetPos(int32_t position) {
  if (error_ > kFileErrEndOfData) return error_;
  if (position < 0) {
    error_ = kFileErrEndOfData;
    return error_;
  }
  if (file_ == nullptr) return kFileErrNotFound;
  if (writing_) {
    int16_t err = kFileErrNone;
    if (position > bufferStart_ + bufferFill_) err = Flush();
    if (err == kFileErrNone && position > size_) {
      err = file_->SetSize(position);
      if (err == kFileErrNone) size_ = position;
    }
    if (err == kFileErrNone) position_ = position;
    error_ = err;
    return err;
  }
  if (position > size_) {
    error_ = kFileErrEndOfData;
    return error_;
  }
  position_ = position;
  error_ = kFileErrNone;
  return kFileErrNone;
}

// ----- Searching -----

int32_t VFileStream::FindPattern(const uint8_t* pattern, int32_t patternSize) {
  if (!open_ || writing_ || error_ != kFileErrNone || file_ == nullptr || patternSize <= 0) {
    return 0;
  }
  uint8_t piece[kFindPiece];
  int64_t pieceStart = -1;
  int32_t pieceFill = 0;
  // The byte at a file offset, from the buffer where it covers it, else from
  // 1,024-byte pieces of the file.  False at the end or on a read error.
  auto byteAt = [&](int64_t at, uint8_t* out) {
    if (buffer_ != nullptr && at >= bufferStart_ && at < bufferStart_ + bufferFill_) {
      *out = buffer_[at - bufferStart_];
      return true;
    }
    if (pieceStart < 0 || at < pieceStart || at >= pieceStart + pieceFill) {
      file_->SetPos(at);
      int32_t got = kFindPiece;
      const int16_t err = file_->Read(piece, &got);
      if (err != kFileErrNone && err != kFileErrEndOfData) return false;
      pieceStart = at;
      pieceFill = got;
      if (got == 0) return false;
    }
    *out = piece[at - pieceStart];
    return true;
  };
  for (int64_t i = position_; i + patternSize <= size_; ++i) {
    bool match = true;
    for (int32_t k = 0; k < patternSize && match; ++k) {
      uint8_t b;
      if (!byteAt(i + k, &b)) return 0;
      match = b == pattern[k];
    }
    if (match) return Narrow(i + patternSize) < 0 ? 0 : int32_t(i + patternSize);
  }
  return 0;
}
