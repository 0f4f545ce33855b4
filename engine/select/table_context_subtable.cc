// Table contexts over the subrecords of a subtable field of the parent's
// current record (the field's chain of all subrecords, linked through the
// first word of each subrecord buffer).
#include <cstring>

#include "engine/select/selection_int.h"
#include "engine/select/table_context.h"
#include "engine/zone/cache_handle_scope.h"
#include "engine/zone/cache_zone.h"
#include "engine/records/record_buffer.h"
#include "engine/records/relations.h"
#include "engine/datafile/table_list.h"
#include "engine/records/subtable_parents.h"

namespace {

// A damaged chain (a loop) is never walked further than this.
constexpr int32_t kMaxChain = 1 << 20;

TbxHandle NextSubrecord(TbxHandle sub) { return TbxHandle{uint32_t(CacheWordAt(sub, 0))}; }

// The descriptor and table number a relation-states handle belongs to.
TbxHandle StatesDescriptor(TbxHandle states, int16_t* table) {
  const CachePeek p(states);
  *table = 0;
  if (!p.data() || p.size() < kRelationHeadBytes) return TbxHandle{};
  uint32_t id = 0;
  std::memcpy(table, p.data() + 2, 2);
  std::memcpy(&id, p.data() + 4, 4);
  return TbxHandle{id};
}

// The record that owns the subrecords of states' subtable fields: the
// table's current record, or (for nested subtables) its parent's current
// subrecord.
TbxHandle OwnerRecord(TbxHandle states, int depth) {
  int16_t table = 0;
  const TbxHandle descriptor = StatesDescriptor(states, &table);
  if (table > 0) {
    const TableState* s = SelState(table);
    return s && s->loaded ? s->record : TbxHandle{};
  }
  if (depth > 8) return TbxHandle{};
  TbxHandle parent;
  int16_t field = 0;
  if (!FindSubtableRelationStatesAnywhere(descriptor, &parent, &field).id) return TbxHandle{};
  return RelationCurrentSubrecord(parent, field);
}

TbxHandle gDeleting;
TbxHandle DeletingSubrecord(TbxHandle, TbxHandle, int16_t) { return gDeleting; }

}  // namespace

VDBTableContext_SubTable::VDBTableContext_SubTable(TbxHandle descriptor)
    : VDBTableContext(descriptor, OwnerTableOfDescriptor(descriptor)) {}

bool VDBTableContext_SubTable::Parent(TbxHandle* states, int16_t* field) {
  *states = TbxHandle{};
  *field = 0;
  return FindSubtableRelationStatesAnywhere(descriptor_, states, field).id && states->id &&
         *field > 0;
}

TbxHandle VDBTableContext_SubTable::ParentRecord(TbxHandle* parentDescriptor) {
  TbxHandle states;
  int16_t field = 0;
  if (!Parent(&states, &field)) return TbxHandle{};
  int16_t table = 0;
  *parentDescriptor = StatesDescriptor(states, &table);
  return OwnerRecord(states, 0);
}

TbxHandle VDBTableContext_SubTable::NthSubrecord(int32_t n) {
  TbxHandle states, parentDescriptor;
  int16_t field = 0;
  if (n < 0 || !Parent(&states, &field)) return TbxHandle{};
  const TbxHandle record = ParentRecord(&parentDescriptor);
  if (!record.id) return TbxHandle{};
  FieldValueCell chain;
  if (RecordGetFieldValue(parentDescriptor, record, field, &chain) != 0) return TbxHandle{};
  TbxHandle sub = chain.handle;
  for (int32_t i = 0; sub.id && i < n && i < kMaxChain; ++i) sub = NextSubrecord(sub);
  return sub;
}

void VDBTableContext_SubTable::SetCurrentSubrecord(TbxHandle sub) {
  TbxHandle states;
  int16_t field = 0;
  if (!Parent(&states, &field)) return;
  if (RelationCurrentSubrecord(states, field) == sub) return;
  RelationSetCurrentSubrecord(states, field, sub);
  RelationAddToCounter(states, field, 1, 1);
}

int32_t VDBTableContext_SubTable::GetRecordCount() {
  int32_t n = 0;
  for (TbxHandle sub = NthSubrecord(0); sub.id && n < kMaxChain; sub = NextSubrecord(sub)) ++n;
  return n;
}

int32_t VDBTableContext_SubTable::GetChangeCount() {
  TbxHandle states;
  int16_t field = 0;
  return Parent(&states, &field) ? RelationCounter(states, field, 0) : 0;
}

