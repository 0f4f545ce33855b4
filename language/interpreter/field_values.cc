#include "language/interpreter/field_values.h"

#include <algorithm>
#include <cstring>

#include "engine/zone/cache_zone.h"
#include "engine/records/table_states.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/record_buffer.h"
#include "engine/records/relations.h"
#include "engine/datafile/table_list.h"
#include "language/interpreter/evaluator.h"
#include "language/interpreter/operate.h"
#include "language/interpreter/error_reports.h"
#include "language/runtime/language_errors.h"
#include "language/tokens/token_format.h"
#include "language/tokens/tokenizer.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/reals.h"

int16_t KeepFieldReadType = 0;

namespace {

template <typename T>
T DescriptorAt(TbxHandle descriptor, int32_t offset) {
  T v{};
  if (TbxHandleGetSize(descriptor) >= offset + int32_t(sizeof v))
    std::memcpy(&v, static_cast<const uint8_t*>(TbxHandleDeref(descriptor)) + offset, sizeof v);
  return v;
}

int16_t FieldCount(TbxHandle d) { return d ? DescriptorAt<int16_t>(d, kDescHeadFieldCount) : 0; }
int32_t FieldEntry(int16_t field) {
  return kDescriptorHeadBytes + kFieldDescriptorBytes * (field - 1);
}
uint8_t FieldType(TbxHandle d, int16_t field) {
  return DescriptorAt<uint8_t>(d, FieldEntry(field) + kFieldTypeByte);
}
int16_t AlphaLength(TbxHandle d, int16_t field) {
  return DescriptorAt<int16_t>(d, FieldEntry(field) + kFieldAlphaLength);
}

// A copy of a cache or platform handle's bytes in a platform handle.
TbxHandle CopyOut(TbxHandle h, int32_t* size) {
  int32_t n = 0;
  const void* data = h ? CacheHandlePeek(h, &n) : nullptr;
  *size = data ? n : 0;
  if (*size <= 0) return TbxHandle{};
  const TbxHandle copy = TbxHandleNew(*size);
  if (!copy) return copy;
  data = CacheHandlePeek(h, &n);  // the allocation may have moved it
  std::memcpy(TbxHandleDeref(copy), data, size_t(std::min(n, *size)));
  return copy;
}

// A copy of a cell's data in a cache handle of the text tag (or a platform
// handle for pictures and BLOBs: the record frees either kind).
TbxHandle CopyIn(const unsigned char* bytes, int32_t size, bool text) {
  const TbxHandle h = text ? CacheHandleNew(size, kCacheTagText) : TbxHandleNew(size);
  if (!h || size <= 0) return h;
  int32_t n = 0;
  void* data = text ? CacheHandlePeek(h, &n) : TbxHandleDeref(h);
  if (data) std::memcpy(data, bytes, size_t(size));
  return h;
}

struct CellBytes {
  const unsigned char* bytes = nullptr;
  int32_t size = 0;
};
CellBytes BytesOf(const ValueCell* v) {
  CellBytes b;
  TbxHandle h;
  if (v->type == kValText) {
    h = CellTextHandle(*v);
    b.size = CellTextLength(*v);
  } else if (v->type == kValPicture || v->type == kValBlob) {
    h = CellDataHandle(*v);
    b.size = CellDataSize(*v);
  } else if (v->type == kValFixedString) {
    b.bytes = CellFixedString(*v) + 1;
    b.size = CellFixedString(*v)[0];
    return b;
  }
  b.size = h ? std::clamp<int32_t>(b.size, 0, TbxHandleGetSize(h)) : 0;
  b.bytes = b.size ? static_cast<const unsigned char*>(TbxHandleDeref(h)) : nullptr;
  return b;
}

void ReadNumber(double value, uint8_t destination, bool keepType, ValueCell* cell) {
  if (keepType && destination == kValInteger) {
    *cell = MakeIntegerCell(int16_t(uint32_t(int32_t(value)) & 0xFFFF));
  } else if (keepType && destination == kValLong) {
    *cell = MakeLongCell(int32_t(value));
  } else if (keepType && destination == kValWide) {
    cell->type = kValWide;
    SetCellWide(*cell, 0, 0);
  } else {
    *cell = MakeRealCell(value);
  }
}

int16_t ReadExternal(uint8_t type, const FieldValueCell& f, ValueCell* cell) {
  int32_t size = 0;
  const TbxHandle copy = CopyOut(f.handle, &size);
  if (size > 0 && !copy) {
    if (type == kFieldText) MakeTextCell(nullptr, 0, cell);
    else SetCellData(*cell, 0, TbxHandle{});
    return TbxMemoryError();
  }
  if (type == kFieldText) {
    cell->type = kValText;
    SetCellText(*cell, int16_t(std::min<int32_t>(size, 32767)), copy);
  } else {
    cell->type = type == kFieldPicture ? kValPicture : kValBlob;
    SetCellData(*cell, size, copy);
  }
  return 0;
}

}  // namespace

