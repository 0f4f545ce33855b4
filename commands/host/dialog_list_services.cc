#include "commands/host/dialog_list_services.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "commands/lists/hlist.h"
#include "engine/datafile/table_list.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/field_list.h"
#include "engine/records/subtable_parents.h"
#include "engine/sort/alternate_titles.h"
#include "kernel/system/host_objects.h"
#include "language/dialogs/dialog_accessors.h"
#include "language/dialogs/dialog_context.h"
#include "maintenance/database/table_names.h"
#include "platform/tbx_memory.h"
#include "resources/pseudo/resource_access.h"

namespace {

constexpr int32_t kVirtualStructureMark = 911;
constexpr int16_t kBadTable = 4001;
constexpr int16_t kNotFound = 4003;
constexpr int16_t kTableIconId = 500;
// A table number no structure has: the list of it is empty.
constexpr int16_t kNoTable = INT16_MAX;
// The key of the items of a subtable's level (their table has no number).
constexpr int32_t kSubtableKey = -1;

// ---- building ----

void ToPString(const std::string& text, unsigned char out[256]) {
  const size_t n = std::min<size_t>(text.size(), 255);
  out[0] = uint8_t(n);
  std::memcpy(out + 1, text.data(), n);
}

// The engine's field levels as items under *head .. *tail.
bool AppendLevel(HListRec* list, const std::vector<FieldListItem>& items, TbxHandle* head,
                 TbxHandle* tail) {
  for (const FieldListItem& i : items) {
    unsigned char text[256];
    ToPString(i.title, text);
    const int32_t key = i.table >= 1 ? i.table : kSubtableKey;
    const TbxHandle item =
        HListAppendItem(list, text, int16_t(i.value), 0, key, 0, true, false, 0, head, tail);
    if (!item) return false;  // memory: what was built stays
    HListItem* fields = HListItemOf(item);
    fields->icon = i.icon;
    if (key == kSubtableKey) fields->reference = int32_t(i.descriptor.id);
    if (i.children.empty()) continue;
    TbxHandle subHead, subTail;
    const bool whole = AppendLevel(list, i.children, &subHead, &subTail);
    HListItemOf(item)->firstChild = subHead;
    if (!whole) return false;
  }
  return true;
}

bool TableListed(TbxHandle descriptor) {
  const DescriptorView view(descriptor);
  return view.Valid() && (view.TableFlags() & kTableFlagInvisible) == 0;
}

// The tables of the list in their order: the title list's with titles (when
// it has records), else the structure's.
std::vector<int16_t> ListedTables(const TableFieldListOptions& options) {
  std::vector<int16_t> tables;
  const int32_t titled = options.titles ? TitleListLength(false) : 0;
  if (titled > 0) {
    for (int32_t p = 1; p <= titled; ++p) {
      const int16_t table = OwnerTableOfDescriptor(TitleRecordDescriptor(p, false));
      if (table >= 1 && TableListed(EngineTableDescriptor(table))) tables.push_back(table);
    }
  } else {
    for (int16_t t = 1; t <= EngineTableCount(); ++t)
      if (TableListed(EngineTableDescriptor(t))) tables.push_back(t);
  }
  if (options.table >= 1) {
    const bool listed = std::find(tables.begin(), tables.end(), options.table) != tables.end();
    tables.assign(listed ? 1 : 0, options.table);
  }
  return tables;
}

FieldListOptions EngineOptions(const TableFieldListOptions& options) {
  FieldListOptions engine;
  engine.followSubtables = options.followSubtables;
  engine.followRelations = options.followRelations;
  engine.withIcons = options.withIcons;
  if (options.excludedTypes != nullptr) engine.excludedTypes = options.excludedTypes;
  engine.alternateTitles = options.titles;
  engine.alternateTitle = [](TbxHandle descriptor, int16_t field, TbxPString out) {
    if (!TitleTableFind(descriptor, false)) return false;
    FieldTitleGet(descriptor, field, out, false);
    return true;
  };
  return engine;
}

// The program's own resource file is current while the list is built (its
// icons); the earlier one comes back at the end.
struct AppResourceScope {
  AppResourceScope() : opened(ResOpenAppFile(kTbxReadPerm)) {}
  ~AppResourceScope() {
    if (opened) ResCloseAppFile();
  }
  bool opened;
};

// ---- the dialog's variable ----

// The zero-terminated name at name, cut to 31 characters.
struct BlockName {
  explicit BlockName(const PluginParamBlock* block) {
    size_t n = 0;
    while (n < 31 && block->name[n] != 0) ++n;
    std::memcpy(text, block->name, n);
  }
  char text[32] = {};
};

DialogContext* DialogOf(PluginParamBlock* block) {
  DialogContext* context = DialogFromId(uint32_t(block->paramA));
  if (context == nullptr) block->result = -1;
  return context;
}

// The live list the variable holds; null for anything else.
HListRec* ListOf(DialogContext* context, const PluginParamBlock* block) {
  return HListFromId(uint32_t(DialogGetLongVariable(context, BlockName(block).text)));
}

// The type filter: a registered zero-terminated text, none for 0.
std::string FilterText(uint32_t id) {
  const int32_t size = HostObjectSize(id, HostObjectKind::kBuffer);
  const auto* bytes =
      static_cast<const char*>(HostObjectResolveRead(id, HostObjectKind::kBuffer, 1));
  if (bytes == nullptr || size <= 0) return {};
  return std::string(bytes, strnlen(bytes, std::min<size_t>(size_t(size), 63)));
}

// 235: a list the variable already holds is emptied and filled again, so
// that the objects showing it keep it; otherwise a new one is made.
void ServeBuildList(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  HListRec* list = ListOf(context, block);
  if (list == nullptr) {
    auto* made = static_cast<HListRec*>(TbxPtrNew(int32_t(sizeof(HListRec))));
    if (made == nullptr) {
      block->result = -108;  // no memory for the record
      return;
    }
    list = HListInit(made, false, 255);
  }
  const std::string filter = FilterText(uint32_t(block->paramB));
  TableFieldListOptions options;
  options.table = block->number;
  // With the titles a table is its position in the title list, as for the
  // name arrays of 224 and 225; a position the list lacks lists nothing.
  if (block->paramD == kVirtualStructureMark && TitleListLength(false) > 0 && block->number >= 1) {
    const int16_t table = OwnerTableOfDescriptor(TitleRecordDescriptor(block->number, false));
    options.table = table >= 1 ? table : kNoTable;
  }
  options.followSubtables = block->subNumber > 0;
  options.followRelations = block->flagA != 0;
  options.withIcons = block->flagB != 0;
  options.titles = block->paramD == kVirtualStructureMark;
  options.sorted = block->paramC == 0;
  options.excludedTypes = filter.c_str();
  BuildTableFieldHList(list, options);
  DialogSetLongVariable(context, BlockName(block).text, int32_t(list->id));
}

// 236: the list goes with its record; a variable naming no live list
// disposes of nothing.
void ServeDisposeList(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  if (HListRec* list = ListOf(context, block)) {
    if (HListDispose(list) != nullptr) TbxPtrDispose(list);
  }
}

// The position of a table and of one of its fields in the title list, 0
// when not listed there.
void TitlePositions(int16_t table, int16_t field, int32_t* tablePosition, int32_t* fieldPosition) {
  const TbxHandle descriptor = EngineTableDescriptor(table);
  const int32_t at = TitleTableIndex(descriptor, false);
  *tablePosition = at > 0 ? at : 0;
  *fieldPosition = 0;
  std::vector<int16_t> fields;
  if (at > 0 && field > 0 && TitleRecordFields(at, false, &fields)) {
    const auto found = std::find(fields.begin(), fields.end(), field);
    if (found != fields.end()) *fieldPosition = int32_t(found - fields.begin()) + 1;
  } else if (at > 0 && field > 0) {
    *fieldPosition = field;  // a record that keeps every field in its order
  }
}

// 238: the selected item's table and field.
void ServeSelectedItem(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  block->number = 0;
  block->subNumber = 0;
  block->pointer = 0;
  HListRec* list = ListOf(context, block);
  if (list == nullptr) return;
  HListEnsureBuilt(list);
  const TbxHandle item = HListSelectedItem(list);
  if (!item) return;
  const HListItem* fields = HListItemOf(item);
  if (fields->key == kSubtableKey) {
    block->number = -1;
    block->subNumber = fields->id;
    block->pointer = uint32_t(fields->reference);
    return;
  }
  const auto table = int16_t(fields->key);
  if (block->paramD == kVirtualStructureMark && TitleListLength(false) > 0) {
    int32_t tablePosition = 0, fieldPosition = 0;
    TitlePositions(table, fields->id, &tablePosition, &fieldPosition);
    block->number = int16_t(tablePosition);
    block->subNumber = int16_t(fieldPosition);
    return;
  }
  block->number = table;
  block->subNumber = fields->id;
}

// A table and field of the title list as the structure's numbers; false
// when the list does not hold them.
bool FromTitlePositions(int16_t position, int16_t fieldPosition, int16_t* table, int16_t* field) {
  *table = OwnerTableOfDescriptor(TitleRecordDescriptor(position, false));
  if (*table < 1) return false;
  *field = fieldPosition;
  std::vector<int16_t> fields;
  if (fieldPosition > 0 && TitleRecordFields(position, false, &fields)) {
    if (size_t(fieldPosition) > fields.size()) {
      *field = -1;  // no such field: nothing is found
      return true;
    }
    *field = fields[size_t(fieldPosition - 1)];
  }
  return true;
}

// 263: the item of a table (field 0) or of one of its fields is selected;
// the items above it open so that it shows, the item itself stays as it was.
void ServeSelectByKey(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  int16_t table = block->number, field = block->subNumber;
  if (block->paramD == kVirtualStructureMark && TitleListLength(false) > 0 &&
      !FromTitlePositions(block->number, block->subNumber, &table, &field)) {
    block->result = kBadTable;
    return;
  }
  if (table < 1 || table > EngineTableCount()) {
    block->result = kBadTable;
    return;
  }
  HListRec* list = ListOf(context, block);
  if (list == nullptr || field < 0 || !HListSelectItemByKey(list, table, field, TbxHandle{}, false))
    block->result = kNotFound;
}

// 517: the rows the list shows when every expanded item is open.
void ServeVisibleRows(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  HListRec* list = ListOf(context, block);
  if (list != nullptr) HListEnsureBuilt(list);
  block->paramB = list != nullptr ? HListArrayRows(list) : 0;
}

void ServeSelectedRow(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  HListRec* list = ListOf(context, block);
  if (list != nullptr) HListEnsureBuilt(list);
  block->paramB = list != nullptr ? HListCurrentSelection(list) : 0;
}

// 529: a row outside the visible rows selects nothing.
void ServeSelectRow(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  HListRec* list = ListOf(context, block);
  if (list == nullptr) return;
  HListEnsureBuilt(list);
  if (const TbxHandle item = HListGetItem(list, int16_t(block->paramB & 0xFFFF)))
    HListSelectItem(list, item, false, 0);
}

constexpr HostServiceRow kRows[] = {
    {235, &ServeBuildList},   {236, &ServeDisposeList}, {238, &ServeSelectedItem},
    {263, &ServeSelectByKey}, {517, &ServeVisibleRows}, {528, &ServeSelectedRow},
    {529, &ServeSelectRow},
};

}  // namespace

