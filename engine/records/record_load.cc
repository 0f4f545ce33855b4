#include "engine/records/record_load.h"

#include <cstdlib>
#include <cstring>

#include "engine/context/engine_inner.h"
#include "engine/datafile/address_table.h"
#include "engine/datafile/allocation.h"
#include "engine/zone/cache_zone.h"
#include "engine/datafile/data_file.h"
#include "engine/context/engine_errors.h"
#include "engine/records/table_states.h"
#include "engine/context/engine_reporting.h"
#include "engine/context/engine_services.h"
#include "engine/records/record_block.h"
#include "engine/records/record_buffer.h"
#include "engine/cache/record_cache.h"
#include "engine/records/record_lock_owner.h"
#include "engine/records/record_numbers.h"
#include "engine/records/record_pack.h"
#include "engine/records/relations.h"
#include "engine/datafile/table_list.h"
#include "engine/records/transaction_map.h"

namespace {

RecordSelectionHooks gSelection;

constexpr int32_t kRetryWaitTicks = 10;

// Unpacks a cached image (6-byte prefix, then the packed record) through the
// process's load buffer.  The cache keeps its entry; the load buffer gets a
// copy, since unpacking may yield and the cache may move or free the entry.
int16_t UnpackCached(TbxHandle desc, TbxHandle cached, TbxHandle* out, int32_t number,
                     int16_t table) {
  auto* p = CurrentEngineProcess();
  const int32_t size = CacheHandleSize(cached);
  DisposeHandleAndClear(&p->loadBuffer);
  p->loadBuffer = CacheHandleNew(size, kCacheTagRecordBlock);
  if (!p->loadBuffer) return EngineSetError(kEngineErrMemory);
  auto* to = static_cast<uint8_t*>(CacheHandleLock(p->loadBuffer));
  const auto* from = static_cast<const uint8_t*>(CacheHandleLock(cached));
  std::memcpy(to, from, size_t(size));
  CacheHandleUnlock(cached);
  CacheHandleUnlock(p->loadBuffer);
  p->loadUsed = size;
  p->loadPosition = kCachedPrefixBytes;
  EngineClearError();
  RecordUnpack(desc, out, number, table, 0);
  DisposeHandleAndClear(&p->loadBuffer);
  if (!*out) return LastEngineError ? LastEngineError : EngineSetError(kEngineErrBlockDamaged);
  return 0;
}

// An empty buffer for a record that is not available (deleted, or created
// and deleted in the transaction).
int16_t EmptyDeleted(TbxHandle desc, TbxHandle* out, TableState* s, bool inUse, int16_t code) {
  RecordNewEmpty(desc, out, false);
  s->deleted = 1;
  if (inUse) s->inUseElsewhere = 1;
  return code;
}

// True when another process holds the record, or the table is read-only for
// this one (no modify access).
bool HeldElsewhere(int16_t table, int32_t number) {
  const int16_t owner = RecordLockOwner(table, number);
  if (owner != 0 && std::abs(owner) != EngineCurrentProcess()) return true;
  const TableListEntry* list = EngineTable(table);
  return list && !UserHasAccess(list->accessGroups[2]);
}

int16_t LoadFromBlock(TbxHandle desc, TbxHandle* out, int32_t number, int16_t table,
                      DataAddress address, int32_t length) {
  RecordLoadRequest request;
  request.descriptor = desc;
  request.record = number;
  request.table = table;
  request.address = address;
  request.storedLength = length;
  // The damage is registered once, by the second attempt, when the block is
  // still bad then.
  request.registerDamage = false;
  int16_t e = LoadRecordFromBlock(request, out);
  if (e == 0 && *out) return 0;
  // A block that fails may be caught mid-write by another process: wait 10
  // ticks and read it once more.
  DisposeHandleAndClear(out);
  EngineBusyWait(kRetryWaitTicks);
  EngineClearError();
  request.registerDamage = true;
  e = LoadRecordFromBlock(request, out);
  if (e == 0 && *out) {
    EngineRetryCount += 1;
    return 0;
  }
  DisposeHandleAndClear(out);
  return e ? e : EngineSetError(kEngineErrBlockDamaged);
}

}  // namespace

void SetRecordSelectionHooks(const RecordSelectionHooks& hooks) { gSelection = hooks; }

void SelectOneRecord(int16_t table, int32_t record) {
  if (gSelection.select_one) gSelection.select_one(table, record);
  else EngineInnerAbsent("the records' selection of one record");
}

void DeselectRecord(int16_t table, int32_t record) {
  if (gSelection.deselect) gSelection.deselect(table, record);
  else EngineInnerAbsent("the records' deselection");
}