int16_t FieldToValue(TbxHandle descriptor, TbxHandle record, int16_t field, ValueCell* cell,
                     bool keepType) {
  const uint8_t destination = cell->type;
  const int16_t capacity = destination == kValFixedString ? CellCapacity(*cell) : 0;
  ValueClear(cell);
  if (!descriptor || field < 1 || field > FieldCount(descriptor)) return 0;
  const uint8_t type = FieldType(descriptor, field);
  FieldValueCell f;
  if (record) RecordGetFieldValue(descriptor, record, field, &f);
  switch (type) {
    case kFieldAlpha:
      if (keepType && destination == kValFixedString) {
        unsigned char s[256];
        std::memcpy(s, f.alpha, size_t(f.alpha[0]) + 1);
        s[0] = uint8_t(std::min<int32_t>(s[0], capacity));
        *cell = MakeFixedStringCell(capacity, s);
      } else {
        ValueSetStr255(f.alpha, cell);
      }
      return 0;
    case kFieldReal: ReadNumber(f.real, destination, keepType, cell); return 0;
    case kFieldInteger: ReadNumber(f.word, destination, keepType, cell); return 0;
    case kFieldLongInteger: ReadNumber(f.longValue, destination, keepType, cell); return 0;
    case kFieldTime:
      cell->type = kValTime;
      SetCellLong(*cell, f.longValue);
      return 0;
    case kFieldDate: *cell = MakeDateCell(f.date); return 0;
    case kFieldBoolean: *cell = MakeBooleanCell(f.word == 1); return 0;
    case kFieldType25:
      if (keepType && destination == kValWide) {
        uint32_t w[2];
        std::memcpy(w, f.type25, 8);
        cell->type = kValWide;
        SetCellWide(*cell, w[0], w[1]);
      } else {
        ReadNumber(0.0, destination, keepType, cell);
      }
      return 0;
    case kFieldText:
    case kFieldPicture:
    case kFieldBlob: return ReadExternal(type, f, cell);
    default: return 0;
  }
}

TbxHandle FindSubtableOwner(TbxHandle descriptor, int16_t* field, TbxHandle states) {
  *field = 0;
  TbxHandle owner;
  const TbxHandle found = states ? FindSubtableRelationStates(states, descriptor, &owner, field)
                                 : FindSubtableRelationStatesAnywhere(descriptor, &owner, field);
  if (!found || !owner) {
    *field = 0;
    return TbxHandle{};
  }
  return owner;
}

TbxHandle CurrentRecordOfDescriptor(TbxHandle descriptor) {
  if (!descriptor || EngineTableCount() == 0) return TbxHandle{};
  const int16_t table = DescriptorAt<int16_t>(descriptor, kDescHeadTableNumber);
  if (table >= 1) {
    const TableState* s = CurrentTableState(table);
    return s && s->currentRecord != -1 ? s->record : TbxHandle{};
  }
  // A subtable: the current subrecord its owning field holds.
  int16_t field = 0;
  const TbxHandle owner = FindSubtableOwner(descriptor, &field, TbxHandle{});
  return owner ? RelationCurrentSubrecord(owner, field) : TbxHandle{};
}

void ResolveFieldRefRecord(const PointerTarget& target, TbxHandle defaultDescriptor,
                           TbxHandle* descriptor, TbxHandle* record, int16_t* field) {
  *field = target.field;
  if (target.table != 0) {
    *descriptor = EngineTableDescriptor(target.table);
    const TableState* s = CurrentTableState(target.table);
    *record = s && s->currentRecord != -1 ? s->record : TbxHandle{};
  } else {
    *descriptor = defaultDescriptor;
    *record = CurrentRecordOfDescriptor(defaultDescriptor);
  }
  // Down the subtable path: the current subrecord of each subtable field,
  // as the process's relation states of the present descriptor hold it.
  for (int i = 0; i < target.pathLength && *descriptor; ++i) {
    const TbxHandle states = *record ? TableRelationStates(*descriptor) : TbxHandle{};
    *record = states ? RelationCurrentSubrecord(states, *field) : TbxHandle{};
    *descriptor = SubtableTreeOf(*descriptor, *field);
    *field = target.path[i];
  }
  if (!*record) *field = 0;
}

