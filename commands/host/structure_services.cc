#include "commands/host/structure_services.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "commands/host/host_service_table.h"
#include "engine/zone/cache_zone.h"
#include "engine/datafile/table_list.h"
#include "engine/records/field_descriptors.h"
#include "engine/sort/alternate_titles.h"
#include "language/runtime/runtime_tables.h"
#include "maintenance/database/table_names.h"
#include "maintenance/open/database_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_menus.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "resources/pseudo/structure_resources.h"

namespace {

constexpr int16_t kBadTable = 4001;
constexpr int16_t kBadField = 4003;
constexpr int32_t kTitles = 911;
constexpr int32_t kTitlesOrShown = 912;
// subNumber on entry that disables picture fields in the pick lists.
constexpr int16_t kNoPictures = 17272;
constexpr int16_t kMaxTitledField = 512;
// The flag bytes of a table's entry in the table directory.
constexpr int32_t kEntryFirstFlag = 12;
constexpr int32_t kEntrySecondFlag = 13;
// The ids of the pick lists' menus (the field submenus follow the first).
constexpr int16_t kPickMenuId = 30100;
constexpr int16_t kPickSubmenuFirst = 30101;

bool TitlesExist() { return TitleRecordCount(false) > 0; }
bool WantsTitles(int32_t selector) {
  return (selector == kTitles || selector == kTitlesOrShown) && TitlesExist();
}

// The table whose descriptor this is; 0 when none.
int16_t TableOfDescriptor(TbxHandle descriptor) {
  for (int16_t t = 1; t <= EngineTableCount(); ++t)
    if (EngineTableDescriptor(t) == descriptor) return t;
  return 0;
}

// A flag byte of the table's entry in the structure's table directory; 0
// when the directory cannot be read.
uint8_t EntryFlag(int16_t table, int32_t which) {
  const int16_t saved = PseudoCurResFile();
  if (gDatabaseFiles.structureRef != 0) PseudoUseResFile(gDatabaseFiles.structureRef);
  const TbxHandle directory = PseudoGetResource(kTableDirectoryType, 0, false);
  uint8_t flag = 0;
  if (directory) {
    const int32_t at = kTableDirectoryHeadSize + kTableDirectoryEntrySize * (table - 1) + which;
    const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(directory));
    if (p != nullptr && table >= 1 && at < TbxHandleGetSize(directory)) flag = p[at];
  }
  if (saved != 0) PseudoUseResFile(saved);
  return flag;
}

bool TableShown(int16_t table) {
  return EntryFlag(table, kEntryFirstFlag) == 0 && !TableHasOnlySubtables(table);
}

std::vector<int16_t> ShownTables() {
  std::vector<int16_t> shown;
  for (int16_t t = 1; t <= EngineTableCount(); ++t)
    if (TableShown(t)) shown.push_back(t);
  return shown;
}

// The table a number names under the selector: a title position with
// titles, a position among the shown tables for 912 without them (when
// shownPositions), else the table itself.  0 when it names none.
int16_t TableOfNumber(int32_t number, int32_t selector, bool shownPositions) {
  if (WantsTitles(selector)) return TableOfDescriptor(TitleRecordDescriptor(number, false));
  if (selector == kTitlesOrShown && shownPositions) {
    const std::vector<int16_t> shown = ShownTables();
    return number >= 1 && size_t(number) <= shown.size() ? shown[size_t(number - 1)] : 0;
  }
  return number >= 1 && number <= EngineTableCount() ? int16_t(number) : 0;
}

// The descriptor of a table, or for number 0 the one whose handle is in
// pointer; null with result 4001 when none.
TbxHandle DescriptorOf(PluginParamBlock* block, int32_t selector) {
  if (block->number == 0) {
    const TbxHandle d{block->pointer};
    if (d.id != 0 && CacheHandleSize(d) >= kDescriptorHeadBytes) return d;
  } else if (const int16_t table = TableOfNumber(block->number, selector, false)) {
    return EngineTableDescriptor(table);
  }
  block->result = kBadTable;
  return TbxHandle{};
}

