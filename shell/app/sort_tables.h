// The sort table sets: the character order the structure's text comparisons
// and index keys use, chosen by the 'TRI2' setting.
//
// 'TRI2' (16-bit set id; 0 = no sort tables; default 0x4444): id 3 of the
// program's resource file, overridden by id 3 of the structure, for the
// structure side; id -3 of the structure for the data side.
// 'QzTR' (any id, the program's resource file), a set: 16-bit set id at 0,
// then the 'TRIC' ids of the order table (2), the equivalence table (4) and a
// third table (6).  'TRIC': a 256-byte character table.
// The order table lists the characters in their order; its inverse gives the
// position of each character and serves as the comparison's weights, the
// equivalence table as the byte each character compares as.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

constexpr TbxResType kSortSettingType = TbxFourCC("TRI2");
constexpr TbxResType kSortTableSetType = TbxFourCC("QzTR");
constexpr TbxResType kSortTableType = TbxFourCC("TRIC");
constexpr int16_t kDefaultSortTableSet = 0x4444;

struct SortTableSet {
  int16_t setId = 0;  // 0: none loaded
  uint8_t order[256] = {};
  uint8_t equivalence[256] = {};
  uint8_t inverse[256] = {};  // position of each character in order
};

// The resource id of the 'QzTR' set whose first word is setId in the
// program's resource file; 1 when none is.
int16_t FindSortTableSet(int16_t setId);
// Releases the side's tables, then (setId non-zero) loads the set and its
// 'TRIC' tables and builds the inverse.  False when the set or a table is
// missing or short (the side then has none).
bool LoadSortTableSet(int16_t setId, bool dataSide);
// The side's 'TRI2' setting is non-zero (this system's script is Roman).
bool SortTablesWanted(bool dataSide);
// Reads the side's set id, loads it when it is not the side's current set and
// makes its tables the comparisons' pair.  The set id.
int16_t SelectSortTables(bool dataSide);
// SortTablesWanted: yes, SelectSortTables; no, the comparisons have no
// structure pair.  The answer is kept in SortTablesInUse.  The font lists
// are sorted again with the comparison now in use.
void UpdateSortTables(bool dataSide);
extern bool SortTablesInUse;
// The side's loaded set (setId 0: none).
const SortTableSet& CurrentSortTableSet(bool dataSide);
// Forgets both sides' sets (start-up, tests).
void ResetSortTables();
