#include "shell/dialogs/structure_lists.h"

#include <algorithm>
#include <cstring>

#include "commands/lists/hlist_display.h"
#include "engine/datafile/table_list.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/field_list.h"
#include "engine/records/subtable_parents.h"
#include "maintenance/database/table_names.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_resources.h"

namespace {

std::string gOpening = "[";
std::string gClosing = "]";

constexpr int kMaxDepth = 32;  // a damaged structure may name its subtables in a loop
constexpr int16_t kDefaultIconHeight = 16;
constexpr uint16_t kFieldInvisible = 0x0001;
constexpr uint16_t kFieldIndexed = 0x8000;
constexpr uint8_t kTableInvisible = 0x01;

void ToPString(const std::string& text, unsigned char out[256]) {
  const size_t n = std::min<size_t>(text.size(), 255);
  out[0] = uint8_t(n);
  std::memcpy(out + 1, text.data(), n);
}

std::string Wrapped(const unsigned char* name) {
  return gOpening + std::string(reinterpret_cast<const char*>(name + 1), name[0]) + gClosing;
}

bool Excluded(uint8_t type, int16_t flags) {
  return (type == kFieldBlob && (flags & kHierNoBlobs)) ||
         (type == kFieldText && (flags & kHierNoTexts)) ||
         (type == kFieldPicture && (flags & kHierNoPictures));
}

bool TableHidden(TbxHandle descriptor) {
  const DescriptorView view(descriptor);
  return view.Valid() && (view.TableFlags() & kTableInvisible) != 0;
}

// Appends the fields of one level after *tail, under *head.
void AppendFields(HListRec* list, TbxHandle descriptor, int16_t flags, TbxHandle* head,
                  TbxHandle* tail, int depth) {
  if (depth > kMaxDepth) return;
  const DescriptorView view(descriptor);
  if (!view.Valid()) return;
  for (int16_t f = 1; f <= view.FieldCount(); ++f) {
    const uint8_t type = view.FieldType(f);
    if (Excluded(type, flags)) continue;
    unsigned char name[32];
    view.FieldName(f, name);
    if (type == kFieldSubtable) {
      if (flags & kHierNoSubtables) continue;
      const TbxHandle sub = EngineSubtableDescriptor(view.SubtableId(f));
      if ((flags & kHierHidden) && TableHidden(sub)) continue;
      unsigned char text[256];
      ToPString(Wrapped(name), text);
      const TbxHandle item = HListAppendItem(list, text, f, 0, 0, 0, true, false, 2, head, tail);
      if (!item) return;
      HListItemOf(item)->icon = kFieldIconBase + type;
      TbxHandle subHead, subTail;
      AppendFields(list, sub, flags, &subHead, &subTail, depth + 1);
      HListItemOf(item)->firstChild = subHead;
      continue;
    }
    const uint16_t fieldFlags = view.FieldFlags(f);
    if ((flags & kHierHidden) && (fieldFlags & kFieldInvisible)) continue;
    const uint8_t style = (fieldFlags & kFieldIndexed) ? 1 : 0;
    const TbxHandle item = HListAppendItem(list, name, f, 0, 0, 0, true, false, style, head, tail);
    if (!item) return;  // memory: what was built stays
    HListItemOf(item)->icon = kFieldIconBase + type;
  }
}

int16_t TableIconHeight() {
  const TbxHandle picture = TbxResourceGet(TbxFourCC("PICT"), kTableIcon);
  TbxRect frame{};
  if (picture && TbxPictureGetFrame(picture, &frame)) return int16_t(frame.bottom - frame.top);
  return kDefaultIconHeight;
}

int32_t CountRoots(const HListRec* list) {
  int32_t n = 0;
  for (TbxHandle h = list->rootItem; h; h = HListItemOf(h)->next) ++n;
  return n;
}

// The engine's field list levels as items.
void AppendLevels(HListRec* list, const std::vector<FieldListItem>& items, TbxHandle* head,
                  TbxHandle* tail) {
  for (const FieldListItem& i : items) {
    unsigned char text[256];
    ToPString(i.title, text);
    const TbxHandle item =
        HListAppendItem(list, text, int16_t(i.value), 0, 0, 0, true, false, 0, head, tail);
    if (!item) return;
    HListItemOf(item)->icon = i.icon;
    TbxHandle subHead, subTail;
    AppendLevels(list, i.children, &subHead, &subTail);
    HListItemOf(item)->firstChild = subHead;
  }
}

}  // namespace