// The fields of a title position in title order, or every field of the
// descriptor when its record keeps them all.
std::vector<int16_t> TitledFields(int32_t position, TbxHandle descriptor) {
  std::vector<int16_t> fields;
  if (TitleRecordFields(position, false, &fields)) return fields;
  const int16_t count = DescriptorView(descriptor).FieldCount();
  for (int16_t f = 1; f <= count; ++f) fields.push_back(f);
  return fields;
}

// The real field a field number names: a position in the table's title list
// with titles, else the number itself; 0 when none.
int16_t FieldOfNumber(const PluginParamBlock* block, TbxHandle descriptor, int32_t selector) {
  const int32_t n = block->subNumber;
  if (block->number != 0 && WantsTitles(selector)) {
    const std::vector<int16_t> fields = TitledFields(block->number, descriptor);
    return n >= 1 && size_t(n) <= fields.size() ? fields[size_t(n - 1)] : int16_t(0);
  }
  return n >= 1 && n <= DescriptorView(descriptor).FieldCount() ? int16_t(n) : int16_t(0);
}

void CopyName(const unsigned char name[32], uint8_t* to, size_t size) {
  std::memset(to, 0, size);
  std::memcpy(to, name, std::min<size_t>(name[0], 31) + 1);
}

void TableCount(PluginParamBlock* block) {
  if (WantsTitles(block->paramD)) {
    block->paramA = TitleRecordCount(false);
  } else if (block->paramD == kTitlesOrShown) {
    block->paramA = int32_t(ShownTables().size());
  } else {
    block->paramA = EngineTableCount();
  }
}

void FieldCount(PluginParamBlock* block) {
  const TbxHandle descriptor = DescriptorOf(block, block->paramD);
  if (!descriptor.id) return;
  block->paramA = block->number != 0 && WantsTitles(block->paramD)
                      ? int32_t(TitledFields(block->number, descriptor).size())
                      : DescriptorView(descriptor).FieldCount();
}

void TableInfo(PluginParamBlock* block) {
  const int16_t table = TableOfNumber(block->number, block->paramD, true);
  if (table == 0) {
    block->result = kBadTable;
    return;
  }
  unsigned char name[32] = {};
  if (block->paramD == kTitles && TitlesExist()) {
    TableTitleGet(EngineTableDescriptor(table), name, false);
  } else {
    StructureTableName(table, name);
  }
  CopyName(name, block->text, sizeof block->text);
  block->paramA = EntryFlag(table, kEntryFirstFlag) != 0 ? 1 : 0;
  block->paramB = EntryFlag(table, kEntrySecondFlag) == 0 ? 1 : 0;
  block->paramC = TableShown(table) ? 1 : 0;
}

void FieldInfo(PluginParamBlock* block) {
  const TbxHandle descriptor = DescriptorOf(block, block->paramD);
  if (!descriptor.id) return;
  const int16_t field = FieldOfNumber(block, descriptor, block->paramD);
  if (field == 0) {
    block->result = kBadField;
    return;
  }
  const DescriptorView view(descriptor);
  unsigned char name[32] = {};
  if (block->paramD == kTitles && TitlesExist()) {
    FieldTitleGet(descriptor, field, name, false);
  } else {
    view.FieldName(field, name);
  }
  CopyName(name, block->text, sizeof block->text);
  const uint8_t type = view.FieldType(field);
  block->paramA = type;
  block->pointer = type == kFieldSubtable ? EngineSubtableDescriptor(view.SubtableId(field)).id : 0;
  block->paramB = view.AlphaLength(field);
  block->paramC = (view.FieldFlags(field) & kFieldFlagIndexed) != 0 && view.IndexNumber(field) >= 0;
  block->paramD = view.FieldFlags(field);
}

