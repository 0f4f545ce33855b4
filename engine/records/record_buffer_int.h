// Shared inside the record files: pinned views of a RecordBuffer.
//
// Cache handles move when unlocked, so a view locks the buffer and its slot
// table for its lifetime and gives addresses only while it lives; a handle
// that was already locked is left locked.  Never resize a pinned handle.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/zone/cache_zone.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/record_buffer.h"

class HandlePin {
 public:
  explicit HandlePin(TbxHandle h) { Reset(h); }
  ~HandlePin() { Release(); }
  // Pins h in place of the handle pinned so far.
  void Reset(TbxHandle h) {
    Release();
    h_ = h;
    if (!h.id) return;
    was_ = CacheHandleIsLocked(h);
    p_ = static_cast<uint8_t*>(CacheHandleLock(h));
    size_ = p_ ? CacheHandleSize(h) : 0;
  }
  HandlePin(const HandlePin&) = delete;
  HandlePin& operator=(const HandlePin&) = delete;
  uint8_t* data() const { return p_; }
  int32_t size() const { return size_; }

 private:
  void Release() {
    if (h_.id && !was_) CacheHandleUnlock(h_);
    h_ = TbxHandle{};
    p_ = nullptr;
    size_ = 0;
  }
  TbxHandle h_;
  bool was_ = false;
  uint8_t* p_ = nullptr;
  int32_t size_ = 0;
};

// A locked record and slot table.  Valid() is false for a null or too small
// handle; counts and capacities are limited to what the handles hold.
class RecordView {
 public:
  explicit RecordView(TbxHandle record);
  bool Valid() const { return hdr_ != nullptr; }
  RecordHeader* Header() const { return hdr_; }
  uint8_t* Data() const { return data_; }
  // Bytes of the data area the handle really holds.
  int32_t Capacity() const { return capacity_; }
  int16_t FieldCount() const { return count_; }
  // Slot of field 1..FieldCount, else null.
  FieldSlot* Slot(int32_t field) const {
    return (field >= 1 && field <= count_) ? slots_ + (field - 1) : nullptr;
  }
  // Data bytes at offset, size long, when inside the capacity; else null.
  uint8_t* At(int32_t offset, int32_t size) const {
    if (!data_ || offset < 0 || size < 0 || offset + size > capacity_) return nullptr;
    return data_ + offset;
  }

 private:
  HandlePin record_;
  HandlePin slotPin_;
  RecordHeader* hdr_ = nullptr;
  uint8_t* data_ = nullptr;
  FieldSlot* slots_ = nullptr;
  int32_t capacity_ = 0;
  int16_t count_ = 0;
};

inline TbxHandle AsHandle(uint32_t id) { return TbxHandle{id}; }
inline bool BitIsSet(const uint8_t* bits, int32_t n) {
  return n >= 0 && n < 512 && (bits[n >> 3] & (1u << (n & 7))) != 0;
}

// The descriptor of a subtable field's subtable, or null.
TbxHandle SubtableDescriptorOf(TbxHandle descriptor, int16_t field);
// The alpha value of a slot (inline or in its handle): copies at most max
// characters into out (length-prefixed) and returns the full length.
int32_t ReadAlphaValue(const RecordView& v, const FieldSlot& slot, unsigned char* out, int32_t max);
// Frees the slot's owned value (alpha handle, text, picture, BLOB, subtable
// chains) and clears handle and flag.
void FreeSlotValue(TbxHandle descriptor, const RecordView& v, int16_t field);
// The table whose descriptor this is (0 none); marks its process state changed.
void MarkTableChanged(TbxHandle descriptor);
// A new text cache handle holding the characters (tag 8); null on failure.
TbxHandle NewTextHandle(const unsigned char* chars, int32_t count);
