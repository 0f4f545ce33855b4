#include "engine/records/field_descriptors.h"

#include <algorithm>

int32_t FieldFixedSize(uint8_t type, int32_t alphaLength) {
  switch (type) {
    case kFieldAlpha: return (std::clamp(alphaLength, 0, 255) + 2) & ~1;
    case kFieldReal: return 10;
    case kFieldDate: return 6;
    case kFieldBoolean:
    case kFieldInteger: return 2;
    case kFieldLongInteger:
    case kFieldTime: return 4;
    case kFieldSubtable: return 8;
    case kFieldType25: return 10;
    default: return 0;
  }
}

DescriptorView::DescriptorView(TbxHandle descriptor) {
  if (!descriptor.id) return;
  const int32_t size = TbxHandleGetSize(descriptor);
  if (size < kDescriptorHeadBytes) return;
  data_ = static_cast<const uint8_t*>(TbxHandleDeref(descriptor));
  size_ = data_ ? size : 0;
}

int16_t DescriptorView::Get16(int32_t at) const {
  if (!data_ || at < 0 || at + 2 > size_) return 0;
  int16_t v;
  std::memcpy(&v, data_ + at, 2);
  return v;
}

uint8_t DescriptorView::Get8(int32_t at) const {
  if (!data_ || at < 0 || at >= size_) return 0;
  return data_[at];
}

int16_t DescriptorView::FieldCount() const {
  if (!data_) return 0;
  const int32_t room = (size_ - kDescriptorHeadBytes) / kFieldDescriptorBytes;
  return int16_t(std::clamp<int32_t>(Get16(kDescHeadFieldCount), 0,
                                     std::min<int32_t>(room, kMaxRecordFields)));
}

int32_t DescriptorView::FieldAt(int16_t field, int32_t offset) const {
  if (field < 1 || field > FieldCount()) return -1;
  return kDescriptorHeadBytes + (field - 1) * kFieldDescriptorBytes + offset;
}

int16_t DescriptorView::IndexNumber(int16_t field) const {
  const int32_t at = FieldAt(field, kFieldIndexNumber);
  return at < 0 ? -1 : Get16(at);
}

uint16_t DescriptorView::FieldFlags(int16_t field) const {
  if (FieldType(field) == kFieldSubtable) return 0;
  return uint16_t(Get16(FieldAt(field, kFieldFlags)));
}

int16_t DescriptorView::SubtableId(int16_t field) const {
  if (FieldType(field) != kFieldSubtable) return 0;
  return Get16(FieldAt(field, kFieldSubtableIdAt));
}

void DescriptorView::FieldName(int16_t field, unsigned char out[32]) const {
  std::memset(out, 0, 32);
  const int32_t at = FieldAt(field, kFieldName);
  if (at < 0) return;
  const uint8_t length = std::min<uint8_t>(data_[at], 31);
  out[0] = length;
  std::memcpy(out + 1, data_ + at + 1, length);
}