// 131 and 353.
void Relation(PluginParamBlock* block, bool withFlags) {
  const TbxHandle descriptor = DescriptorOf(block, 0);
  if (!descriptor.id) return;
  const int16_t field = FieldOfNumber(block, descriptor, 0);
  if (field == 0) {
    block->result = kBadField;
    return;
  }
  const DescriptorView view(descriptor);
  const bool subtable = view.FieldType(field) == kFieldSubtable;
  block->paramA = subtable ? 0 : view.RelatedTable(field);
  block->paramB = subtable ? 0 : view.RelatedField(field);
  if (withFlags) {
    block->paramD = subtable ? 0 : view.FieldFlags(field);
    block->text[0] = 0;
  } else {
    block->paramC = 0;
  }
}
void RelationWithFlags(PluginParamBlock* block) { Relation(block, true); }
void RelationOnly(PluginParamBlock* block) { Relation(block, false); }

void TitlesExistService(PluginParamBlock* block) { block->paramA = TitlesExist() ? 1 : 0; }

void TitleToTable(PluginParamBlock* block) {
  const int16_t table = TitlesExist() ? TableOfNumber(block->number, kTitles, false) : int16_t(0);
  if (table == 0) {
    block->result = kBadTable;
    return;
  }
  block->number = table;
}

void TitleToTableAndField(PluginParamBlock* block) {
  const int32_t position = block->number;
  const int16_t table = TitlesExist() ? TableOfNumber(position, kTitles, false) : int16_t(0);
  if (table == 0) {
    block->result = kBadTable;
    return;
  }
  std::vector<int16_t> fields;
  if (TitleRecordFields(position, false, &fields)) {
    if (block->subNumber < 1 || size_t(block->subNumber) > fields.size()) {
      block->result = kBadField;
      return;
    }
    block->subNumber = fields[size_t(block->subNumber - 1)];
  }
  block->number = table;
}

void TableToTitle(PluginParamBlock* block) {
  const int32_t position = block->number >= 1 && block->number <= EngineTableCount()
                               ? TitleTableIndex(EngineTableDescriptor(block->number), false)
                               : -1;
  if (position < 1) {
    block->result = kBadTable;
    return;
  }
  block->number = int16_t(position);
}

void TableAndFieldToTitle(PluginParamBlock* block) {
  const int32_t position = block->number >= 1 && block->number <= EngineTableCount()
                               ? TitleTableIndex(EngineTableDescriptor(block->number), false)
                               : -1;
  if (position < 1) {
    block->result = kBadTable;
    return;
  }
  if (block->subNumber >= 1 && block->subNumber <= kMaxTitledField) {
    std::vector<int16_t> fields;
    if (TitleRecordFields(position, false, &fields)) {
      const auto at = std::find(fields.begin(), fields.end(), block->subNumber);
      if (at == fields.end()) {
        block->result = kBadField;
        return;
      }
      block->subNumber = int16_t(at - fields.begin() + 1);
    }
  }
  block->number = int16_t(position);
}

void FormatSetting(PluginParamBlock* block) { block->paramA = -1; }

// ---- pick lists ----

struct PickField {
  int16_t field;
  unsigned char name[32];
  bool enabled;
};

