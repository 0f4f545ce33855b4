#include "language/values/array_storage.h"

#include <algorithm>

#include "platform/tbx_memory.h"

int32_t ArrayElementWidth(uint8_t type) {
  switch (type) {
    case kValValueArray: return kCompactCellBytes;
    case kValRealArray:
    case kValWideArray: return 8;
    case kValIntegerArray: return 2;
    case kValLongArray:
    case kValPictureArray:
    case kValBlobArray:
    case kValTimeArray: return 4;
    case kValDateArray:
    case kValTextArray: return 6;
    case kValPointerArray: return kPointerRecordBytes;
    case kValBooleanArray: return 1;
    default: return 0;
  }
}

int16_t FixedStringWidth(TbxHandle storage) {
  if (!storage || TbxHandleGetSize(storage) < 2) return 0;
  int16_t w;
  std::memcpy(&w, TbxHandleDeref(storage), 2);
  return w;
}

int64_t ArrayStorageBytes(uint8_t type, int32_t count, int16_t width) {
  const int64_t elements = int64_t(count) + 1;
  if (type == kValBooleanArray) return (elements + 15) / 16 * 2;
  if (type == kValFixedStringArray) return 2 + int64_t(width) * elements;
  return int64_t(ArrayElementWidth(type)) * elements;
}

int32_t ArrayUsableCount(const ValueCell& cell) {
  const uint8_t type = cell.type;
  const TbxHandle storage = CellStorage(cell);
  const int32_t count = CellCount(cell);
  if (!IsArrayType(type) || !storage || count < 0) return -1;
  const int64_t size = TbxHandleGetSize(storage);
  if (size < 0) return -1;
  int64_t fit;
  if (type == kValBooleanArray) {
    fit = size * 8 - 1;
  } else if (type == kValFixedStringArray) {
    const int16_t w = FixedStringWidth(storage);
    if (w < 1) return -1;
    fit = (size - 2) / w - 1;
  } else {
    fit = size / ArrayElementWidth(type) - 1;
  }
  return int32_t(std::min<int64_t>(count, fit));
}

uint8_t* ArrayElementAt(TbxHandle storage, uint8_t type, int32_t i, int32_t width) {
  auto* base = static_cast<uint8_t*>(TbxHandleDeref(storage));
  return base + ArrayHeaderBytes(type) + int64_t(i) * width;
}

StorageLock::StorageLock(TbxHandle h) : h_(h) {
  if (!h_) return;
  state_ = TbxHandleGetState(h_);
  TbxHandleLock(h_);
}

StorageLock::~StorageLock() {
  if (h_) TbxHandleSetState(h_, state_);
}

uint8_t* StorageLock::bytes() const { return static_cast<uint8_t*>(TbxHandleDeref(h_)); }

bool StorageBit(const uint8_t* bytes, int32_t i) { return (bytes[i / 8] >> (i % 8)) & 1; }

void SetStorageBit(uint8_t* bytes, int32_t i, bool v) {
  const uint8_t mask = uint8_t(1u << (i % 8));
  if (v) bytes[i / 8] |= mask;
  else bytes[i / 8] &= uint8_t(~mask);
}