int32_t BuildTableFieldHList(HListRec* list, const TableFieldListOptions& options) {
  if (list == nullptr) return 0;
  HListClear(list);
  AppResourceScope resources;
  const FieldListOptions engine = EngineOptions(options);
  int32_t tables = 0;
  for (const int16_t t : ListedTables(options)) {
    const TbxHandle descriptor = EngineTableDescriptor(t);
    unsigned char title[32] = {};
    if (options.titles) TableTitleGet(descriptor, title, false);
    if (title[0] == 0) StructureTableName(t, title);
    const TbxHandle item = HListAppendItem(list, title, 0, 0, t, 0, true, false, 0, &list->rootItem,
                                           &list->lastRootItem);
    if (!item) break;
    ++tables;
    if (options.withIcons) HListItemOf(item)->icon = kTableIconId;
    FieldList fields;
    if (!BuildTableFieldList(descriptor, &fields, engine)) continue;
    TbxHandle head, tail;
    const bool whole = AppendLevel(list, fields.items, &head, &tail);
    HListItemOf(item)->firstChild = head;
    if (!whole) break;
  }
  HListMarkDirty(list);
  if (options.sorted) HListSort(list, true);
  return tables;
}

std::span<const HostServiceRow> DialogListServiceRows() { return kRows; }
