#include "kernel/containers/varray.h"

#include <cstring>

#include "platform/tbx_memory.h"

VArray::VArray(int16_t elementSize, int16_t growStep, uint16_t flags)
    : handle_(TbxHandleNew(0)), growStep_(growStep), elementSize_(elementSize), flags_(flags) {}

VArray::~VArray() {
  if (handle_) TbxHandleDispose(handle_);
  count_ = 0;
}

uint8_t* VArray::ElementAt(void* data, int32_t index) const {
  return static_cast<uint8_t*>(data) + static_cast<int64_t>(index) * elementSize_;
}

int32_t VArray::ResizeTo(int64_t elements) {
  int64_t bytes = elements * elementSize_;
  // The handle's size is a signed 32-bit byte count.
  if (elements < 0 || bytes > INT32_MAX) return kMemFullErr;
  TbxHandleSetSize(handle_, static_cast<int32_t>(bytes));
  return TbxMemoryError();
}

bool VArray::RoomForOne() {
  if (count_ == capacity_ && growStep_ > 0 && ResizeTo(int64_t{capacity_} + growStep_) == 0) {
    capacity_ += growStep_;
  }
  return count_ < capacity_;
}

bool VArray::CopyFrom(VArray* other) {
  if (other == this) return true;
  RemoveAll();
  int32_t n = other->GetCount();
  if (Grow(n, false) < 0) return false;
  Lock();
  other->Lock();
  int64_t bytes = int64_t{n} * elementSize_;
  int32_t available = other->GetByteSize();
  if (bytes > available) bytes = available;
  if (bytes > 0) std::memcpy(GetData(), other->GetData(), static_cast<size_t>(bytes));
  other->Unlock();
  Unlock();
  return true;
}

int32_t VArray::Add(const void* element) {
  if (!(flags_ & kVArraySorted)) return Append(element);
  Lock();
  int32_t index = 0;
  Search(element, &index);
  Unlock();
  return InsertAt(element, index) ? index : -1;
}

int32_t VArray::Grow(int32_t n, bool clear) {
  if (n < 0) return -1;
  Reserve(n, false);
  if (capacity_ - count_ < n) return -1;
  int32_t first = count_;
  if (clear && n > 0) {
    Lock();
    std::memset(ElementAt(GetData(), first), 0, static_cast<size_t>(int64_t{n} * elementSize_));
    Unlock();
  }
  count_ += n;
  return first;
}

bool VArray::InsertAt(const void* element, int32_t index) {
  if (index >= count_) return Append(element) >= 0;
  if (!RoomForOne()) return false;
  if (index < 0) index = 0;
  Lock();
  uint8_t* at = ElementAt(GetData(), index);
  TbxMemoryMove(at, at + elementSize_, (count_ - index) * elementSize_);
  TbxMemoryMove(element, at, elementSize_);
  Unlock();
  ++count_;
  return true;
}

void VArray::GetAt(int32_t index, void* destination) {
  if (index < 0 || index >= count_) {
    std::memset(destination, 0, static_cast<size_t>(elementSize_));
    return;
  }
  Lock();
  TbxMemoryMove(ElementAt(GetData(), index), destination, elementSize_);
  Unlock();
}

void VArray::DeleteAt(int32_t index) {
  if (index < 0 || index >= count_) return;
  Lock();
  uint8_t* at = ElementAt(GetData(), index);
  TbxMemoryMove(at + elementSize_, at, (count_ - index - 1) * elementSize_);
  Unlock();
  --count_;
}

void VArray::DeleteRange(int32_t first, int32_t n) {
  if (first < 0 || first >= count_) return;
  if (n > count_ - first) n = count_ - first;
  if (n <= 0) return;
  Lock();
  uint8_t* at = ElementAt(GetData(), first);
  TbxMemoryMove(ElementAt(GetData(), first + n), at, (count_ - first - n) * elementSize_);
  Unlock();
  count_ -= n;
}

void VArray::DeleteLast() {
  if (count_ > 0) DeleteAt(count_ - 1);
}

void VArray::RemoveAll() {
  if (lockCount_ > 0 && handle_) TbxHandleUnlock(handle_);
  if (handle_) TbxHandleSetSize(handle_, 0);
  count_ = 0;
  capacity_ = 0;
  lockCount_ = 0;
}

int32_t VArray::Find(const void* key) {
  int32_t found = -1;
  Lock();
  if (flags_ & kVArraySorted) {
    int32_t index = 0;
    if (Search(key, &index)) found = index;
  } else {
    void* data = GetData();
    for (int32_t i = 0; i < count_ && found < 0; ++i) {
      if (Compare(ElementAt(data, i), key) == 0) found = i;
    }
  }
  Unlock();
  return found;
}