int16_t LoadRecord(TbxHandle desc, TbxHandle* out, int32_t number, int16_t table) {
  *out = TbxHandle{};
  TableState* s = CurrentTableState(table);
  DataTableEntry entry;
  if (!s || !GetTableEntry(table, &entry)) return EngineSetError(kEngineErrBadRecordNumber);
  s->deleted = 0;
  s->inUseElsewhere = 0;
  const bool inTransaction = InTransaction();
  const bool transactionNumber = number >= kTransactionRecordBase && inTransaction;
  if (number < 0 || (!transactionNumber && number >= entry.recordCount))
    return EngineSetError(kEngineErrBadRecordNumber);

  int16_t e = 0;
  bool done = false;
  if (inTransaction) {
    // The process's own version comes first.
    const TransactionSlot version = RecordCacheLookup(number, table);
    if (version.kind == TransactionSlot::kEmpty &&
        TransactionRecordMapPeek(number, table).kind == TransactionSlot::kInFile) {
      // The version is in the transaction file and cannot be read back: the
      // stored record is not what the process saved, so nothing is given.
      return EngineSetError(LastEngineError != 0 ? LastEngineError
                                                 : int16_t(kEngineErrBlockUnreadable));
    }
    if (version.kind == TransactionSlot::kNoVersion) return EmptyDeleted(desc, out, s, false, 0);
    if (version.kind == TransactionSlot::kInMemory) {
      e = UnpackCached(desc, version.handle, out, number, table);
      done = true;
    } else if (transactionNumber) {
      return EngineSetError(kEngineErrBadRecordNumber);
    }
  }
  if (!done) {
    const TbxHandle cached = RecordCacheFind(number, table);
    if (cached) {
      if (CacheHandleSize(cached) <= kCachedPrefixBytes)
        return EmptyDeleted(desc, out, s, false, 0);
      e = UnpackCached(desc, cached, out, number, table);
    } else {
      int32_t length = 0;
      DataAddress address = 0;
      if (!ReadRecordEntry(table, number, &address, &length)) {
        RecordNewEmpty(desc, out, false);
        return EngineSetError(kEngineErrEof);
      }
      if (address < 0) return EmptyDeleted(desc, out, s, true, 0);
      if (address == 0) return EmptyDeleted(desc, out, s, false, 0);  // never stored
      e = LoadFromBlock(desc, out, number, table, address, length);
    }
  }
  if (e != 0) return e;
  // Locked by another process, or the table is read-only for this one.
  if (s->readOnly || HeldElsewhere(table, number)) s->inUseElsewhere = 1;
  s->packedSize = RecordPackedSize(desc, *out, table, -2);
  return 0;
}

void TableReleaseCurrent(int16_t table) {
  const bool notice = table > 0;
  if (table < 0) table = int16_t(-table);
  TableState* s = CurrentTableState(table);
  if (!s) return;
  const TbxHandle desc = EngineTableDescriptor(table);
  if (s->record) {
    RecordDispose(desc, s->record);
    s->record = TbxHandle{};
  }
  s->currentRecord = kNoRecord;
  s->loaded = 0;
  s->inUseElsewhere = 0;
  s->changeCount += 1;
  TableResetRelationCounters(desc);
  if (notice && gSelection.release_notice) gSelection.release_notice(table);
}

bool GotoRecord(int16_t table, int32_t number, bool report, const RecordLoadContext* context) {
  auto* p = CurrentEngineProcess();
  if (context) std::memcpy(p->recordLoadContext, context, sizeof(RecordLoadContext));
  TableState* s = CurrentTableState(table);
  if (!s) return false;
  if (number != kKeepCurrentRecord) TableReleaseCurrent(table);
  const TbxHandle desc = EngineTableDescriptor(table);
  if (number >= 0) {
    const TableListEntry* list = EngineTable(table);
    if (!list || !UserHasAccess(list->accessGroups[0])) {
      if (report) EngineSetError(kEngineErrNoReadAccess);
      return s->changed != 0;
    }
    s->currentRecord = number;
    s->loaded = 1;
    s->changed = 0;
    s->changeCount += 1;
    TbxHandle record;
    const int16_t e = LoadRecord(desc, &record, number, table);
    s->record = record;
    if (e != 0 || !record) {
      TableReleaseCurrent(int16_t(-table));
      if (e != 0) EngineSetError(e);
    }
  } else if (number < kKeepCurrentRecord) {
    TbxHandle record;
    RecordNewEmpty(desc, &record, true);
    if (!record) return s->changed != 0;
    TableStateTakeNewRecord(s, record);
    s->changeCount += 1;
  }
  return s->changed != 0;
}

bool RecordLoadWithContext(int32_t number, int16_t table, TbxHandle buffer, TbxHandle fieldList,
                           int16_t flag) {
  RecordLoadContext context;
  std::memcpy(&context, CurrentEngineProcess()->recordLoadContext, sizeof(context));
  context.buffer = buffer;
  context.fieldList = fieldList;
  context.flag = flag;
  return GotoRecord(table, number, true, &context);
}

void TableStateTakeNewRecord(TableState* s, TbxHandle record) {
  s->record = record;
  s->currentRecord = kNewRecord;
  s->loaded = 1;
  s->changed = 1;
  s->deleted = 0;
  s->inUseElsewhere = 0;
  s->packedSize = 0;
  s->address = 0;
  s->sequenceNumber = 0;
}