TbxHandle VDBTableContext_SubTable::GetCurrentRecord() {
  TbxHandle states;
  int16_t field = 0;
  return Parent(&states, &field) ? RelationCurrentSubrecord(states, field) : TbxHandle{};
}

int32_t VDBTableContext_SubTable::GetCurrentPosition() {
  const TbxHandle current = GetCurrentRecord();
  if (!current.id) return -1;
  int32_t n = 0;
  for (TbxHandle sub = NthSubrecord(0); sub.id && n < kMaxChain; sub = NextSubrecord(sub), ++n) {
    if (sub == current) return n;
  }
  return -1;
}

void VDBTableContext_SubTable::SetCurrentPosition(int32_t n) {
  if (n == GetCurrentPosition()) return;
  ReleaseCurrent(false);
  SetCurrentSubrecord(NthSubrecord(n));
}

bool VDBTableContext_SubTable::LoadRecordAt(int32_t n, int16_t) {
  const TbxHandle sub = NthSubrecord(n);
  if (!sub.id) return false;
  // A subrecord lives in its parent's buffer already: loading it makes it
  // the current one.
  SetCurrentSubrecord(sub);
  return true;
}

bool VDBTableContext_SubTable::ReleaseCurrent(bool keepPosition) {
  if (keepPosition) return true;
  TbxHandle states;
  int16_t field = 0;
  if (Parent(&states, &field) && RelationCurrentSubrecord(states, field).id) {
    RelationSetCurrentSubrecord(states, field, TbxHandle{});
    RelationAddToCounter(states, field, 1, 1);
  }
  return true;
}

bool VDBTableContext_SubTable::DeleteRecordAt(int32_t n, bool) {
  const TbxHandle sub = NthSubrecord(n);
  if (!sub.id) return true;
  SetCurrentSubrecord(sub);
  TbxHandle states, parentDescriptor;
  int16_t field = 0;
  Parent(&states, &field);
  const TbxHandle record = ParentRecord(&parentDescriptor);
  // The record layer asks which subrecord is current through its hook.
  const RecordFieldHooks saved = GetRecordFieldHooks();
  RecordFieldHooks hooks = saved;
  hooks.current_subrecord = DeletingSubrecord;
  gDeleting = sub;
  SetRecordFieldHooks(hooks);
  const int16_t e = RecordDeleteCurrentSubrecord(parentDescriptor, record, field, false);
  SetRecordFieldHooks(saved);
  gDeleting = TbxHandle{};
  if (e == 0) {
    // The subrecord is gone from the chain (freed, or kept among the deleted).
    RelationSetCurrentSubrecord(states, field, TbxHandle{});
    if (TableState* s = SelState(table_)) s->changed = 1;
  }
  return true;
}

bool VDBTableContext_SubTable::NewRecord() {
  TbxHandle states, parentDescriptor;
  int16_t field = 0;
  if (!Parent(&states, &field)) return false;
  const TbxHandle record = ParentRecord(&parentDescriptor);
  if (!record.id) return false;
  TbxHandle sub;
  if (RecordNewEmpty(descriptor_, &sub, false) != 0 || !sub.id) return false;
  RecordClearFieldFlags(sub);
  {
    const CacheLocked h(sub);
    auto* header = reinterpret_cast<RecordHeader*>(h.data());
    header->modified[0] |= 1;  // a new subrecord, never saved
  }
  TbxHandle last = NthSubrecord(0);
  if (!last.id) {
    FieldValueCell chain;
    chain.handle = sub;
    RecordSetFieldValue(parentDescriptor, record, field, chain);
  } else {
    for (int32_t i = 0; NextSubrecord(last).id && i < kMaxChain; ++i) last = NextSubrecord(last);
    CacheSetWordAt(last, 0, int32_t(sub.id));
  }
  if (TableState* s = SelState(table_)) s->changed = 1;
  RelationSetCurrentSubrecord(states, field, sub);
  RelationAddToCounter(states, field, 0, 1);
  RelationAddToCounter(states, field, 1, 1);
  return true;
}

bool VDBTableContext_SubTable::GetSubtableInfo(TbxHandle* relationStates, int16_t* field) {
  return Parent(relationStates, field);
}

bool VDBTableContext_SubTable::HasPrevious() { return GetCurrentPosition() > 0; }

bool VDBTableContext_SubTable::HasNext() {
  const TbxHandle current = GetCurrentRecord();
  return current.id && NextSubrecord(current).id;
}