namespace {

TbxHandle RunningDefaultDescriptor() {
  const int16_t table = RunningDefaultTable();
  return table > 0 ? EngineTableDescriptor(table) : TbxHandle{};
}

// The value to store for a field of type; false when the type does not take
// the value (error 18) or nothing is to be stored (*store false).
bool ConvertForField(uint8_t type, int16_t alphaLength, const ValueCell* v, FieldValueCell* f,
                     bool* store) {
  *store = true;
  const uint8_t t = v->type;
  const bool number = t == kValReal || t == kValLong || t == kValTime;
  const double real = t == kValReal ? CellReal(*v) : (number ? double(CellLong(*v)) : 0.0);
  const int32_t rounded = t == kValReal ? RealToLong(&real) : (number ? CellLong(*v) : 0);
  switch (type) {
    case kFieldAlpha: {
      if (t != kValText && t != kValFixedString) break;
      const CellBytes b = BytesOf(v);
      const int32_t n =
          std::min<int32_t>({b.size, kTokenTextMax, std::max<int16_t>(alphaLength, 0)});
      f->alpha[0] = uint8_t(n);
      if (n) std::memcpy(f->alpha + 1, b.bytes, size_t(n));
      return true;
    }
    case kFieldReal:
      if (number) f->real = real;
      else if (t != kValWide) break;
      return true;
    case kFieldInteger:
      if (t == kValBoolean) f->word = CellBoolean(*v) ? 1 : 0;
      else if (number) f->word = int16_t(uint32_t(rounded) & 0xFFFF);
      else if (t != kValWide) break;
      return true;
    case kFieldLongInteger:
    case kFieldTime:
      if (number) f->longValue = rounded;
      else if (t != kValWide) break;
      return true;
    case kFieldDate:
      if (t != kValDate) break;
      f->date = CellDate(*v);
      return true;
    case kFieldBoolean:
      if (t != kValBoolean) break;
      f->word = CellBoolean(*v) ? 1 : 0;
      return true;
    case kFieldType25:
      if (t == kValWide) {
        const uint32_t w[2] = {CellWideHigh(*v), CellWideLow(*v)};
        std::memcpy(f->type25, w, 8);
      } else if (!number) {
        break;
      }
      return true;
    default: break;
  }
  const bool storable = t == kValText || t == kValFixedString || number || t == kValDate ||
                        t == kValBoolean || t == kValWide || t == kValPicture || t == kValBlob;
  *store = false;
  return !storable;  // a string, pointer or undefined value stores nothing
}

// A whole external value: a copy of the cell's bytes.
int16_t StoreExternal(uint8_t type, const ValueCell* v, FieldValueCell* f) {
  const bool fits = (type == kFieldText && (v->type == kValText || v->type == kValFixedString)) ||
                    (type == kFieldPicture && v->type == kValPicture) ||
                    (type == kFieldBlob && v->type == kValBlob);
  if (!fits) return kErrFieldType;
  const CellBytes b = BytesOf(v);
  f->handle = b.size ? CopyIn(b.bytes, b.size, type == kFieldText) : TbxHandle{};
  if (b.size && !f->handle) {
    lang::SignalError(kErrWrongType, TbxMemoryError());
    return -1;
  }
  f->length = b.size > 32767 ? int16_t(-1) : int16_t(b.size);
  return 0;
}

// One character of an alpha or text field, or one byte of a BLOB field;
// false, nothing changed, when the index lies outside the field's value.
bool StoreOneCharacter(uint8_t type, const ValueCell* v, int32_t index, FieldValueCell* f) {
  if (type == kFieldBlob) {
    int32_t size = 0;
    void* data = f->handle ? CacheHandlePeek(f->handle, &size) : nullptr;
    if (!data || index < 0 || index >= size) return false;
    int32_t byte = 0;
    NumericIndex(v, &byte);
    static_cast<uint8_t*>(data)[index] = uint8_t(byte);
    return true;
  }
  unsigned char* at = nullptr;
  int32_t size = 0;
  if (type == kFieldAlpha) {
    size = std::min<int32_t>(f->alpha[0], kTokenTextMax);
    at = f->alpha + 1;
  } else {
    void* data = f->handle ? CacheHandlePeek(f->handle, &size) : nullptr;
    at = static_cast<unsigned char*>(data);
  }
  if (!at || index < 1 || index > size) return false;
  unsigned char s[256];
  ValueGetStr80(v, s);
  if (s[0] != 0) at[index - 1] = s[1];
  return true;
}

}  // namespace

