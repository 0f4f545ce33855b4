#include "engine/records/relations.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "engine/zone/cache_handle_scope.h"
#include "engine/zone/cache_zone.h"
#include "engine/records/table_states.h"
#include "engine/records/field_descriptors.h"
#include "engine/datafile/table_list.h"

namespace {

// Subtables nest only a few levels; a damaged structure could make a loop.
constexpr int kMaxDepth = 32;

enum : int32_t {
  kHeadFieldCount = 0,
  kHeadTable = 2,
  kHeadDescriptor = 4,
  kEntrySubStates = 0,
  kEntrySubrecord = 4,
  kEntryCounters = 8,
  kEntryOneOverride = 16,
  kEntryManyOverride = 17,
  kEntryTargetAnswer = 18,
};
enum : uint8_t { kTargetUnknown = 0, kTargetNo = 1, kTargetYes = 2 };

using Locked = CacheLocked;

template <typename T>
T ReadAt(TbxHandle h, int32_t at) {
  T v{};
  if (!h || at < 0 || CacheHandleSize(h) < at + int32_t(sizeof(T))) return v;
  Locked l(h);
  if (l.data()) std::memcpy(&v, l.data() + at, sizeof(T));
  return v;
}

template <typename T>
void WriteAt(TbxHandle h, int32_t at, T v) {
  if (!h || at < 0 || CacheHandleSize(h) < at + int32_t(sizeof(T))) return;
  Locked l(h);
  if (l.data()) std::memcpy(l.data() + at, &v, sizeof(T));
}

int16_t StatesFieldCount(TbxHandle states) { return ReadAt<int16_t>(states, kHeadFieldCount); }
TbxHandle StatesDescriptor(TbxHandle states) {
  return TbxHandle{ReadAt<uint32_t>(states, kHeadDescriptor)};
}

// The offset of a field's entry + at, or -1 outside the states.
int32_t EntryAt(TbxHandle states, int16_t field, int32_t at) {
  if (field < 1 || field > StatesFieldCount(states)) return -1;
  return kRelationHeadBytes + kRelationEntryBytes * (field - 1) + at;
}

TbxHandle NewStates(TbxHandle descriptor) {
  const DescriptorView view(descriptor);
  if (!view.Valid()) return TbxHandle{};
  const int16_t count = view.FieldCount();
  const TbxHandle h =
      CacheHandleNew(kRelationHeadBytes + kRelationEntryBytes * count, kCacheTagDefault);
  if (!h) return h;
  WriteAt<int16_t>(h, kHeadFieldCount, count);
  WriteAt<int16_t>(h, kHeadTable, view.TableNumber());
  WriteAt<uint32_t>(h, kHeadDescriptor, descriptor.id);
  return h;
}

TbxHandle SubtableDescriptorOf(const DescriptorView& view, int16_t field) {
  if (view.FieldType(field) != kFieldSubtable) return TbxHandle{};
  const int16_t id = view.SubtableId(field);
  return id ? EngineSubtableDescriptor(id) : TbxHandle{};
}

// The subtable states held by the field's entry, made when missing.
TbxHandle EnsureSubStates(TbxHandle states, int16_t field, TbxHandle subDescriptor) {
  const int32_t at = EntryAt(states, field, kEntrySubStates);
  if (at < 0) return TbxHandle{};
  TbxHandle sub{ReadAt<uint32_t>(states, at)};
  if (sub) return sub;
  sub = NewStates(subDescriptor);
  if (sub) WriteAt<uint32_t>(states, at, sub.id);
  return sub;
}

bool DescriptorHolds(TbxHandle descriptor, TbxHandle wanted, int depth) {
  if (depth > kMaxDepth) return false;
  const DescriptorView view(descriptor);
  for (int16_t f = view.FieldCount(); f >= 1; --f) {
    const TbxHandle sub = SubtableDescriptorOf(view, f);
    if (sub && (sub == wanted || DescriptorHolds(sub, wanted, depth + 1))) return true;
  }
  return false;
}

TbxHandle FindIn(TbxHandle states, TbxHandle wanted, TbxHandle* parent, int16_t* parentField,
                 int depth) {
  if (!states || depth > kMaxDepth) return TbxHandle{};
  const DescriptorView view(StatesDescriptor(states));
  for (int16_t f = view.FieldCount(); f >= 1; --f) {
    const TbxHandle sub = SubtableDescriptorOf(view, f);
    if (!sub) continue;
    if (sub == wanted) {
      if (parent) *parent = states;
      if (parentField) *parentField = f;
      return EnsureSubStates(states, f, sub);
    }
    if (DescriptorHolds(sub, wanted, depth + 1))
      return FindIn(EnsureSubStates(states, f, sub), wanted, parent, parentField, depth + 1);
  }
  return TbxHandle{};
}

uint8_t EntryByte(TbxHandle states, int16_t field, int32_t at) {
  const int32_t o = EntryAt(states, field, at);
  return o < 0 ? 0 : ReadAt<uint8_t>(states, o);
}

void SetEntryByte(TbxHandle states, int16_t field, int32_t at, uint8_t v) {
  const int32_t o = EntryAt(states, field, at);
  if (o >= 0) WriteAt<uint8_t>(states, o, v);
}

// An override answer: true / false when set, nullopt to follow the structure.
std::optional<bool> Override(uint8_t value) {
  if (value == kRelationAutomatic) return true;
  if (value == kRelationManual) return false;
  return std::nullopt;
}

std::optional<bool> AutoManyTo(TbxHandle descriptor, int16_t table, int16_t field, int depth) {
  if (depth > kMaxDepth) return std::nullopt;
  const DescriptorView view(descriptor);
  for (int16_t f = 1; f <= view.FieldCount(); ++f) {
    if (const TbxHandle sub = SubtableDescriptorOf(view, f)) {
      if (auto r = AutoManyTo(sub, table, field, depth + 1)) return r;
      continue;
    }
    if (view.RelatedTable(f) == table && view.RelatedField(f) == field)
      return RelationIsAutoMany(descriptor, f);
  }
  return std::nullopt;
}

void ResetCounters(TbxHandle states, int depth) {
  if (!states || depth > kMaxDepth) return;
  const DescriptorView view(StatesDescriptor(states));
  for (int16_t f = std::min(view.FieldCount(), StatesFieldCount(states)); f >= 1; --f) {
    if (view.FieldType(f) != kFieldSubtable) continue;
    RelationSetCurrentSubrecord(states, f, TbxHandle{});
    RelationAddToCounter(states, f, 0, 1);
    RelationAddToCounter(states, f, 1, 1);
    ResetCounters(RelationSubtableStates(states, f), depth + 1);
  }
}

void DisposeTree(TbxHandle states, int depth) {
  if (!states) return;
  if (depth <= kMaxDepth)
    for (int16_t f = 1; f <= StatesFieldCount(states); ++f)
      DisposeTree(RelationSubtableStates(states, f), depth + 1);
  CacheHandleDispose(states);
}

}  // namespace

