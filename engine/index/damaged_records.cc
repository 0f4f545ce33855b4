#include "engine/index/damaged_records.h"

#include "engine/cache/record_cache.h"
#include "engine/context/engine_errors.h"
#include "engine/context/engine_process.h"
#include "engine/datafile/allocation.h"
#include "engine/datafile/data_file.h"
#include "engine/datafile/table_list.h"
#include "engine/index/index_descriptor.h"
#include "engine/records/record_delete.h"
#include "engine/records/record_load.h"
#include "engine/records/record_numbers.h"
#include "engine/records/table_states.h"

namespace {

void MarkTableIndexesForRebuild(int16_t table) {
  for (int16_t i = 1; i <= gDataFile.indexCount; ++i) {
    IndexDescriptor d;
    if (GetIndexDescriptor(i, &d) && d.keyKind != kIndexFreeSlotKind && d.table == table)
      MarkIndexForRebuild(i);
  }
}

}  // namespace

bool DeleteDamagedRecord(int16_t table, int32_t number) {
  if (EngineTable(table) == nullptr || number < 0 || InTransaction()) return false;
  RecordSectionEnter();
  int32_t length = 0;
  DataAddress address = 0;
  bool deleted = false;
  if (ReadRecordEntry(table, number, &address, &length) && address >= 0) {
    if (address > 0) {
      static const uint8_t kNoTag[2] = {0, 0};
      WriteAtDataAddress(kNoTag, 2, address, 0);
    }
    const int16_t stored = PushOnDeletedChain(table, number);
    if (stored != 0) {
      EngineSetError(stored);
    } else {
      RecordCacheRemove(number, table);
      if (address > 0 && length > 0) {
        EngineClearError();
        FreeDataBlocks(address, length);
        if (!EngineFailed) NoteFreedAddress(table, address);
      }
      if (!CurrentEngineProcess()->suppressChangeCount) NoteDataChange();
      TableListEntry* list = EngineTable(table);
      if (list != nullptr && list->liveRecords > 0) list->liveRecords -= 1;
      DeselectRecord(table, number);
      if (TableState* s = CurrentTableState(table); s != nullptr && s->currentRecord == number)
        TableReleaseCurrent(table);
      TableMarkModified(table);
      MarkTableIndexesForRebuild(table);
      deleted = true;
    }
  }
  RecordSectionLeave();
  return deleted;
}
