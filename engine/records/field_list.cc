#include "engine/records/field_list.h"

#include <algorithm>

#include "engine/records/field_descriptors.h"
#include "engine/records/relations.h"
#include "engine/datafile/table_list.h"

namespace {

constexpr int16_t kDefaultIconWidth = 16;
constexpr int16_t kIndentSlack = 3;
constexpr size_t kMaxTitle = 31;

bool Contains(const std::vector<TbxHandle>& list, TbxHandle h) {
  return std::find(list.begin(), list.end(), h) != list.end();
}

bool Hidden(const DescriptorView& view, int16_t field, TbxHandle subtable) {
  if (view.FieldType(field) == kFieldSubtable)
    return subtable && (DescriptorView(subtable).TableFlags() & kTableFlagInvisible);
  return (view.FieldFlags(field) & kFieldFlagInvisible) != 0;
}

bool Excluded(const std::string& excluded, uint8_t type) {
  return excluded.find(char(uint8_t(type + 1))) != std::string::npos;
}

std::string Title(TbxHandle descriptor, const DescriptorView& view, int16_t field,
                  const FieldListOptions& options) {
  TbxStr255 name = {0};
  if (!(options.alternateTitles && options.alternateTitle &&
        options.alternateTitle(descriptor, field, name)))
    view.FieldName(field, name);
  return std::string(reinterpret_cast<const char*>(name + 1), std::min<size_t>(name[0], kMaxTitle));
}

// The descriptor a field expands into, or null.
TbxHandle ExpansionOf(TbxHandle descriptor, const DescriptorView& view, int16_t field,
                      const FieldListOptions& options) {
  const uint8_t type = view.FieldType(field);
  if (type == kFieldSubtable) {
    if (!options.followSubtables) return TbxHandle{};
    return EngineSubtableDescriptor(view.SubtableId(field));
  }
  if (!options.followRelations || type == kFieldPicture || type == kFieldBlob) return TbxHandle{};
  const int16_t related = view.RelatedTable(field);
  if (related < 1 || view.RelatedField(field) < 1 || related == view.TableNumber())
    return TbxHandle{};
  if (!RelationIsAutoOne(descriptor, field)) return TbxHandle{};
  return EngineTableDescriptor(related);
}

std::vector<FieldListItem> BuildLevel(TbxHandle descriptor, std::vector<TbxHandle>* visited,
                                      const std::vector<TbxHandle>& topLevel, bool isTop,
                                      const FieldListOptions& options) {
  std::vector<FieldListItem> items;
  const DescriptorView view(descriptor);
  if (!view.Valid()) return items;
  visited->push_back(descriptor);
  for (int16_t f = 1; f <= view.FieldCount(); ++f) {
    const uint8_t type = view.FieldType(f);
    const TbxHandle subtable =
        type == kFieldSubtable ? EngineSubtableDescriptor(view.SubtableId(f)) : TbxHandle{};
    if (Hidden(view, f, subtable) || Excluded(options.excludedTypes, type)) continue;
    FieldListItem item;
    item.title = Title(descriptor, view, f, options);
    item.value = f;
    item.icon = options.withIcons ? int16_t(kFieldTypeIconBase + type) : int16_t(0);
    item.table = view.TableNumber();
    item.descriptor = descriptor;
    const TbxHandle target = ExpansionOf(descriptor, view, f, options);
    // No cycles; and what the top level expands is not expanded again below.
    if (target && !Contains(*visited, target) && (isTop || !Contains(topLevel, target))) {
      item.expandable = true;
      item.children = BuildLevel(target, visited, topLevel, false, options);
    }
    items.push_back(std::move(item));
  }
  visited->pop_back();
  return items;
}

// The tables the top level's fields expand into.
std::vector<TbxHandle> TopLevelTargets(TbxHandle descriptor, const FieldListOptions& options) {
  std::vector<TbxHandle> targets{descriptor};
  const DescriptorView view(descriptor);
  for (int16_t f = 1; f <= view.FieldCount(); ++f)
    if (const TbxHandle t = ExpansionOf(descriptor, view, f, options)) targets.push_back(t);
  return targets;
}

}  // namespace

std::vector<FieldListItem> BuildFieldListLevel(TbxHandle descriptor,
                                               std::vector<TbxHandle>* visited,
                                               const std::vector<TbxHandle>& topLevel,
                                               const FieldListOptions& options) {
  std::vector<TbxHandle> local;
  return BuildLevel(descriptor, visited ? visited : &local, topLevel, visited && visited->empty(),
                    options);
}

bool BuildTableFieldList(TbxHandle descriptor, FieldList* out, const FieldListOptions& options) {
  if (!out) return false;
  *out = FieldList{};
  if (!DescriptorView(descriptor).Valid()) return false;
  try {
    std::vector<TbxHandle> visited;
    out->items =
        BuildLevel(descriptor, &visited, TopLevelTargets(descriptor, options), true, options);
  } catch (const std::bad_alloc&) {
    *out = FieldList{};
    return false;
  }
  if (options.withIcons) {
    int16_t widest = 0;
    for (int16_t i = 0; i < kFieldTypeIconCount; ++i) {
      const int16_t id = int16_t(kFieldTypeIconBase + i);
      widest =
          std::max<int16_t>(widest, options.iconWidth ? options.iconWidth(id) : kDefaultIconWidth);
    }
    out->indent = int16_t(widest + kIndentSlack);
  }
  return true;
}
