#include "maintenance/database/table_names.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "maintenance/open/database_files.h"
#include "platform/tbx_memory.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "resources/pseudo/structure_resources.h"

void StructureTableName(int16_t table, unsigned char out[32]) {
  std::memset(out, 0, 32);
  const int16_t previous = PseudoCurResFile();
  if (gDatabaseFiles.structureRef != 0) PseudoSetCurResFile(gDatabaseFiles.structureRef);
  const TbxHandle names = PseudoGet1Resource(kTableNamesType, 0);
  const int32_t at = (table - 1) * kTableNameSlotSize;
  if (names && table >= 1 && at + kTableNameSlotSize <= TbxHandleGetSize(names)) {
    const auto* slot = static_cast<const uint8_t*>(TbxHandleDeref(names)) + at;
    out[0] = std::min<uint8_t>(slot[0], 31);
    std::memcpy(out + 1, slot + 1, out[0]);
  }
  if (previous > 0) PseudoSetCurResFile(previous);
  if (out[0] > 0) return;
  const std::string fallback = "Table " + std::to_string(table);
  out[0] = uint8_t(std::min<size_t>(fallback.size(), 31));
  std::memcpy(out + 1, fallback.data(), out[0]);
}
