// The storage of the value arrays and the array operations that move
// elements: count and capacity, insertion, deletion, moves, permutations,
// copies, element objects, appending and the typed buffers.
//
// Storage invariants:
//   - the handle holds offset + capacity x element size bytes (booleans:
//     offset + capacity / 8, the capacity a multiple of 8);
//   - 0 <= count <= capacity and 0 <= current element <= count;
//   - in a string or picture array every pointer slot from the count on is
//     null, and every non-null pointer within the count is owned by the
//     array and held by no other slot.
#include <algorithm>
#include <cstring>
#include <vector>

#include "kernel/containers/memory_mgr.h"
#include "kernel/files/resource_file.h"
#include "kernel/values/varray_value.h"
#include "kernel/values/varray_value_int.h"
#include "kernel/values/vstring.h"

using varray_internal::BitAt;
using varray_internal::LoadAt;
using varray_internal::SaveAt;
using varray_internal::SetBitAt;

namespace {
constexpr int64_t kMaxHandleBytes = 0x7FFFFFFF;
}  // namespace

// ----- Construction ----------------------------------------------------------

VArrayValue::VArrayValue(int32_t elementSize, bool holdsObjects, int32_t count)
    : VValueMultiple(-1), elementSize_(elementSize), holdsObjects_(holdsObjects) {
  elements_ = GetMemoryMgr()->NewHandleClear(0);
  if (elements_) SetCount(count, false);
}

VArrayValue::VArrayValue(const VArrayValue& other)
    : VValueMultiple(-1),
      offset_(other.offset_),
      elementSize_(other.elementSize_),
      holdsObjects_(other.holdsObjects_) {
  VMemoryMgr* mgr = GetMemoryMgr();
  elements_ = other.elements_ ? mgr->DuplicateHandle(other.elements_) : TbxHandle{};
  if (elements_) {
    capacity_ = other.capacity_;
    count_ = other.count_;
  } else {
    elements_ = mgr->NewHandleClear(0);
  }
  current_ = count_;
}

VArrayValue::~VArrayValue() {
  LinkTo(nullptr);
  if (holdsObjects_) DeleteObjectSlots(0, count_);
  lockDepth_ = 0;
  if (elements_) GetMemoryMgr()->DisposeHandle(elements_);
}

// ----- Element access --------------------------------------------------------

uint8_t* VArrayValue::Lock() const {
  if (lockDepth_++ == 0 && elements_) {
    auto* base = static_cast<uint8_t*>(GetMemoryMgr()->LockHandle(elements_));
    lockedData_ = base ? base + offset_ : nullptr;
  }
  return lockedData_;
}

void VArrayValue::Unlock() const {
  if (lockDepth_ == 0) return;
  if (--lockDepth_ == 0) {
    if (elements_) GetMemoryMgr()->UnlockHandle(elements_);
    lockedData_ = nullptr;
  }
}

bool VArrayValue::LoadBit(int32_t position) const {
  const uint8_t* data = Lock();
  const bool bit = data && BitAt(data, position - 1);
  Unlock();
  return bit;
}

void VArrayValue::SaveBit(int32_t position, bool value) {
  if (uint8_t* data = Lock()) SetBitAt(data, position - 1, value);
  Unlock();
}

int64_t VArrayValue::BytesFor(int64_t capacity) const {
  const int64_t bytes = offset_ + (elementSize_ == 0 ? capacity / 8 : capacity * elementSize_);
  return bytes <= kMaxHandleBytes ? bytes : -1;
}

// ----- Count -----------------------------------------------------------------

bool VArrayValue::SetCount(int32_t count, bool exact) {
  if (count < 0) count = 0;
  if (count == count_) return true;
  if (holdsObjects_ && count < count_) DeleteObjectSlots(count, count_ - count);
  if (count > capacity_ || exact) {
    const int64_t capacity = elementSize_ == 0 ? (int64_t(count) + 7) / 8 * 8 : count;
    const int64_t bytes = BytesFor(capacity);
    if (bytes < 0 || !elements_) return false;
    if (!GetMemoryMgr()->SetHandleSizeClear(elements_, int32_t(bytes))) return false;
    capacity_ = int32_t(capacity);
  }
  count_ = count;
  if (current_ > count_) current_ = count_;
  return true;
}