bool FieldRefHasRecord(const PointerTarget& target) {
  TbxHandle descriptor, record;
  int16_t field = 0;
  ResolveFieldRefRecord(target, RunningDefaultDescriptor(), &descriptor, &record, &field);
  return record && field >= 1;
}

void FieldRefToValue(const PointerTarget& target, ValueCell* cell) {
  TbxHandle descriptor, record;
  int16_t field = 0;
  ResolveFieldRefRecord(target, RunningDefaultDescriptor(), &descriptor, &record, &field);
  const int16_t error = FieldToValue(descriptor, field ? record : TbxHandle{},
                                     field ? field : target.field, cell, KeepFieldReadType != 0);
  if (error) lang::SignalError(kErrWrongType, error);
}

int16_t StoreValueInField(TbxHandle descriptor, TbxHandle record, int16_t field,
                          const ValueCell* value, int32_t charIndex) {
  if (!record || field < 1 || field > FieldCount(descriptor)) return 0;
  const uint8_t type = FieldType(descriptor, field);
  FieldValueCell f;
  RecordGetFieldValue(descriptor, record, field, &f);
  if (charIndex >= 0 && (type == kFieldAlpha || type == kFieldText || type == kFieldBlob)) {
    if (!StoreOneCharacter(type, value, charIndex, &f)) return kErrByteIndex;
  } else if (type == kFieldText || type == kFieldPicture || type == kFieldBlob) {
    const int16_t answer = StoreExternal(type, value, &f);
    if (answer == kErrFieldType) {
      const bool storable =
          value->type != kValString && value->type != kValPointer && value->type != kValUndefined;
      return storable ? kErrFieldType : 0;
    }
    if (answer) return 0;
  } else {
    bool store = true;
    if (!ConvertForField(type, AlphaLength(descriptor, field), value, &f, &store))
      return kErrFieldType;
    if (!store) return 0;
  }
  const int16_t error = RecordSetFieldValue(descriptor, record, field, f);
  if (error) lang::SignalError(kErrWrongType, error);
  return 0;
}

int16_t ValueToFieldRef(const PointerTarget& target, const ValueCell* value, int32_t charIndex) {
  TbxHandle descriptor, record;
  int16_t field = 0;
  ResolveFieldRefRecord(target, RunningDefaultDescriptor(), &descriptor, &record, &field);
  if (!record || field < 1) return 0;
  const int16_t answer = StoreValueInField(descriptor, record, field, value, charIndex);
  const int16_t table = target.table ? target.table : RunningDefaultTable();
  if (answer == 0 && table > 0 && target.pathLength == 0) {
    if (TableState* s = CurrentTableState(table)) s->changed = 1;
  }
  return answer;
}

PointerTarget FieldTargetOfToken(const uint8_t* token) {
  PointerTarget t;
  std::memcpy(&t.field, token + 2, 2);
  std::memcpy(&t.table, token + 4, 2);
  int16_t steps = 0;
  std::memcpy(&steps, token + 6, 2);
  t.pathLength = std::clamp<int16_t>(steps, 0, 5);
  for (int i = 0; i < t.pathLength; ++i) std::memcpy(&t.path[i], token + 8 + 2 * i, 2);
  return t;
}

void FieldTokenValue(LineState* /*state*/, const uint8_t* token, ValueCell* out) {
  FieldRefToValue(FieldTargetOfToken(token), out);
}

void FieldPointerValue(LineState* /*state*/, const PointerTarget& target, ValueCell* out) {
  FieldRefToValue(target, out);
}

void AssignToField(LineState* state, const PointerTarget& target, ValueCell* value,
                   int32_t charIndex) {
  const int16_t answer = ValueToFieldRef(target, value, charIndex);
  ValueClear(value);
  if (answer) RuntimeError(state, answer);
}
