#include "language/interpreter/pointer_record.h"

#include <algorithm>

#include "language/interpreter/native_bytes.h"
#include "platform/tbx_memory.h"

PointerTarget ReadPointerRecord(const uint8_t* record, int32_t size) {
  uint8_t bytes[kPointerRecordBytes] = {};
  if (record && size > 0) std::memcpy(bytes, record, size_t(std::min(size, kPointerRecordBytes)));
  PointerTarget t;
  t.isVariable = bytes[0] != 0;
  if (t.isVariable) {
    t.variableKind = bytes[1];
    t.element = NativeAt<int32_t>(bytes, 2);
    const uint8_t n = std::min<uint8_t>(bytes[6], 31);
    t.name[0] = n;
    std::memcpy(t.name + 1, bytes + 7, n);
    return t;
  }
  t.table = NativeAt<int16_t>(bytes, 2);
  t.field = NativeAt<int16_t>(bytes, 4);
  t.pathLength = NativeAt<int16_t>(bytes, 6);
  if (t.pathLength < 0 || t.pathLength > 5) t.pathLength = 0;
  for (int i = 0; i < t.pathLength; ++i) t.path[i] = NativeAt<int16_t>(bytes, 8 + 2 * i);
  return t;
}

void WritePointerRecord(const PointerTarget& t, uint8_t record[kPointerRecordBytes]) {
  std::memset(record, 0, kPointerRecordBytes);
  if (t.isVariable) {
    record[0] = 1;
    record[1] = t.variableKind;
    PutNative<int32_t>(record, 2, t.element);
    const uint8_t n = std::min<uint8_t>(t.name[0], 31);
    record[6] = n;
    std::memcpy(record + 7, t.name + 1, n);
    return;
  }
  PutNative<int16_t>(record, 2, t.table);
  PutNative<int16_t>(record, 4, t.field);
  const int16_t steps = std::clamp<int16_t>(t.pathLength, 0, 5);
  PutNative<int16_t>(record, 6, steps);
  for (int i = 0; i < steps; ++i) PutNative<int16_t>(record, 8 + 2 * i, t.path[i]);
}

bool PointerCellTarget(const ValueCell* cell, PointerTarget* out) {
  if (!cell || cell->type != kValPointer) return false;
  const TbxHandle h = CellHandle(*cell);
  if (!h) return false;
  *out = ReadPointerRecord(static_cast<const uint8_t*>(TbxHandleDeref(h)), TbxHandleGetSize(h));
  return true;
}

bool MakePointerCell(const PointerTarget& target, ValueCell* cell) {
  cell->type = kValUndefined;
  const TbxHandle h = TbxHandleNew(kPointerRecordBytes);
  if (!h) return false;
  WritePointerRecord(target, static_cast<uint8_t*>(TbxHandleDeref(h)));
  cell->type = kValPointer;
  cell->reserved = 0;
  SetCellHandle(*cell, h);
  return true;
}
