#include "engine/records/subtable_parents.h"

#include <vector>

#include "engine/datafile/table_list.h"
#include "engine/records/field_descriptors.h"

namespace {

bool HoldsSubtable(TbxHandle descriptor, TbxHandle wanted, int depth) {
  if (depth > 32) return false;  // a damaged structure could loop
  const DescriptorView view(descriptor);
  for (int16_t f = 1; f <= view.FieldCount(); ++f) {
    const int16_t id = view.SubtableId(f);
    if (!id) continue;
    const TbxHandle sub = EngineSubtableDescriptor(id);
    if (sub == wanted || (sub.id && HoldsSubtable(sub, wanted, depth + 1))) return true;
  }
  return false;
}

// The list, list itself or one reached through its subtable fields depth
// first, that holds a subtable field whose subtable is wanted; null none.
TbxHandle ParentOf(TbxHandle list, TbxHandle wanted, int depth) {
  if (!list.id || depth > 32) return TbxHandle{};
  std::vector<TbxHandle> subs;
  {
    const DescriptorView view(list);
    for (int16_t f = 1; f <= view.FieldCount(); ++f) {
      if (view.FieldType(f) != kFieldSubtable) continue;
      const TbxHandle sub = EngineSubtableDescriptor(view.SubtableId(f));
      if (sub == wanted) return list;
      if (sub.id) subs.push_back(sub);
    }
  }
  for (TbxHandle sub : subs) {
    if (const TbxHandle found = ParentOf(sub, wanted, depth + 1); found.id) return found;
  }
  return TbxHandle{};
}

}  // namespace

TbxHandle SubtableParentList(TbxHandle list, TbxHandle subtable) {
  if (!subtable.id) return TbxHandle{};
  return ParentOf(list, subtable, 0);
}

TbxHandle SubtableParentInStructure(TbxHandle subtable) {
  for (int16_t t = 1; t <= EngineTableCount(); ++t) {
    if (const TbxHandle found = SubtableParentList(EngineTableDescriptor(t), subtable); found.id)
      return found;
  }
  return TbxHandle{};
}

int16_t SubtableTopTable(TbxHandle list) {
  TbxHandle current = list;
  for (int depth = 0; current.id && depth <= 32; ++depth) {
    for (int16_t t = 1; t <= EngineTableCount(); ++t)
      if (EngineTableDescriptor(t) == current) return t;
    current = SubtableParentInStructure(current);
  }
  return 0;
}

int16_t OwnerTableOfDescriptor(TbxHandle descriptor) {
  if (!descriptor.id) return 0;
  for (int16_t t = 1; t <= EngineTableCount(); ++t) {
    if (EngineTableDescriptor(t) == descriptor) return t;
    if (EngineTableDescriptor(t).id && HoldsSubtable(EngineTableDescriptor(t), descriptor, 0))
      return t;
  }
  return 0;
}
