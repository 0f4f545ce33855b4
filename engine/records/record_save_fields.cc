// The field-by-field parts of a save: which fields changed against the saved
// copy, and the unique-value check of changed indexed fields.
#include <cstring>

#include "engine/context/engine_inner.h"
#include "engine/zone/cache_zone.h"
#include "engine/context/engine_errors.h"
#include "engine/context/engine_reporting.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_save.h"
#include "engine/records/record_save_hooks.h"
#include "engine/datafile/table_list.h"

namespace {

constexpr int16_t kContextSave = 23;
// Subtables nest; a damaged structure could make them loop.
constexpr int kMaxSubtableDepth = 32;

RecordIndexLookupHooks gLookup;

int16_t FieldCountOf(TbxHandle record) {
  const auto* h = static_cast<const RecordHeader*>(CacheHandleLock(record));
  const int16_t n = h ? h->fieldCount : 0;
  CacheHandleUnlock(record);
  return n < 0 ? 0 : (n > kMaxRecordFields ? int16_t(kMaxRecordFields) : n);
}

bool ModifiedBit(TbxHandle record, int16_t field) {
  const auto* h = static_cast<const RecordHeader*>(CacheHandleLock(record));
  const bool on = h && (h->modified[field >> 3] & (1u << (field & 7))) != 0;
  CacheHandleUnlock(record);
  return on;
}

void PutModifiedBit(TbxHandle record, int16_t field, bool on) {
  auto* h = static_cast<RecordHeader*>(CacheHandleLock(record));
  if (h) BitArrayPut(h->modified, field, on);
  CacheHandleUnlock(record);
}

// The next subrecord in a chain of all subrecords (link at offset 0).
TbxHandle NextSubrecord(TbxHandle subrecord) {
  const auto* h = static_cast<const RecordHeader*>(CacheHandleLock(subrecord));
  const TbxHandle next{h ? h->nextAll : 0u};
  CacheHandleUnlock(subrecord);
  return next;
}

// The chain of all subrecords of a subtable field (the slot's handle).
TbxHandle SubrecordChain(TbxHandle record, int16_t field) {
  FieldValueCell cell;
  RecordGetFieldValue(kSlotTypeDescriptor, record, field, &cell);
  return cell.handle;
}

bool SameFixedValue(uint8_t type, const FieldValueCell& a, const FieldValueCell& b) {
  switch (type) {
    case kFieldAlpha:
      return a.alpha[0] == b.alpha[0] && std::memcmp(a.alpha + 1, b.alpha + 1, a.alpha[0]) == 0;
    case kFieldReal: return a.real == b.real;
    case kFieldDate: return std::memcmp(&a.date, &b.date, sizeof(a.date)) == 0;
    case kFieldBoolean:
    case kFieldInteger: return a.word == b.word;
    case kFieldLongInteger:
    case kFieldTime: return a.longValue == b.longValue;
    case kFieldType25: return std::memcmp(a.type25, b.type25, sizeof(a.type25)) == 0;
    default: return false;
  }
}

void MarkChanged(TbxHandle desc, TbxHandle record, TbxHandle saved, int depth) {
  if (!record || !saved || depth > kMaxSubtableDepth) return;
  const DescriptorView view(desc);
  const int16_t count = FieldCountOf(record);
  for (int16_t f = 1; f <= count; ++f) {
    const uint8_t type = view.FieldType(f);
    bool changed = true;
    if (type == kFieldSubtable) {
      const TbxHandle subDesc = EngineSubtableDescriptor(view.SubtableId(f));
      TbxHandle a = SubrecordChain(record, f), b = SubrecordChain(saved, f);
      changed = false;
      for (; a || b; a = a ? NextSubrecord(a) : a, b = b ? NextSubrecord(b) : b) {
        if (!a || !b) {
          changed = true;  // a different number of subrecords
          break;
        }
        MarkChanged(subDesc, a, b, depth + 1);
        if (RecordIsModified(subDesc, a)) changed = true;
      }
    } else if (!FieldIsExternal(type)) {
      FieldValueCell x, y;
      RecordGetFieldValue(desc, record, f, &x);
      RecordGetFieldValue(desc, saved, f, &y);
      changed = !SameFixedValue(type, x, y);
    }
    PutModifiedBit(record, f, changed);
    PutModifiedBit(saved, f, changed);
  }
}

int16_t CheckUnique(TbxHandle desc, TbxHandle record, int16_t table, int32_t number, int depth) {
  if (!record || depth > kMaxSubtableDepth) return 0;
  const DescriptorView view(desc);
  const int16_t count = FieldCountOf(record);
  for (int16_t f = 1; f <= count && f <= view.FieldCount(); ++f) {
    if (view.FieldType(f) == kFieldSubtable) {
      const TbxHandle subDesc = EngineSubtableDescriptor(view.SubtableId(f));
      for (TbxHandle sub = SubrecordChain(record, f); sub; sub = NextSubrecord(sub)) {
        const int16_t e = CheckUnique(subDesc, sub, table, number, depth + 1);
        if (e != 0) return e;
      }
      continue;
    }
    const uint16_t flags = view.FieldFlags(f);
    if (!(flags & kFieldFlagIndexed) || !(flags & kFieldFlagUnique)) continue;
    if (!ModifiedBit(record, f)) continue;
    if (!gLookup.find_other_key)
      return EngineSetError(EngineInnerAbsent("the records' unique key lookup"));
    if (gLookup.find_other_key(desc, f, record, number, -1) >= 0) {
      EngineSetError(kEngineErrDuplicateKey);
      ReportFieldIndexError(kContextSave, kEngineErrDuplicateKey, table, number, f);
      return kEngineErrDuplicateKey;
    }
  }
  return 0;
}

}  // namespace

void SetRecordIndexLookupHooks(const RecordIndexLookupHooks& hooks) { gLookup = hooks; }
RecordIndexLookupHooks NoRecordIndexLookups() {
  RecordIndexLookupHooks none;
  none.find_other_key = [](TbxHandle, int16_t, TbxHandle, int32_t, int32_t) { return -1; };
  none.find_related = [](int16_t, int16_t, TbxHandle, int16_t, TbxHandle,
                         std::vector<int32_t>*) -> int16_t { return 0; };
  return none;
}
const RecordIndexLookupHooks& GetRecordIndexLookupHooks() { return gLookup; }

void MarkChangedFields(TbxHandle tableDescriptor, TbxHandle record, TbxHandle saved) {
  MarkChanged(tableDescriptor, record, saved, 0);
}

int16_t CheckUniqueFields(TbxHandle tableDescriptor, TbxHandle record, int16_t table,
                          int32_t number) {
  return CheckUnique(tableDescriptor, record, table, number, 0);
}