void SetHierListWrapTexts(const std::string& opening, const std::string& closing) {
  gOpening = opening;
  gClosing = closing;
}

bool SubtableContains(TbxHandle fields, TbxHandle subtable) {
  return fields && subtable && SubtableParentList(fields, subtable);
}

TbxHandle OwnerTableOfHandle(TbxHandle descriptor) {
  if (!descriptor || EngineTableCount() == 0) return TbxHandle();
  for (int16_t t = EngineTableCount(); t >= 1; --t) {
    const TbxHandle table = EngineTableDescriptor(t);
    if (table == descriptor || SubtableContains(table, descriptor)) return table;
  }
  return TbxHandle();
}

TbxHandle BuildFieldHierList(TbxHandle descriptor, int16_t flags, HListRec* list) {
  HListRec temporary;
  const bool own = list == nullptr;
  if (own) list = HListInit(&temporary, false, 255);
  AppendFields(list, descriptor, flags, &list->rootItem, &list->lastRootItem, 0);
  HListMarkDirty(list);
  const TbxHandle root = list->rootItem;
  if (own) {
    // The chain goes to the caller: the temporary list lets go of it.
    list->rootItem = TbxHandle();
    list->lastRootItem = TbxHandle();
    HListDispose(list);
    return root;
  }
  if (flags & kHierSelectFirst) HListSelectItem(list, list->rootItem, false, 0);
  return root;
}

int32_t BuildStructureHierList(TbxHandle descriptor, int16_t mode, int16_t flags, HListRec* list) {
  if (list == nullptr) return 0;
  HListClear(list);
  list->rowHeight = int16_t(TableIconHeight() + 2);
  if (!descriptor) mode = 3;
  if (mode == 1) {
    BuildFieldHierList(descriptor, flags & ~kHierSelectFirst, list);
  } else if (mode == 2) {
    FieldListOptions options;
    options.followSubtables = (flags & kHierNoSubtables) == 0;
    options.alternateTitles = (flags & kHierHidden) != 0;
    options.withIcons = true;
    // A field is left out when its type + 1 is a byte of the text.
    if (flags & kHierNoSubtables) options.excludedTypes.push_back(char(kFieldSubtable + 1));
    if (flags & kHierNoBlobs) options.excludedTypes.push_back(char(kFieldBlob + 1));
    if (flags & kHierNoTexts) options.excludedTypes.push_back(char(kFieldText + 1));
    if (flags & kHierNoPictures) options.excludedTypes.push_back(char(kFieldPicture + 1));
    FieldList fields;
    if (BuildTableFieldList(descriptor, &fields, options))
      AppendLevels(list, fields.items, &list->rootItem, &list->lastRootItem);
  } else if (mode == 3) {
    for (int16_t t = EngineTableCount(); t >= 1; --t) {
      const TbxHandle table = EngineTableDescriptor(t);
      if ((flags & kHierHidden) && TableHidden(table)) continue;
      unsigned char name[32] = {};
      StructureTableName(t, name);
      unsigned char text[256];
      ToPString(Wrapped(name), text);
      const TbxHandle item = HListAppendItem(list, text, t, 0, 0, 0, true, false, 0,
                                             &list->rootItem, &list->lastRootItem);
      if (!item) break;
      HListItemOf(item)->icon = kTableIcon;
      TbxHandle head, tail;
      AppendFields(list, table, flags, &head, &tail, 0);
      HListItemOf(item)->firstChild = head;
    }
  } else {
    return mode - 3;
  }
  HListMarkDirty(list);
  if (flags & kHierSelectFirst) HListSelectItem(list, list->rootItem, false, 0);
  return CountRoots(list);
}