TbxHandle TableRelationStates(TbxHandle descriptor) {
  if (EngineTableCount() == 0 || !descriptor) return TbxHandle{};
  const DescriptorView view(descriptor);
  if (!view.Valid()) return TbxHandle{};
  const int16_t table = view.TableNumber();
  if (table == 0) return FindSubtableRelationStatesAnywhere(descriptor);
  TableState* state = CurrentTableState(table);
  if (!state) return TbxHandle{};
  if (!state->relationStates) state->relationStates = NewStates(descriptor);
  return state->relationStates;
}

TbxHandle FindSubtableRelationStates(TbxHandle states, TbxHandle subDescriptor, TbxHandle* parent,
                                     int16_t* parentField) {
  if (!subDescriptor) return TbxHandle{};
  return FindIn(states, subDescriptor, parent, parentField, 0);
}

TbxHandle FindSubtableRelationStatesAnywhere(TbxHandle subDescriptor, TbxHandle* parent,
                                             int16_t* parentField) {
  for (int16_t t = 1; t <= EngineTableCount(); ++t) {
    const TbxHandle d = EngineTableDescriptor(t);
    if (!d || !DescriptorHolds(d, subDescriptor, 0)) continue;
    const TbxHandle states = TableRelationStates(d);
    if (const TbxHandle found =
            FindSubtableRelationStates(states, subDescriptor, parent, parentField))
      return found;
  }
  return TbxHandle{};
}

bool RelationIsAutoOne(TbxHandle descriptor, int16_t field) {
  if (CurrentEngineProcess()->allAutoOne) return true;
  const TbxHandle states = TableRelationStates(descriptor);
  if (auto o = Override(EntryByte(states, field, kEntryOneOverride))) return *o;
  return (DescriptorView(descriptor).FieldFlags(field) & kFieldFlagAutoOne) != 0;
}

bool RelationIsAutoMany(TbxHandle descriptor, int16_t field) {
  if (CurrentEngineProcess()->allAutoMany) return true;
  const TbxHandle states = TableRelationStates(descriptor);
  if (auto o = Override(EntryByte(states, field, kEntryManyOverride))) return *o;
  return (DescriptorView(descriptor).FieldFlags(field) & kFieldFlagAutoMany) != 0;
}

