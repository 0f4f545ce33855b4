#include "engine/records/record_lock_owner.h"

#include <cstring>

#include "engine/datafile/address_table.h"
#include "engine/zone/cache_handle_scope.h"
#include "engine/zone/cache_zone.h"
#include "engine/datafile/data_file.h"
#include "engine/context/engine_errors.h"
#include "engine/records/table_states.h"
#include "engine/datafile/table_list.h"
#include "resources/runtime/string_lists.h"

namespace {

RecordAlertHooks gHooks;

enum : int16_t { kEntryReadOnly = 2, kEntryInUse = 3, kEntryOther = 4 };

using Locked = CacheLocked;

TbxHandle PageHandle(TbxHandle table, int32_t page) {
  if (!table || CacheHandleSize(table) < 4 * (page + 1)) return TbxHandle{};
  Locked l(table);
  uint32_t id = 0;
  if (l.data()) std::memcpy(&id, l.data() + 4 * page, 4);
  return TbxHandle{id};
}

void ShowAttention(int16_t entry) {
  if (!gHooks.attention) return;
  TbxStr255 text;
  GetIndString(text, kRecordAlertStringList, entry);
  gHooks.attention(entry, text);
}

}  // namespace

bool RecordLockOwnersCreate(int16_t table) {
  TableListEntry* e = EngineTable(table);
  if (!e) return false;
  RecordLockOwnersFree(table);
  AddTableReleaseProc(&RecordLockOwnersFree);
  e->lockOwnerPages = CacheHandleNew(0, kCacheTagDefault);
  return bool(e->lockOwnerPages);
}

void RecordLockOwnersFree(int16_t table) {
  TableListEntry* e = EngineTable(table);
  if (!e || !e->lockOwnerPages) return;
  const int32_t pages = CacheHandleSize(e->lockOwnerPages) / 4;
  for (int32_t p = 0; p < pages; ++p)
    if (const TbxHandle h = PageHandle(e->lockOwnerPages, p)) CacheHandleDispose(h);
  DisposeHandleAndClear(&e->lockOwnerPages);
}

int16_t RecordLockOwner(int16_t table, int32_t record) {
  const TableListEntry* e = EngineTable(table);
  DataTableEntry entry;
  if (!e || record < 0 || !GetTableEntry(table, &entry) || record >= entry.recordCount) return 0;
  const TbxHandle page = PageHandle(e->lockOwnerPages, record / kLockOwnersPerPage);
  const int32_t at = 2 * (record % kLockOwnersPerPage);
  if (!page || CacheHandleSize(page) < at + 2) return 0;
  Locked l(page);
  int16_t owner = 0;
  if (l.data()) std::memcpy(&owner, l.data() + at, 2);
  return owner;
}

void SetRecordAlertHooks(const RecordAlertHooks& hooks) { gHooks = hooks; }

namespace {

// The entry of 'STR#' 176 that tells why the table's current record is locked.
int16_t AlertEntry(int16_t table, int16_t* owner) {
  const TableState* state = CurrentTableState(table);
  if (state->readOnly) return kEntryReadOnly;
  const int32_t record = state->currentRecord;
  *owner = RecordLockOwner(table, record);
  if (*owner != 0) return *owner != -1 ? kEntryInUse : kEntryOther;
  // No owner, but the record has an address entry: some other process holds it.
  DataTableEntry entry;
  if (record < 0 || !GetTableEntry(table, &entry) || record >= entry.recordCount)
    return kEntryOther;
  int32_t length = 0;
  return GetRecordAddress(record, table, &length) > 0 ? kEntryInUse : kEntryOther;
}

}  // namespace

void RecordLockedAlert(int16_t table) {
  if (!CurrentTableState(table)) return;
  // The alert tells the user; it leaves the caller's error state as it was.
  const int16_t savedError = LastEngineError;
  const uint8_t savedFailed = EngineFailed;
  int16_t owner = 0;
  const int16_t entry = AlertEntry(table, &owner);
  if (entry == kEntryInUse) {
    TbxStr255 message;
    GetIndString(message, kRecordAlertStringList, kEntryInUse);
    ShowRecordInUseDialog(message, owner < 0 ? int16_t(-owner) : owner);
  } else {
    ShowAttention(entry);
  }
  LastEngineError = savedError;
  EngineFailed = savedFailed;
}

void ShowRecordInUseDialog(TbxConstPString message, int16_t process) {
  if (!gHooks.record_in_use_form) return;
  TbxStr255 name = {0};
  if (gHooks.process_name && process != 0) gHooks.process_name(process, name);
  gHooks.record_in_use_form(message, name);
}