void VArrayValue::Clear(int32_t) { DeleteElements(1, count_); }

void VArrayValue::SetCurrent(int32_t index) { current_ = std::clamp(index, 0, count_); }

void VArrayValue::SetSorted(bool flag) {
  sorted_ = flag;
  if (flag) Sort(false);
}

// ----- Element objects -------------------------------------------------------

void VArrayValue::DeleteObjectSlots(int32_t from, int32_t n) {
  uint8_t* data = Lock();
  if (data) {
    for (int32_t i = from; i < from + n; ++i) {
      delete LoadAt<VValue*>(data, i);
      SaveAt<VValue*>(data, i, nullptr);
    }
  }
  Unlock();
}

void VArrayValue::DeleteElementObjects(int32_t from, int32_t n) {
  if (!holdsObjects_ || from < 1 || from > count_ || n < 1) return;
  DeleteObjectSlots(from - 1, std::min(n, count_ - from + 1));
}

void VArrayValue::CloneElements() {
  if (!holdsObjects_) return;
  uint8_t* data = Lock();
  for (int32_t i = 0; data && i < count_; ++i) {
    VValue* element = LoadAt<VValue*>(data, i);
    if (!element) continue;
    SaveAt<VValue*>(data, i, CloneElement(*element));
    delete element;
  }
  Unlock();
}

void VArrayValue::CloneSharedElements() {
  if (!holdsObjects_) return;
  uint8_t* data = Lock();
  for (int32_t i = 0; data && i < count_; ++i) {
    const VValue* element = LoadAt<VValue*>(data, i);
    SaveAt<VValue*>(data, i, element ? CloneElement(*element) : nullptr);
  }
  Unlock();
}

VValue* VArrayValue::CloneElement(const VValue& element) const { return element.Clone(); }

bool VArrayValue::AcceptsObject(const VValue&) const { return false; }

void VArrayValue::SetObjectAt(VValue* object, int32_t index) {
  const int32_t position = Resolve(index);
  if (!holdsObjects_ || position == 0 || (object && !AcceptsObject(*object))) {
    delete object;
    return;
  }
  VValue* former = Load<VValue*>(position);
  if (former != object) delete former;
  Save<VValue*>(position, object);
}

VValue* VArrayValue::GetObjectAt(int32_t index) const {
  const int32_t position = Resolve(index);
  return holdsObjects_ && position != 0 ? Load<VValue*>(position) : nullptr;
}

// ----- Inserting, deleting, moving -------------------------------------------

bool VArrayValue::InsertElements(int32_t position, int32_t n, bool keepSorted) {
  if (position < 1 || position > count_ + 1 || n < 1) return false;
  const int32_t old = count_;
  if (int64_t(old) + n > kMaxHandleBytes) return false;
  if (!SetCount(old + n, false)) return false;
  const int32_t at = position - 1;
  const int32_t tail = old - at;  // elements that move up by n
  uint8_t* data = Lock();
  if (data && elementSize_ == 0) {
    for (int32_t k = tail - 1; k >= 0; --k) SetBitAt(data, at + n + k, BitAt(data, at + k));
    for (int32_t k = 0; k < n; ++k) SetBitAt(data, at + k, false);
  } else if (data) {
    const size_t size = size_t(elementSize_);
    std::memmove(data + (at + n) * size, data + at * size, size_t(tail) * size);
    std::memset(data + at * size, 0, size_t(n) * size);
  }
  Unlock();
  if (sorted_ && !keepSorted) Sort(false);
  return true;
}

void VArrayValue::DeleteElements(int32_t position, int32_t n) {
  if (position < 1 || position > count_ || n < 1) return;
  n = std::min(n, count_ - position + 1);
  DeleteElementObjects(position, n);
  const int32_t old = count_;
  const int32_t at = position - 1;
  const int32_t tail = old - at - n;  // elements that move down by n
  uint8_t* data = Lock();
  if (data && elementSize_ == 0) {
    for (int32_t k = 0; k < tail; ++k) SetBitAt(data, at + k, BitAt(data, at + n + k));
  } else if (data) {
    const size_t size = size_t(elementSize_);
    std::memmove(data + at * size, data + (at + n) * size, size_t(tail) * size);
    // The vacated slots would otherwise repeat pointers still in use.
    if (holdsObjects_) std::memset(data + (old - n) * size, 0, size_t(n) * size);
  }
  Unlock();
  // Shrinking a handle does not fail on this platform; should it, the count
  // still goes down and the capacity stays.
  if (!SetCount(old - n, true)) SetCount(old - n, false);
}