bool RelationIsAutoManyTo(TbxHandle descriptor, int16_t table, int16_t field) {
  return AutoManyTo(descriptor, table, field, 0).value_or(false);
}

bool FieldIsAutoRelationTarget(int16_t table, int16_t field) {
  if (table < 1 || table > EngineTableCount()) return false;
  const TbxHandle descriptor = EngineTableDescriptor(table);
  if (!(DescriptorView(descriptor).FieldFlags(field) & kFieldFlagRelationTarget)) return false;
  if (CurrentEngineProcess()->allAutoMany) return true;
  const TbxHandle states = TableRelationStates(descriptor);
  const uint8_t cached = EntryByte(states, field, kEntryTargetAnswer);
  if (cached != kTargetUnknown) return cached == kTargetYes;
  bool target = false;
  for (int16_t t = 1; t <= EngineTableCount() && !target; ++t)
    if (const TbxHandle d = EngineTableDescriptor(t))
      target = RelationIsAutoManyTo(d, table, field);
  SetEntryByte(states, field, kEntryTargetAnswer, target ? kTargetYes : kTargetNo);
  return target;
}

bool SetFieldRelation(TbxHandle states, int16_t field, int16_t one, int16_t many) {
  if (EntryAt(states, field, 0) < 0) return false;
  const DescriptorView view(StatesDescriptor(states));
  const uint8_t type = view.FieldType(field);
  const int16_t relTable = view.RelatedTable(field), relField = view.RelatedField(field);
  if (type == kFieldSubtable || type == kFieldPicture || relTable < 1 || relField < 1) return false;
  if (one >= 1 && one <= 3) SetEntryByte(states, field, kEntryOneOverride, uint8_t(one - 1));
  if (many >= 1 && many <= 3) {
    const uint8_t old = EntryByte(states, field, kEntryManyOverride);
    const uint8_t now = uint8_t(many - 1);
    SetEntryByte(states, field, kEntryManyOverride, now);
    const TbxHandle related = TableRelationStates(EngineTableDescriptor(relTable));
    if (now == kRelationAutomatic) SetEntryByte(related, relField, kEntryTargetAnswer, kTargetYes);
    else if (now != old) SetEntryByte(related, relField, kEntryTargetAnswer, kTargetUnknown);
  }
  return true;
}

void SetAutomaticRelations(TbxHandle states, int16_t one, int16_t many) {
  for (int16_t f = 1; f <= StatesFieldCount(states); ++f) SetFieldRelation(states, f, one, many);
}

void TableResetRelationCounters(TbxHandle descriptor) {
  ResetCounters(TableRelationStates(descriptor), 0);
}

TbxHandle RelationCurrentSubrecord(TbxHandle states, int16_t field) {
  const int32_t at = EntryAt(states, field, kEntrySubrecord);
  return at < 0 ? TbxHandle{} : TbxHandle{ReadAt<uint32_t>(states, at)};
}

void RelationSetCurrentSubrecord(TbxHandle states, int16_t field, TbxHandle subrecord) {
  const int32_t at = EntryAt(states, field, kEntrySubrecord);
  if (at >= 0) WriteAt<uint32_t>(states, at, subrecord.id);
}

int32_t RelationCounter(TbxHandle states, int16_t field, int which) {
  const int32_t at = EntryAt(states, field, kEntryCounters + (which ? 4 : 0));
  return at < 0 ? 0 : ReadAt<int32_t>(states, at);
}

void RelationAddToCounter(TbxHandle states, int16_t field, int which, int32_t delta) {
  const int32_t at = EntryAt(states, field, kEntryCounters + (which ? 4 : 0));
  // Counters only tell "changed since"; they wrap rather than overflow.
  if (at >= 0)
    WriteAt<int32_t>(states, at, int32_t(uint32_t(ReadAt<int32_t>(states, at)) + uint32_t(delta)));
}

uint8_t RelationOneOverride(TbxHandle states, int16_t field) {
  return EntryByte(states, field, kEntryOneOverride);
}
uint8_t RelationManyOverride(TbxHandle states, int16_t field) {
  return EntryByte(states, field, kEntryManyOverride);
}

TbxHandle RelationSubtableStates(TbxHandle states, int16_t field) {
  const int32_t at = EntryAt(states, field, kEntrySubStates);
  return at < 0 ? TbxHandle{} : TbxHandle{ReadAt<uint32_t>(states, at)};
}

void RelationStatesDispose(TbxHandle* states) {
  if (!states || !*states) return;
  DisposeTree(*states, 0);
  *states = TbxHandle{};
}

void ReleaseProcessRelationStates() {
  for (TableState& t : CurrentEngineProcess()->tables) RelationStatesDispose(&t.relationStates);
}
