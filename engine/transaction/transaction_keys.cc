// Putting a stored record's index entries back when validation could not
// write the transaction's version of it: the removals were applied to the
// stored indexes for every record before the re-saves, so a record left as
// stored must get the entries of its stored values again (and lose any the
// failed save inserted for its new values).
#include <cstring>

#include "engine/index/index_descriptor.h"
#include "engine/index/index_page_io.h"
#include "engine/index/index_tree.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_load.h"
#include "engine/datafile/table_list.h"
#include "engine/transaction/transaction_int.h"

namespace {

bool IndexedField(const DescriptorView& view, int16_t field) {
  const uint8_t type = view.FieldType(field);
  return !FieldIsExternal(type) && type != kFieldSubtable &&
         (view.FieldFlags(field) & kFieldFlagIndexed) && view.IndexNumber(field) > 0;
}

bool SameKey(const IndexKeyValue& a, const IndexKeyValue& b) {
  return a.type == b.type && a.alpha[0] == b.alpha[0] &&
         std::memcmp(a.alpha + 1, b.alpha + 1, a.alpha[0]) == 0 && a.real == b.real &&
         std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

// Makes the index hold (key, record) exactly once, or not at all.
void SetEntry(int16_t index, const FieldValueCell& cell, int32_t record, bool present) {
  IndexDescriptor d;
  if (!GetIndexDescriptor(index, &d) || !BeginIndexUpdate(index)) return;
  const IndexKeyValue key = IndexKeyFromCell(d.keyKind, cell);
  int16_t err = 0;
  const bool there = IndexTreeContains(key, record, &err);
  if (err == 0 && there != present) {
    if (present) IndexInsertKey(key, record);
    else IndexDeleteKey(key, record);
  }
  EndIndexUpdate();
}

}  // namespace

void RestoreStoredKeys(int16_t table, int32_t record, TbxHandle version) {
  const TbxHandle desc = EngineTableDescriptor(table);
  TbxHandle stored;
  if (LoadRecord(desc, &stored, record, table) != 0 || !stored) {
    RecordDispose(desc, stored);
    return;
  }
  const DescriptorView view(desc);
  for (int16_t f = 1; f <= view.FieldCount(); ++f) {
    if (!IndexedField(view, f)) continue;
    FieldValueCell old;
    RecordGetFieldValue(desc, stored, f, &old);
    if (version) {
      FieldValueCell now;
      RecordGetFieldValue(desc, version, f, &now);
      IndexDescriptor d;
      if (GetIndexDescriptor(view.IndexNumber(f), &d) &&
          !SameKey(IndexKeyFromCell(d.keyKind, now), IndexKeyFromCell(d.keyKind, old)))
        SetEntry(view.IndexNumber(f), now, record, false);
    }
    SetEntry(view.IndexNumber(f), old, record, true);
  }
  RecordDispose(desc, stored);
}

void RemoveVersionKeys(int16_t table, int32_t record, TbxHandle version) {
  if (!version || record < 0) return;
  const TbxHandle desc = EngineTableDescriptor(table);
  const DescriptorView view(desc);
  for (int16_t f = 1; f <= view.FieldCount(); ++f) {
    if (!IndexedField(view, f)) continue;
    FieldValueCell value;
    RecordGetFieldValue(desc, version, f, &value);
    SetEntry(view.IndexNumber(f), value, record, false);
  }
}