int32_t VArray::Reserve(int32_t n, bool withStep) {
  if (int64_t{capacity_} >= int64_t{count_} + n) return capacity_;
  int64_t wanted = int64_t{count_} + n + (withStep ? growStep_ : 0);
  int32_t err = ResizeTo(wanted);
  if (err != 0) return err;
  capacity_ = static_cast<int32_t>(wanted);
  return capacity_;
}

int32_t VArray::GetCount() { return count_; }

void VArray::Lock() {
  if (!handle_) return;
  if (lockCount_++ == 0) TbxHandleLock(handle_);
}

void VArray::Unlock() {
  if (!handle_ || lockCount_ < 1) return;
  if (--lockCount_ == 0) TbxHandleUnlock(handle_);
}

void VArray::Sort(bool ascending) {
  Lock();
  if (count_ >= 1) {
    if (ascending) {
      SortRangeAscending(0, count_);
    } else {
      SortRangeDescending(0, count_);
    }
  }
  Unlock();
}

int32_t VArray::GetByteSize() { return handle_ ? TbxHandleGetSize(handle_) : 0; }

int32_t VArray::Compare(const void* a, const void* b) {
  auto ua = reinterpret_cast<uintptr_t>(a);
  auto ub = reinterpret_cast<uintptr_t>(b);
  return ua > ub ? 1 : (ua < ub ? -1 : 0);
}

int32_t VArray::Append(const void* element) {
  if (!RoomForOne()) return -1;
  Lock();
  TbxMemoryMove(element, ElementAt(GetData(), count_), elementSize_);
  Unlock();
  return count_++;
}

void VArray::SortRangeAscending(int32_t first, int32_t end) { SortRange(first, end, true); }

void VArray::SortRangeDescending(int32_t first, int32_t end) { SortRange(first, end, false); }

void VArray::SortRange(int32_t first, int32_t end, bool ascending) {
  Lock();
  // The data cannot move while locked, and nothing below resizes the handle.
  void* data = GetData();
  // sign turns the ascending tests into the descending ones.
  const int32_t sign = ascending ? 1 : -1;
  auto cmp = [&](int32_t x, int32_t pivot) {
    int32_t c = Compare(ElementAt(data, x), ElementAt(data, pivot));
    return sign * (c > 0 ? 1 : (c < 0 ? -1 : 0));
  };
  while (end - first > 1) {
    int32_t j = first + 1;
    int32_t i = end - 1;
    for (;;) {
      while (j < end && cmp(j, first) <= 0) ++j;
      while (i > first && cmp(i, first) >= 0) --i;
      if (j >= i) break;
      SwapElements(j, i);
    }
    if (i == first) {  // the pivot already sorts first
      ++first;
      continue;
    }
    SwapElements(first, i);
    // Recursion takes the smaller part, so the depth stays logarithmic.
    if (i - first < end - i - 1) {
      if (ascending) SortRangeAscending(first, i);
      else SortRangeDescending(first, i);
      first = i + 1;
    } else {
      if (ascending) SortRangeAscending(i + 1, end);
      else SortRangeDescending(i + 1, end);
      end = i;
    }
  }
  Unlock();
}

void VArray::SwapElements(int32_t a, int32_t b) {
  uint8_t* pa = ElementAt(GetData(), a);
  uint8_t* pb = ElementAt(GetData(), b);
  for (int16_t k = 0; k < elementSize_; ++k) {
    uint8_t t = pa[k];
    pa[k] = pb[k];
    pb[k] = t;
  }
}

bool VArray::Search(const void* key, int32_t* index) {
  void* data = GetData();
  int32_t low = 0;
  int32_t high = count_;
  while (low < high) {
    int32_t middle = static_cast<int32_t>((static_cast<uint32_t>(low) + high) >> 1);
    int32_t r = Compare(key, ElementAt(data, middle));
    if (r < 0) {
      high = middle;
    } else if (r > 0) {
      low = middle + 1;
    } else {
      *index = middle;
      return true;
    }
  }
  *index = low;
  return false;
}

void* VArray::GetData() { return handle_ ? TbxHandleDeref(handle_) : nullptr; }

TbxHandle VArray::DetachHandle() {
  if (lockCount_ > 0 && handle_) TbxHandleUnlock(handle_);
  lockCount_ = 0;
  if (handle_ && capacity_ != count_) ResizeTo(count_);
  TbxHandle h = handle_;
  handle_ = TbxHandleNew(0);
  count_ = 0;
  capacity_ = 0;
  return h;
}

void VArray::SetHandle(TbxHandle h) {
  if (handle_) {
    if (lockCount_ > 0) TbxHandleUnlock(handle_);
    TbxHandleDispose(handle_);
  }
  lockCount_ = 0;
  handle_ = h;
  int32_t size = h ? TbxHandleGetSize(h) : 0;
  count_ = capacity_ = (size > 0 && elementSize_ > 0) ? size / elementSize_ : 0;
}

int32_t VArray::AddLong(int32_t value) { return Add(&value); }
