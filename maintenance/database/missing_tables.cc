#include "maintenance/database/missing_tables.h"

#include <cstring>

#include "engine/datafile/address_table.h"
#include "engine/cache/cache_flush.h"
#include "engine/datafile/data_file.h"
#include "engine/context/engine_errors.h"
#include "engine/datafile/table_list.h"
#include "maintenance/database/database_open_hooks.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"

namespace {

constexpr int32_t kTableBlockSortSet = 12;  // int16 in the table header block

void StoreSortTableSet() {
  int16_t setId = 0;
  const DatabaseOpenHooks& hooks = GetDatabaseOpenHooks();
  if (!hooks.current_sort_table_set || !hooks.current_sort_table_set(&setId)) return;
  if (!gDataFile.tableBlock || TbxHandleGetSize(gDataFile.tableBlock) < kTableBlockHeadBytes)
    return;
  std::memcpy(static_cast<uint8_t*>(TbxHandleDeref(gDataFile.tableBlock)) + kTableBlockSortSet,
              &setId, 2);
}

}  // namespace

int16_t AddTableToDataHeader() {
  const int16_t err = DataFileAddTable();
  return err == kEngineErrDataFull ? int16_t(kDskFulErr) : err;
}

int16_t AddMissingTables() {
  int16_t err = 0;
  const int16_t wanted = EngineTableCount();
  bool added = false;
  while (err == 0 && TableBlockCount() < wanted) {
    err = AddTableToDataHeader();
    added = added || err == 0;
  }
  if (!added) return err;
  StoreSortTableSet();
  if (const int16_t e = DataHeaderWrite(); err == 0) err = e;
  // The directories and blocks taken are marked in the allocation bitmaps in
  // memory only: write them now, so that the header on disk never names space
  // the file's bitmaps call free.
  CacheFlushNow(true);
  if (err == 0) err = CacheFlushLastResult();
  if (!gDataFile.segments.empty()) TbxFlushVolume(gDataFile.segments[0].fileSpec.volume);
  return err;
}
