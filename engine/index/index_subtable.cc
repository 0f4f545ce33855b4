#include "engine/index/index_subtable.h"

#include "engine/zone/cache_zone.h"
#include "engine/records/field_descriptors.h"
#include "engine/datafile/table_list.h"

namespace {

// A damaged subrecord chain could loop; no record holds this many.
constexpr int kMaxSubrecords = 1 << 20;

int16_t& PathSlot(IndexDefinition* d, int16_t level) {
  return level == 0 ? d->field : d->path[level - 1];
}

TbxHandle SubtableOf(TbxHandle descriptor, int16_t field) {
  const DescriptorView view(descriptor);
  if (!view.Valid() || field < 1 || field > view.FieldCount() ||
      view.FieldType(field) != kFieldSubtable) {
    return TbxHandle{};
  }
  return EngineSubtableDescriptor(view.SubtableId(field));
}

// The subrecords of a subtable field, in the chain of all subrecords.
template <typename Visit>
void ForEachSubrecord(TbxHandle record, int16_t field, Visit visit) {
  FieldValueCell chain;
  if (RecordGetFieldValue(kSlotTypeDescriptor, record, field, &chain) != 0) return;
  int guard = 0;
  for (TbxHandle sub = chain.handle; sub && guard < kMaxSubrecords; ++guard) {
    visit(sub);
    const auto* h = static_cast<const RecordHeader*>(CacheHandleLock(sub));
    const TbxHandle next{h ? h->nextAll : 0u};
    CacheHandleUnlock(sub);
    sub = next;
  }
}

int16_t VisitLevel(const IndexDefinition& def, TbxHandle descriptor, TbxHandle record,
                   int16_t level, const std::function<void(const FieldValueCell&)>& visit) {
  const int16_t field = level == 0 ? def.field : def.path[level - 1];
  if (level == def.depth) {
    FieldValueCell cell;
    const int16_t err = RecordGetFieldValue(descriptor, record, field, &cell);
    if (err == 0) visit(cell);
    return err;
  }
  const TbxHandle sub = SubtableOf(descriptor, field);
  if (!sub) return 0;
  int16_t first = 0;
  ForEachSubrecord(record, field, [&](TbxHandle subrecord) {
    const int16_t err = VisitLevel(def, sub, subrecord, int16_t(level + 1), visit);
    if (first == 0) first = err;
  });
  return first;
}

}  // namespace

bool WalkSubtableFields(TbxHandle fieldDescriptors, TbxHandle target, IndexDefinition* definition,
                        int16_t level) {
  if (level >= kIndexMaxSubtableDepth) return false;
  const DescriptorView view(fieldDescriptors);
  if (!view.Valid()) return false;
  for (int16_t f = 1; f <= view.FieldCount(); ++f) {
    if (view.FieldType(f) != kFieldSubtable) continue;
    const TbxHandle sub = EngineSubtableDescriptor(view.SubtableId(f));
    if (!sub) continue;
    PathSlot(definition, level) = f;
    if (sub == target) {
      definition->depth = int16_t(level + 1);
      return true;
    }
    if (WalkSubtableFields(sub, target, definition, int16_t(level + 1))) return true;
    PathSlot(definition, level) = 0;
  }
  return false;
}

bool FindSubtableFieldDefinition(TbxHandle target, int16_t field, IndexDefinition* out) {
  for (int16_t t = 1; t <= EngineTableCount(); ++t) {
    IndexDefinition def;
    def.table = t;
    if (!WalkSubtableFields(EngineTableDescriptor(t), target, &def)) continue;
    def.path[def.depth - 1] = field;
    *out = def;
    return true;
  }
  return false;
}

bool ResolveIndexField(const IndexDefinition& definition, TbxHandle* descriptor, int16_t* field) {
  if (definition.depth < 0 || definition.depth > kIndexMaxSubtableDepth) return false;
  TbxHandle d = EngineTableDescriptor(definition.table);
  int16_t f = definition.field;
  for (int16_t level = 0; level < definition.depth; ++level) {
    d = SubtableOf(d, f);
    if (!d) return false;
    f = definition.path[level];
  }
  const DescriptorView view(d);
  if (!view.Valid() || f < 1 || f > view.FieldCount()) return false;
  *descriptor = d;
  *field = f;
  return true;
}

int16_t ForEachIndexValue(const IndexDefinition& definition, TbxHandle record,
                          const std::function<void(const FieldValueCell&)>& visit) {
  const TbxHandle descriptor = EngineTableDescriptor(definition.table);
  if (!descriptor || definition.depth < 0 || definition.depth > kIndexMaxSubtableDepth) return 0;
  return VisitLevel(definition, descriptor, record, 0, visit);
}
