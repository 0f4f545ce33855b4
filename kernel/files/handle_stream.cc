#include "kernel/files/handle_stream.h"

#include <cstring>
#include <limits>

#include "kernel/containers/memory_mgr.h"

namespace {

// Growth beyond the bytes a write needs, so that small writes seldom resize.
constexpr int32_t kGrowthSlack = 1024;

}  // namespace

VHandleStream::VHandleStream(TbxHandle* handleVariable) {
  if (handleVariable && *handleVariable) {
    handle_ = *handleVariable;
  } else if (VMemoryMgr* mgr = GetMemoryMgr()) {
    handle_ = mgr->NewEmptyHandle();
    if (handleVariable) {
      *handleVariable = handle_;
    } else {
      ownsHandle_ = bool(handle_);
    }
  }
  if (handle_) {
    int32_t size = GetMemoryMgr()->GetHandleSize(handle_);
    logicalSize_ = physicalSize_ = size > 0 ? size : 0;
  }
}

VHandleStream::~VHandleStream() {
  if (open_) Unlock();
  if (ownsHandle_) GetMemoryMgr()->DisposeHandle(handle_);
}

void VHandleStream::Unlock() {
  // A handle the caller had locked before a read stays locked for the caller.
  if (!wasLocked_) GetMemoryMgr()->UnlockHandle(handle_);
  wasLocked_ = false;
}

void VHandleStream::Clear() {
  open_ = writing_ = false;
  data_ = nullptr;
  position_ = logicalSize_ = physicalSize_ = 0;
}

int16_t VHandleStream::OpenReading() {
  if (open_) return kFileErrAlreadyOpen;
  if (!handle_) return kFileErrNotFound;
  VMemoryMgr* mgr = GetMemoryMgr();
  int32_t size = mgr->GetHandleSize(handle_);
  if (size < 0) return kFileErrNotFound;
  wasLocked_ = mgr->IsHandleLocked(handle_);
  data_ = static_cast<uint8_t*>(mgr->LockHandle(handle_));
  // An empty handle has no data address and reads as no bytes; only a handle
  // with data that yields no address cannot be read.
  if (!data_ && size > 0) {
    Unlock();
    return kFileErrCannotLock;
  }
  open_ = true;
  writing_ = false;
  position_ = 0;
  logicalSize_ = physicalSize_ = size;
  error_ = kFileErrNone;
  return kFileErrNone;
}

int16_t VHandleStream::OpenWriting() {
  if (open_) return kFileErrAlreadyOpen;
  if (!handle_) return kFileErrNotFound;
  VMemoryMgr* mgr = GetMemoryMgr();
  if (mgr->IsHandleLocked(handle_)) return kFileErrHandleLocked;
  int32_t size = mgr->GetHandleSize(handle_);
  if (size < 0) return kFileErrNotFound;
  data_ = nullptr;  // an empty handle has no data yet: the first write grows it
  if (size > 0) {
    data_ = static_cast<uint8_t*>(mgr->LockHandle(handle_));
    if (!data_) {
      mgr->UnlockHandle(handle_);
      return kFileErrMemory;
    }
  }
  open_ = writing_ = true;
  position_ = 0;
  logicalSize_ = physicalSize_ = size;
  error_ = kFileErrNone;
  return kFileErrNone;
}

int16_t VHandleStream::CloseReading() {
  if (!open_) return error_;
  if (writing_) return kFileErrOpenForWriting;
  Unlock();
  int16_t result = error_;
  Clear();
  error_ = kFileErrNotOpen;
  return result;
}

int16_t VHandleStream::CloseWriting(bool setEnd) {
  if (!open_) return error_;
  if (!writing_) return kFileErrNotOpenForWriting;
  VMemoryMgr* mgr = GetMemoryMgr();
  mgr->UnlockHandle(handle_);
  int16_t result = error_;
  if (error_ <= kFileErrEndOfData && setEnd && !mgr->SetHandleSize(handle_, logicalSize_)) {
    // The caller would otherwise take a handle of the wrong size for success.
    result = kFileErrCannotGrow;
  }
  Clear();
  error_ = kFileErrNotOpen;
  return result;
}

void VHandleStream::Relock() {
  VMemoryMgr* mgr = GetMemoryMgr();
  physicalSize_ = mgr->GetHandleSize(handle_);
  data_ = physicalSize_ > 0 ? static_cast<uint8_t*>(mgr->LockHandle(handle_)) : nullptr;
  if (physicalSize_ < 0) physicalSize_ = 0;
}

bool VHandleStream::Resize(int32_t size) {
  VMemoryMgr* mgr = GetMemoryMgr();
  mgr->UnlockHandle(handle_);
  bool ok = mgr->SetHandleSize(handle_, size);
  // Locked again whatever happened: the handle keeps its data on failure.
  Relock();
  return ok && physicalSize_ >= size && (size == 0 || data_);
}

int16_t VHandleStream::DoPutData(const void* source, int32_t count) {
  if (!open_ || !writing_) return kFileErrNotOpenForWriting;
  if (count <= 0) return kFileErrNone;
  int64_t end = int64_t(position_) + count;
  if (end > std::numeric_limits<int32_t>::max()) return kFileErrCannotGrow;
  if (!data_ || end > physicalSize_) {
    int64_t wanted = end + kGrowthSlack;
    if (wanted > std::numeric_limits<int32_t>::max()) wanted = end;
    if (!Resize(int32_t(wanted))) return kFileErrCannotGrow;
  }
  // A write past the logical end leaves no stale bytes in between.
  if (position_ > logicalSize_) {
    std::memset(data_ + logicalSize_, 0, size_t(position_ - logicalSize_));
  }
  MoveBytes(source, data_ + position_, count);
  position_ = int32_t(end);
  if (position_ > logicalSize_) logicalSize_ = position_;
  return kFileErrNone;
}

int16_t VHandleStream::DoGetData(void* destination, int32_t* count) {
  if (!open_) {
    *count = 0;
    return kFileErrNotOpen;
  }
  if (writing_) {
    *count = 0;
    return kFileErrOpenForWriting;
  }
  return ReadFromBlock(data_, logicalSize_, &position_, destination, count);
}

int32_t VHandleStream::GetPos() {
  if (!open_ || error_ > kFileErrEndOfData) return -1;
  return position_;
}

int16_t VHandleStream::SetSize(int32_t size) {
  if (!open_ || !writing_) return kFileErrNotOpenForWriting;
  if (size < 0) return kFileErrCannotGrow;
  if (!Resize(size)) return kFileErrCannotGrow;
  logicalSize_ = size;
  return kFileErrNone;
}

int16_t VHandleStream::SetPos(int32_t position) {
  if (position < 0) {
    if (error_ <= kFileErrEndOfData) error_ = kFileErrEndOfData;
    return kFileErrEndOfData;
  }
  position_ = position;
  if (error_ <= kFileErrEndOfData) error_ = kFileErrNone;
  return kFileErrNone;
}

int32_t VHandleStream::FindPattern(const uint8_t* pattern, int32_t patternSize) {
  if (!open_ || error_ != 0) return 0;
  return FindBytesIn(data_, position_, logicalSize_, pattern, patternSize);
}
