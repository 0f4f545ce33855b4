#include "kernel/containers/vstack.h"

#include <cstring>

#include "kernel/containers/memory_mgr.h"

// The stack's growth in elements.
constexpr int32_t kStackGrowth = 10;

VStack::~VStack() {
  if (handle_) {
    GetMemoryMgr()->UnlockHandle(handle_);
    GetMemoryMgr()->DisposeHandle(handle_);
  }
}

bool VStack::GrowByTen() {
  VMemoryMgr* mgr = GetMemoryMgr();
  int64_t wanted = int64_t{capacity_} + kStackGrowth;
  if (wanted * elementSize_ > INT32_MAX) return false;
  int32_t bytes = static_cast<int32_t>(wanted * elementSize_);
  bool ok;
  if (!handle_) {
    handle_ = mgr->NewHandleClear(bytes);
    ok = static_cast<bool>(handle_);
  } else {
    // A locked block cannot move, so the handle is unlocked around the resize.
    mgr->UnlockHandle(handle_);
    ok = mgr->SetHandleSizeClear(handle_, bytes);
  }
  if (handle_) data_ = static_cast<uint8_t*>(mgr->LockHandle(handle_));
  if (ok) capacity_ = static_cast<int32_t>(wanted);
  return ok;
}

bool VStack::PushElement(const void* element) {
  if (count_ >= capacity_ && !GrowByTen()) return false;
  std::memcpy(data_ + int64_t{count_} * elementSize_, element, static_cast<size_t>(elementSize_));
  ++count_;
  return true;
}

bool VStack::PopElement(void* destination) {
  if (count_ == 0) return false;
  --count_;
  std::memcpy(destination, data_ + int64_t{count_} * elementSize_,
              static_cast<size_t>(elementSize_));
  return true;
}

uint8_t VByteStack::Pop() {
  uint8_t v = 0;
  PopElement(&v);
  return v;
}

int16_t VWordStack::Pop() {
  int16_t v = 0;
  PopElement(&v);
  return v;
}

int32_t VLongStack::Pop() {
  int32_t v = 0;
  PopElement(&v);
  return v;
}

double VRealStack::Pop() {
  double v = 0.0;
  PopElement(&v);
  return v;
}