// The fields a pick list offers for a table: titles and title order with
// 911, else the fields users may see; subtable and BLOB fields disabled,
// pictures too when asked.
std::vector<PickField> PickFields(int16_t table, int32_t selector, bool noPictures) {
  std::vector<PickField> out;
  const TbxHandle descriptor = EngineTableDescriptor(table);
  const DescriptorView view(descriptor);
  std::vector<int16_t> fields;
  const bool titles = selector == kTitles && TitlesExist();
  if (titles) {
    const int32_t position = TitleTableIndex(descriptor, false);
    fields = position >= 1 ? TitledFields(position, descriptor) : std::vector<int16_t>{};
  } else {
    for (int16_t f = 1; f <= view.FieldCount(); ++f)
      if ((view.FieldFlags(f) & kFieldFlagInvisible) == 0 || view.FieldType(f) == kFieldSubtable)
        fields.push_back(f);
  }
  for (const int16_t f : fields) {
    if (f < 1 || f > view.FieldCount()) continue;
    PickField p{f, {}, true};
    if (titles) {
      FieldTitleGet(descriptor, f, p.name, false);
    } else {
      view.FieldName(f, p.name);
    }
    const uint8_t type = view.FieldType(f);
    p.enabled =
        type != kFieldSubtable && type != kFieldBlob && !(noPictures && type == kFieldPicture);
    out.push_back(p);
  }
  return out;
}

// A menu of the fields (no metacharacters are read from the names).
TbxMenu FieldMenu(int16_t id, const std::vector<PickField>& fields) {
  const unsigned char noTitle[1] = {0};
  const TbxMenu menu = TbxMenuNew(id, noTitle);
  if (menu == 0) return 0;
  for (size_t i = 0; i < fields.size(); ++i) {
    TbxMenuInsertItem(menu, fields[i].name, int16_t(i));
    if (!fields[i].enabled) TbxMenuItemDisable(menu, int16_t(i + 1));
  }
  return menu;
}

void PickField48(PluginParamBlock* block) {
  const int16_t chosenBefore = block->subNumber;
  block->subNumber = 0;
  std::memset(block->name, 0, sizeof block->name);
  if (block->number < 1 || block->number > EngineTableCount()) {
    block->result = kBadTable;
    return;
  }
  const std::vector<PickField> fields =
      PickFields(block->number, block->paramD, chosenBefore == kNoPictures);
  const TbxMenu menu = FieldMenu(kPickMenuId, fields);
  if (menu == 0) return;
  TbxMenuInsert(menu, kTbxMenuHierarchical);
  const int32_t chosen =
      TbxMenuPopUpSelect(menu, int16_t(block->paramA), int16_t(block->paramB), 1);
  TbxMenuDispose(menu);
  const int16_t item = int16_t(chosen & 0xFFFF);
  if (chosen == 0 || item < 1 || size_t(item) > fields.size()) return;
  block->subNumber = fields[size_t(item - 1)].field;
  CopyName(fields[size_t(item - 1)].name, block->name, sizeof block->name);
}

void PickTableAndField49(PluginParamBlock* block) {
  const bool noPictures = block->subNumber == kNoPictures;
  block->number = 0;
  block->subNumber = 0;
  std::memset(block->name, 0, sizeof block->name);
  const bool titles = block->paramD == kTitles && TitlesExist();
  std::vector<int16_t> tables;
  if (titles) {
    for (int32_t p = 1; p <= TitleRecordCount(false); ++p)
      if (const int16_t t = TableOfDescriptor(TitleRecordDescriptor(p, false))) tables.push_back(t);
  } else {
    tables = ShownTables();
  }
  const unsigned char noTitle[1] = {0};
  const TbxMenu menu = TbxMenuNew(kPickMenuId, noTitle);
  if (menu == 0) return;
  std::vector<std::vector<PickField>> fields;
  std::vector<TbxMenu> submenus;
  for (size_t i = 0; i < tables.size(); ++i) {
    unsigned char name[32] = {};
    if (titles) {
      TableTitleGet(EngineTableDescriptor(tables[i]), name, false);
    } else {
      StructureTableName(tables[i], name);
    }
    TbxMenuInsertItem(menu, name, int16_t(i));
    fields.push_back(PickFields(tables[i], block->paramD, noPictures));
    const int16_t subId = int16_t(kPickSubmenuFirst + i);
    const TbxMenu sub = FieldMenu(subId, fields.back());
    if (sub != 0) {
      TbxMenuInsert(sub, kTbxMenuHierarchical);
      TbxMenuItemSetSubmenu(menu, int16_t(i + 1), subId);
      submenus.push_back(sub);
    }
  }
  TbxMenuInsert(menu, kTbxMenuHierarchical);
  const int32_t chosen =
      TbxMenuPopUpSelect(menu, int16_t(block->paramA), int16_t(block->paramB), 1);
  for (const TbxMenu sub : submenus) TbxMenuDispose(sub);
  TbxMenuDispose(menu);
  const int32_t table = (chosen >> 16) - kPickSubmenuFirst;
  const int16_t item = int16_t(chosen & 0xFFFF);
  if (chosen == 0 || table < 0 || size_t(table) >= tables.size() || item < 1 ||
      size_t(item) > fields[size_t(table)].size())
    return;
  block->number = tables[size_t(table)];
  block->subNumber = fields[size_t(table)][size_t(item - 1)].field;
  CopyName(fields[size_t(table)][size_t(item - 1)].name, block->name, sizeof block->name);
}

