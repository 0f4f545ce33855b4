#include "shell/app/sort_tables.h"

#include <cstring>

#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "resources/pseudo/resource_access.h"
#include "resources/runtime/text_compare_tables.h"
#include "shell/app/font_lists.h"

bool SortTablesInUse = false;

namespace {

constexpr int16_t kSettingId = 3;
constexpr int16_t kDataSettingId = -3;

SortTableSet sides[2];

SortTableSet& Side(bool dataSide) { return sides[dataSide ? 1 : 0]; }

// One 'TRIC' table of the program's resource file, whole.
bool ReadTable(int16_t id, uint8_t* out) {
  return ResReadInto(kSortTableType, id, out, 256, false) == 0;
}

int16_t SettingFor(bool dataSide) {
  if (dataSide) return ResGetShort(kSortSettingType, kDataSettingId, kDefaultSortTableSet);
  int16_t id = ResGetShort(kSortSettingType, kSettingId, kDefaultSortTableSet);
  int16_t structure = 0;
  if (ResReadInto(kSortSettingType, kSettingId, &structure, sizeof structure, true) == 0) {
    id = structure;
  }
  return id;
}

}  // namespace

int16_t FindSortTableSet(int16_t setId) {
  int16_t found = 1;
  if (!ResOpenAppFile(kTbxReadPerm)) return found;
  const int16_t count = TbxResourceCountLocal(kSortTableSetType);
  for (int16_t i = 1; i <= count; ++i) {
    const TbxHandle h = TbxResourceGetIndexedLocal(kSortTableSetType, i);
    if (!h || TbxHandleGetSize(h) < 2) continue;
    int16_t first = 0;
    std::memcpy(&first, TbxHandleDeref(h), sizeof first);
    if (first != setId) continue;
    int16_t id = 0;
    TbxResourceGetInfo(h, &id, nullptr, nullptr);
    found = id;
    break;
  }
  ResCloseAppFile();
  return found;
}

bool LoadSortTableSet(int16_t setId, bool dataSide) {
  SortTableSet& side = Side(dataSide);
  side = SortTableSet();
  if (setId == 0) return true;
  int16_t words[4] = {};
  if (ResReadInto(kSortTableSetType, FindSortTableSet(setId), words, sizeof words, false) != 0 ||
      words[0] != setId) {
    return false;
  }
  SortTableSet loaded;
  loaded.setId = setId;
  if (!ReadTable(words[1], loaded.order) || !ReadTable(words[2], loaded.equivalence)) return false;
  // A character the order table does not list keeps its own value.
  for (int c = 0; c < 256; ++c) loaded.inverse[c] = static_cast<uint8_t>(c);
  for (int position = 0; position < 256; ++position) {
    loaded.inverse[loaded.order[position]] = static_cast<uint8_t>(position);
  }
  side = loaded;
  return true;
}

bool SortTablesWanted(bool dataSide) { return SettingFor(dataSide) != 0; }

int16_t SelectSortTables(bool dataSide) {
  const int16_t id = SettingFor(dataSide);
  if (Side(dataSide).setId != id) LoadSortTableSet(id, dataSide);
  const SortTableSet& side = Side(dataSide);
  if (side.setId != 0) {
    SetStructureCollationPair(side.equivalence, side.inverse);
  } else {
    SetStructureCollationPair(nullptr, nullptr);
  }
  return id;
}

void UpdateSortTables(bool dataSide) {
  SortTablesInUse = SortTablesWanted(dataSide);
  if (SortTablesInUse) {
    SelectSortTables(dataSide);
  } else {
    SetStructureCollationPair(nullptr, nullptr);
  }
  SortFontLists(&AppFontLists());
}

const SortTableSet& CurrentSortTableSet(bool dataSide) { return Side(dataSide); }

void ResetSortTables() {
  sides[0] = SortTableSet();
  sides[1] = SortTableSet();
  SortTablesInUse = false;
}