void VArrayValue::MoveBits(int32_t from, int32_t to, int32_t n) {
  uint8_t* data = Lock();
  if (data && to < from) {
    for (int32_t k = 0; k < n; ++k) SetBitAt(data, to + k, BitAt(data, from + k));
  } else if (data) {
    for (int32_t k = n - 1; k >= 0; --k) SetBitAt(data, to + k, BitAt(data, from + k));
  }
  Unlock();
}

void VArrayValue::MoveObjectSlots(uint8_t* data, int32_t from, int32_t to, int32_t n) {
  // Objects in the slots that the move overwrites or zeroes, and that are not
  // themselves moved, would be lost: a move up overwrites or zeroes
  // [from + n, to + n), a move down [to, from) (0-based).
  if (to > from) {
    for (int32_t i = from + n; i < to + n; ++i) {
      delete LoadAt<VValue*>(data, i);
      SaveAt<VValue*>(data, i, nullptr);
    }
  } else {
    for (int32_t i = to; i < from; ++i) {
      delete LoadAt<VValue*>(data, i);
      SaveAt<VValue*>(data, i, nullptr);
    }
  }
}

void VArrayValue::MoveElements(int32_t from, int32_t to, int32_t n) {
  if (from < 1 || from > count_ || to < 1 || to > count_ || from == to || n < 1) return;
  if (int64_t(std::max(from, to)) - 1 + n > capacity_) return;  // beyond the handle
  if (elementSize_ == 0) {
    MoveBits(from - 1, to - 1, n);
    return;
  }
  uint8_t* data = Lock();
  if (data) {
    const size_t size = size_t(elementSize_);
    const int32_t f = from - 1;
    const int32_t t = to - 1;
    if (holdsObjects_) MoveObjectSlots(data, f, t, n);
    std::memmove(data + t * size, data + f * size, size_t(n) * size);
    if (t > f) {
      std::memset(data + f * size, 0, size_t(t - f) * size);
    } else {
      std::memset(data + (t + n) * size, 0, size_t(f - t) * size);
    }
    // Objects moved beyond the count have left the array.
    if (holdsObjects_) {
      for (int32_t i = count_; i < t + n; ++i) {
        delete LoadAt<VValue*>(data, i);
        SaveAt<VValue*>(data, i, nullptr);
      }
    }
  }
  Unlock();
}

void VArrayValue::Permute(const int32_t* order) {
  if (!order || count_ < 1) return;
  // A repeated index would give two elements one object of a string or
  // picture array (deleted twice) and lose another.
  std::vector<bool> taken(size_t(count_), false);
  for (int32_t i = 0; i < count_; ++i) {
    if (order[i] < 0 || order[i] >= count_ || taken[size_t(order[i])]) return;
    taken[size_t(order[i])] = true;
  }
  VMemoryMgr* mgr = GetMemoryMgr();
  const TbxHandle copy = mgr->DuplicateHandle(elements_);
  if (!copy) return;
  const auto* base = static_cast<const uint8_t*>(mgr->LockHandle(copy));
  uint8_t* data = Lock();
  if (base && data) {
    const uint8_t* former = base + offset_;
    if (elementSize_ == 0) {
      for (int32_t i = 0; i < count_; ++i) SetBitAt(data, i, BitAt(former, order[i]));
    } else {
      const size_t size = size_t(elementSize_);
      for (int32_t i = 0; i < count_; ++i) {
        std::memcpy(data + size_t(i) * size, former + size_t(order[i]) * size, size);
      }
    }
  }
  Unlock();
  mgr->UnlockHandle(copy);
  mgr->DisposeHandle(copy);
}

