#include "forms/entry/entry_unique.h"

#include <algorithm>
#include <cstring>

#include "engine/datafile/table_list.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/record_buffer.h"
#include "engine/select/selection.h"
#include "forms/context/form_context.h"
#include "forms/entry/entry_validation.h"
#include "forms/objects/form_object.h"
#include "forms/records/form_records.h"
#include "language/values/value_cell.h"

namespace {

constexpr int16_t kListFieldMessages = 24;
constexpr int16_t kItemNotUnique = 4;

// What the check reads of a field's descriptor.
struct FieldFacts {
  uint8_t type = 0;
  uint16_t flags = 0;
  int16_t index = -1;
  unsigned char name[32] = {0};
};

bool ReadFieldFacts(int16_t table, int16_t field, FieldFacts* out) {
  const TbxHandle descriptor = EngineTableDescriptor(table);
  if (!descriptor || !TbxHandleIsValid(descriptor)) return false;
  const uint8_t state = TbxHandleGetState(descriptor);
  TbxHandleLock(descriptor);
  const DescriptorView d(descriptor);
  const bool ok = d.Valid() && field >= 1 && field <= d.FieldCount();
  if (ok) {
    out->type = d.FieldType(field);
    out->flags = d.FieldFlags(field);
    out->index = d.IndexNumber(field);
    d.FieldName(field, out->name);
  }
  TbxHandleSetState(descriptor, state);
  return ok;
}

bool IsNumberCell(uint8_t t) {
  return t == kValReal || t == kValLong || t == kValTime || t == kValInteger;
}

double NumberOf(const ValueCell& c) {
  switch (c.type) {
    case kValReal: return CellReal(c);
    case kValInteger: return CellInteger(c);
    default: return CellLong(c);
  }
}

}  // namespace

IndexKeyValue EntryIndexKey(uint8_t fieldType, const ValueCell& cell) {
  IndexKeyValue key;
  key.type = fieldType;
  const uint8_t t = cell.type;
  switch (fieldType) {
    case kFieldAlpha: {
      if (t != kValText && t != kValString && t != kValFixedString) break;
      unsigned char text[256] = {0};
      ValueGetStr80(&cell, text);
      const uint8_t n = std::min<uint8_t>(text[0], 80);
      key.alpha[0] = n;
      std::memcpy(key.alpha + 1, text + 1, n);
      return key;
    }
    case kFieldReal:
      if (!IsNumberCell(t)) break;
      key.real = NumberOf(cell);
      return key;
    case kFieldDate:
      if (t != kValDate) break;
      {
        const DateRec d = CellDate(cell);
        std::memcpy(key.bytes, &d, 6);
      }
      return key;
    case kFieldBoolean:
    case kFieldInteger: {
      if (!IsNumberCell(t) && t != kValBoolean) break;
      const int16_t w =
          t == kValBoolean ? int16_t(CellBoolean(cell) ? 1 : 0) : int16_t(NumberOf(cell));
      std::memcpy(key.bytes, &w, 2);
      return key;
    }
    case kFieldLongInteger:
    case kFieldTime: {
      if (!IsNumberCell(t)) break;
      const int32_t v = t == kValReal ? int32_t(CellReal(cell)) : int32_t(NumberOf(cell));
      std::memcpy(key.bytes, &v, 4);
      return key;
    }
    case kFieldType25:
      if (t != kValWide) break;
      {
        const uint32_t w[2] = {CellWideHigh(cell), CellWideLow(cell)};
        std::memcpy(key.bytes, w, 8);
      }
      return key;
    default: break;
  }
  key.type = 5;
  return key;
}

bool EntryFieldOf(VFormObject* object, int16_t* table, int16_t* field) {
  if (!object || object->type() != kFormObjField) return false;
  const TbxHandle record = object->record();
  *field = ObjGet16(record, kFieldNumber);
  const uint8_t own = ObjGet8(record, kFieldTable);
  *table = own != 0 ? int16_t(own) : (object->context() ? object->context()->table_number() : 0);
  return *table > 0 && *field > 0;
}

int32_t EntryCurrentRecordNumber(int16_t table) {
  const TableState* s = CurrentTableState(table);
  return s ? s->currentRecord : -1;
}

bool CheckUniqueEntry(VFormObject* object, const ValueCell& cell, int32_t currentRecord) {
  int16_t table = 0, field = 0;
  if (!EntryFieldOf(object, &table, &field)) return true;
  FieldFacts facts;
  if (!ReadFieldFacts(table, field, &facts)) return true;
  if (!(facts.flags & kFieldFlagIndexed) || !(facts.flags & kFieldFlagUnique) || facts.index < 1)
    return true;
  const IndexKeyValue key = EntryIndexKey(facts.type, cell);
  if (key.type == 5) return true;
  // -1: no record holds it, or the index could not be used.
  const int32_t found = FindRecordByIndexedValue(&key, field, table);
  if (found < 0 || found == currentRecord) return true;
  ShowEntryMessage(kListFieldMessages, kItemNotUnique, facts.name);
  if (const TableState* s = CurrentTableState(table)) RecordClearFieldChanged(s->record, field);
  return false;
}
