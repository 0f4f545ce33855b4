#include "maintenance/check/check_helpers.h"

#include <algorithm>
#include <cstring>

#include "engine/datafile/address_table.h"
#include "engine/cache/cache_flush.h"
#include "engine/datafile/data_file.h"
#include "engine/context/engine_errors.h"
#include "engine/cache/record_cache.h"
#include "engine/records/record_numbers.h"
#include "engine/datafile/table_list.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/file_io.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

constexpr int32_t kRepairGrowBytes = 8192;

TbxHandle gRepairList;
int32_t gRepairCount = 0;

constexpr int32_t kEntryBytes = 8;

RepairItem ItemAt(int32_t i) {
  const uint8_t* p = static_cast<const uint8_t*>(TbxHandleDeref(gRepairList)) + kEntryBytes * i;
  RepairItem item;
  std::memcpy(&item.number, p, 2);
  std::memcpy(&item.value, p + 2, 4);
  item.kind = p[6];
  return item;
}

void StoreAt(int32_t i, const RepairItem& item) {
  uint8_t* p = static_cast<uint8_t*>(TbxHandleDeref(gRepairList)) + kEntryBytes * i;
  std::memcpy(p, &item.number, 2);
  std::memcpy(p + 2, &item.value, 4);
  p[6] = item.kind;
  p[7] = 0;
}

bool Present(const RepairItem& want) {
  for (int32_t i = 0; i < gRepairCount; ++i) {
    const RepairItem item = ItemAt(i);
    if (item.kind == want.kind && item.number == want.number && item.value == want.value)
      return true;
  }
  return false;
}

// Room for one more entry: the handle grows to its size rounded down to
// whole entries plus 8192 bytes.
bool MakeRoom() {
  const int64_t needed = int64_t(gRepairCount + 1) * kEntryBytes;
  const int32_t size = gRepairList ? TbxHandleGetSize(gRepairList) : 0;
  if (gRepairList && size >= needed) return true;
  const int32_t grown = (size & ~7) + kRepairGrowBytes;
  if (!gRepairList) {
    gRepairList = TbxHandleNew(grown);
    if (!gRepairList) {
      LastOSError = TbxMemoryError() ? TbxMemoryError() : int16_t(kMemFullErr);
      return false;
    }
    return true;
  }
  TbxHandleSetSize(gRepairList, grown);
  if (const OSErr err = TbxMemoryError(); err != kNoErr) {
    LastOSError = err;
    return false;
  }
  return true;
}

bool Add(const RepairItem& item) {
  if (Present(item)) return true;
  if (!MakeRoom()) return false;
  StoreAt(gRepairCount, item);
  ++gRepairCount;
  return true;
}

void ApplyRecord(const RepairItem& item, RepairApplyResult* result) {
  EngineClearError();
  const int16_t table = item.number;
  const int32_t record = item.value;
  // A number already on the chain would close it into a loop.
  DataAddress address = 0;
  int32_t length = 0;
  if (!ReadRecordEntry(table, record, &address, &length)) {
    result->failed = 1;
    return;
  }
  if (address < 0) return;
  // PushOnDeletedChain stores ~head as the record's entry and then makes the
  // record the head; a failed store leaves the head as it was.
  const int16_t err = PushOnDeletedChain(table, record);
  if (err != 0 || EngineFailed) {
    result->failed = 1;
    return;
  }
  RecordCacheRemove(record, table);
  if (TableListEntry* e = EngineTable(table)) e->liveRecords = -1;
  ++result->recordsDeleted;
}

}  // namespace

bool AddRepairItem(int32_t record, int16_t table) {
  RepairItem item;
  item.number = table;
  item.value = record;
  item.kind = kRepairRecord;
  return Add(item);
}

bool AddRepairPage(int32_t page, int16_t index) {
  RepairItem item;
  item.number = index;
  item.value = page;
  item.kind = kRepairIndexPage;
  return Add(item);
}

int32_t RepairListCount() { return gRepairCount; }

std::vector<RepairItem> RepairListEntries() {
  std::vector<RepairItem> out;
  for (int32_t i = 0; i < gRepairCount; ++i) out.push_back(ItemAt(i));
  return out;
}

void EmptyRepairList() {
  if (gRepairList) TbxHandleDispose(gRepairList);
  gRepairList = TbxHandle{};
  gRepairCount = 0;
}

void ApplyRepairList(RepairApplyResult* result) {
  RepairApplyResult local;
  if (!result) result = &local;
  for (int32_t i = 0; i < gRepairCount; ++i) {
    const RepairItem item = ItemAt(i);
    if (item.kind == kRepairIndexPage) {
      if (SetIndexPageAddress(item.value, item.number, -1, 0) == 0) ++result->pagesDropped;
    } else {
      ApplyRecord(item, result);
    }
  }
  CacheFlushNow(true);
}

void CheckRecordRange(int16_t table, const CheckSelection& selection, int32_t* first, int32_t* last,
                      bool* partial) {
  *first = 0;
  *last = -1;
  *partial = false;
  if (!selection.checkRecords) return;
  bool whole = selection.allTables != 0;
  for (const CheckSelectionItem& item : selection.items)
    if (item.table == table && item.record == -1) whole = true;
  if (whole) {
    DataTableEntry entry;
    // A damaged count below 0 names no number.
    *last = GetTableEntry(table, &entry) ? std::max(entry.recordCount, 0) - 1 : -1;
    return;
  }
  *last = int32_t(selection.items.size()) - 1;
  *partial = true;
}

bool PackedDateBefore(uint16_t a, uint16_t b) {
  const auto value = [](uint16_t d) {
    const int32_t year = d & 0x7f;
    const int32_t month = (d >> 7) & 0x0f;
    const int32_t day = (d >> 11) & 0x1f;
    return year * 10000 + month * 100 + day;
  };
  return value(a) < value(b);
}