bool SameName(const unsigned char* a, const std::string& b) {
  return a[0] == b.size() && std::memcmp(a + 1, b.data(), b.size()) == 0;
}

void ParseReference50(PluginParamBlock* block) {
  const size_t length = std::min<size_t>(block->text[0], sizeof block->text - 1);
  const std::string reference(reinterpret_cast<const char*>(block->text + 1), length);
  block->number = 0;
  block->subNumber = 0;
  const size_t close = reference.rfind(']');
  if (close == std::string::npos) return;
  const size_t open = reference.find('[');
  const std::string tableName =
      reference.substr(open == std::string::npos || open > close ? 0 : open + 1,
                       close - (open == std::string::npos || open > close ? 0 : open + 1));
  const std::string fieldName = reference.substr(close + 1);
  const bool titles = block->paramD == kTitles && TitlesExist();
  if (titles) {
    // The table keeps its name without brackets, the field's goes to name.
    std::memset(block->text, 0, sizeof block->text);
    block->text[0] = uint8_t(std::min<size_t>(tableName.size(), 255));
    std::memcpy(block->text + 1, tableName.data(), block->text[0]);
    std::memset(block->name, 0, sizeof block->name);
    block->name[0] = uint8_t(std::min<size_t>(fieldName.size(), 81));
    std::memcpy(block->name + 1, fieldName.data(), block->name[0]);
  }
  for (int16_t t = 1; t <= EngineTableCount(); ++t) {
    const TbxHandle descriptor = EngineTableDescriptor(t);
    unsigned char name[32] = {};
    if (titles) {
      if (TitleTableIndex(descriptor, false) < 1) continue;
      TableTitleGet(descriptor, name, false);
    } else {
      StructureTableName(t, name);
    }
    if (!SameName(name, tableName)) continue;
    const DescriptorView view(descriptor);
    for (int16_t f = 1; f <= view.FieldCount(); ++f) {
      if (titles) {
        FieldTitleGet(descriptor, f, name, false);
      } else {
        view.FieldName(f, name);
      }
      if (!SameName(name, fieldName)) continue;
      if (block->paramD == kTitles && !titles && (view.FieldFlags(f) & kFieldFlagInvisible) != 0)
        return;
      block->number = t;
      block->subNumber = f;
      return;
    }
    return;
  }
}

constexpr HostServiceRow kRows[] = {
    {9, &TableCount},           {10, &FieldCount},         {11, &TableInfo},
    {12, &FieldInfo},           {48, &PickField48},        {49, &PickTableAndField49},
    {50, &ParseReference50},    {131, &RelationWithFlags}, {164, &FormatSetting},
    {301, &TitlesExistService}, {302, &TitleToTable},      {303, &TitleToTableAndField},
    {353, &RelationOnly},       {382, &TableToTitle},      {383, &TableAndFieldToTitle},
};

}  // namespace

std::span<const HostServiceRow> StructureServiceRows() { return kRows; }