void VArrayValue::Reverse() {
  if (elementSize_ == 0) return;
  uint8_t* data = Lock();
  for (int32_t i = 0, j = count_ - 1; data && i < j; ++i, --j) SwapAt(data, i, j);
  Unlock();
}

bool VArrayValue::CopyFrom(const VArrayValue* other) {
  if (!other || other == this || other->GetElementKind() != GetElementKind()) return false;
  if (!other->elements_) return false;
  VMemoryMgr* mgr = GetMemoryMgr();
  const TbxHandle copy = mgr->DuplicateHandle(other->elements_);
  if (!copy) return false;
  if (holdsObjects_) DeleteObjectSlots(0, count_);
  if (elements_) mgr->DisposeHandle(elements_);
  elements_ = copy;
  lockDepth_ = 0;
  lockedData_ = nullptr;
  offset_ = other->offset_;
  elementSize_ = other->elementSize_;
  capacity_ = other->capacity_;
  count_ = other->count_;
  current_ = other->current_;
  CloneSharedElements();
  return true;
}

int32_t VArrayValue::CompareElements(int32_t a, int32_t b) const {
  if (a < 1 || a > count_ || b < 1 || b > count_) return kValueNotComparable;
  const uint8_t* data = Lock();
  const int32_t order = data ? CompareAt(data, a - 1, b - 1) : kValueNotComparable;
  Unlock();
  return order;
}

int32_t VArrayValue::CompareAt(const uint8_t*, int32_t, int32_t) const { return 0; }

// ----- Appending -------------------------------------------------------------

int32_t VArrayValue::Append(bool alsoLinked) {
  const int32_t at = count_ + 1;
  if (!InsertElements(at, 1, true)) return -1;
  if (alsoLinked && linked_) {
    for (auto* node = linked_->FirstNode(); node; node = node->next) {
      auto* other = static_cast<VArrayValue*>(node->item);
      if (other != this) other->InsertElements(at, 1, true);
    }
  }
  return at;
}

int32_t VArrayValue::AppendBoolean(bool value, bool alsoLinked) {
  const int32_t at = Append(alsoLinked);
  if (at > 0) FromBoolean(value, at);
  return at;
}

int32_t VArrayValue::AppendWord(int16_t value, bool alsoLinked) {
  const int32_t at = Append(alsoLinked);
  if (at > 0) FromWord(value, at);
  return at;
}

int32_t VArrayValue::AppendLong(int32_t value, bool alsoLinked) {
  const int32_t at = Append(alsoLinked);
  if (at > 0) FromLong(value, at);
  return at;
}

int32_t VArrayValue::AppendString(const VString& value, bool alsoLinked) {
  const int32_t at = Append(alsoLinked);
  if (at > 0) FromString(&value, at);
  return at;
}

int32_t VArrayValue::AppendObject(VString* object, bool alsoLinked) {
  const int32_t at = Append(alsoLinked);
  if (at < 0) {
    delete object;
    return -1;
  }
  SetObjectAt(object, at);
  return at;
}

// ----- Typed buffers ---------------------------------------------------------

bool VArrayValue::SetFromBuffer(VValueKind kind, const void* buffer, int32_t count) {
  if (GetElementKind() != kind || (count > 0 && !buffer)) return false;
  if (!SetCount(count, true)) return false;
  if (count_ > 0) {
    if (uint8_t* data = Lock()) std::memcpy(data, buffer, size_t(count_) * size_t(elementSize_));
    Unlock();
  }
  ResortIfSorted();
  return true;
}

bool VArrayValue::SetFromWordBuffer(const int16_t* buffer, int32_t count) {
  return SetFromBuffer(kValueKindWord, buffer, count);
}

bool VArrayValue::SetFromLongBuffer(const int32_t* buffer, int32_t count) {
  return SetFromBuffer(kValueKindLong, buffer, count);
}

bool VArrayValue::SetFromRealBuffer(const double* buffer, int32_t count) {
  return SetFromBuffer(kValueKindReal, buffer, count);
}

// ----- Resources -------------------------------------------------------------

void VArrayValue::FromResource(VResourceFile* file, int16_t id) {
  if (file) file->LoadStringList(id, this);
}
