#include "engine/records/record_delete.h"

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/context/engine_inner.h"
#include "engine/datafile/address_table.h"
#include "engine/datafile/allocation.h"
#include "engine/zone/cache_zone.h"
#include "engine/datafile/data_file.h"
#include "engine/context/engine_errors.h"
#include "engine/records/table_states.h"
#include "engine/context/engine_reporting.h"
#include "engine/context/engine_services.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_block.h"
#include "engine/cache/record_cache.h"
#include "engine/records/record_load.h"
#include "engine/records/record_lock_owner.h"
#include "engine/records/record_numbers.h"
#include "engine/records/record_save_hooks.h"
#include "engine/records/relations.h"
#include "engine/datafile/table_list.h"
#include "engine/records/transaction_map.h"

namespace {

constexpr int16_t kContextRelation = 65;

// The records whose delete is under way: a cycle of relations with deletion
// control (a record related to itself, or A to B to A) leads back to one of
// them, which is then left to the delete already running.
std::vector<std::pair<int16_t, int32_t>> gDeleting;

bool BeingDeleted(int16_t table, int32_t number) {
  for (const auto& d : gDeleting)
    if (d.first == table && d.second == number) return true;
  return false;
}

// A record held by another process: -9986, or with report the engine error
// 55550 and the record-in-use alert.
bool RefuseInUse(int16_t table, bool report) {
  EngineSetError(report ? kEngineErrRecordInUse : kEngineErrInUseElsewhere);
  if (report) RecordLockedAlert(table);
  return false;
}

bool LockedByOther(int16_t table, int32_t number) {
  const int16_t owner = RecordLockOwner(table, number);
  return owner != 0 && (owner < 0 ? -owner : owner) != EngineCurrentProcess();
}

// The relations with a deletion control that point at a field of table:
// (related table, its field, the target field here, refused while related).
struct DeleteControl {
  int16_t table;
  int16_t field;
  int16_t target;
  bool refuse;
};

std::vector<DeleteControl> DeleteControlsTo(int16_t table) {
  std::vector<DeleteControl> out;
  const DescriptorView target(EngineTableDescriptor(table));
  for (int16_t t = 1; t <= EngineTableCount(); ++t) {
    const TbxHandle desc = EngineTableDescriptor(t);
    const DescriptorView view(desc);
    for (int16_t f = 1; f <= view.FieldCount(); ++f) {
      const uint16_t flags = view.FieldFlags(f);
      if (view.RelatedTable(f) != table || !(flags & kFieldFlagDeleteControl)) continue;
      const int16_t targetField = view.RelatedField(f);
      if (targetField < 1 || targetField > target.FieldCount()) continue;
      if (!RelationIsAutoOne(desc, f)) continue;
      out.push_back({t, f, targetField, (flags & kFieldFlagDeleteRefused) != 0});
    }
  }
  return out;
}

// Restores the caller's record-load context and leaves the section.
bool Finish(const uint8_t saved[32], bool result) {
  std::memcpy(CurrentEngineProcess()->recordLoadContext, saved, 32);
  RecordSectionLeave();
  return result;
}

bool DeleteInTransaction(int16_t table, int32_t number, bool report) {
  TableState* s = CurrentTableState(table);
  if (LockedByOther(table, number)) {
    return RefuseInUse(table, report);
  }
  RecordLoadWithContext(number, table, TbxHandle{}, TbxHandle{}, 0);
  if (!s->loaded || s->currentRecord != number) return false;
  if (s->inUseElsewhere) {
    return RefuseInUse(table, report);
  }
  const TbxHandle desc = EngineTableDescriptor(table);
  if (number < kTransactionRecordBase &&
      (DescriptorView(desc).TableFlags() & kTableFlagCheckRelations) &&
      !CurrentEngineProcess()->committing && CheckRelationsOnDelete(table, s->record) != 0)
    return false;
  if (s->transactionSaved > 0) s->transactionSaved -= 1;
  if (number >= kTransactionRecordBase && s->transactionAddedCount > 0) {
    s->transactionAddedCount -= 1;
  }
  DeleteRecordIndexKeys(desc, s->record, number, table);
  TransactionRecordMapSet(number, table, TransactionSlot::NoVersion());
  if (!CurrentEngineProcess()->suppressChangeCount) NoteDataChange();
  DeselectRecord(table, number);
  TableReleaseCurrent(table);
  return true;
}

bool DeleteInFile(int16_t table, int32_t number, bool report) {
  TableState* s = CurrentTableState(table);
  int32_t length = 0;
  DataAddress address = 0;
  if (!ReadRecordEntry(table, number, &address, &length) || address < 0)
    return false;  // unreadable, or already deleted
  RecordLoadWithContext(number, table, TbxHandle{}, TbxHandle{}, 0);
  if (!s->loaded || s->currentRecord != number || s->inUseElsewhere) {
    return RefuseInUse(table, report);
  }
  const TbxHandle desc = EngineTableDescriptor(table);
  if (DescriptorView(desc).TableFlags() & kTableFlagCheckRelations) {
    if (CheckRelationsOnDelete(table, s->record) != 0) return false;
    // Deleting related records of this same table moved its current record.
    if (s->currentRecord != number || !s->loaded) {
      RecordLoadWithContext(number, table, TbxHandle{}, TbxHandle{}, 0);
      if (!s->loaded || s->currentRecord != number || s->inUseElsewhere) return false;
    }
  }
  // Only the blocks the record really takes are given back: a damaged
  // stored length would free the blocks of the records after it.
  const int32_t extent = RecordBlockExtent(table, number, address, length);
  const TbxHandle cached = RecordCacheFind(number, table);
  if (cached) {
    // The flush (or a put) may hold the entry in the shared busy slot.
    EngineWaitForObjectRelease(cached);
    auto* p = static_cast<uint8_t*>(CacheHandleLock(cached));
    if (p) p[0] |= kCachedBeingSaved;
    CacheHandleUnlock(cached);
  }
  const int16_t stored = PushOnDeletedChain(table, number);
  if (stored != 0) {
    // The record stays, as it was: its cached image may be a save the flush
    // has yet to write, and its keys still find it.
    if (cached) {
      auto* p = static_cast<uint8_t*>(CacheHandleLock(cached));
      if (p) p[0] &= uint8_t(~kCachedBeingSaved);
      CacheHandleUnlock(cached);
    }
    EngineSetError(stored);
    return false;
  }
  // The keys are removed under the record's own number: the entries carry it
  // (a complemented number would match none and leave them behind).
  DeleteRecordIndexKeys(desc, s->record, number, table);
  RecordCacheRemove(number, table);
  if (address > 0 && length > 0) {
    EngineClearError();
    FreeDataBlocks(address, extent);
    if (!EngineFailed) NoteFreedAddress(table, address);
  }
  if (!CurrentEngineProcess()->suppressChangeCount) NoteDataChange();
  TableListEntry* list = EngineTable(table);
  if (list && list->liveRecords > 0) list->liveRecords -= 1;
  DeselectRecord(table, number);
  TableMarkModified(table);
  TableReleaseCurrent(table);
  return true;
}

}  // namespace

bool RecordDelete(int16_t table, int32_t number, bool report, bool checkTable) {
  TableState* s = CurrentTableState(table);
  const TableListEntry* list = EngineTable(table);
  if (!s || !list) return false;
  uint8_t saved[32];
  std::memcpy(saved, CurrentEngineProcess()->recordLoadContext, 32);
  RecordSectionEnter();
  if (!UserHasAccess(list->accessGroups[3])) {
    EngineSetError(kEngineErrNoAccess);
    return Finish(saved, false);
  }
  if (checkTable && s->workedOn) {
    EngineSetError(kEngineErrTableBusy);
    return Finish(saved, false);
  }
  gDeleting.emplace_back(table, number);
  const bool done = InTransaction() ? DeleteInTransaction(table, number, report)
                                    : DeleteInFile(table, number, report);
  gDeleting.pop_back();
  return Finish(saved, done);
}

int16_t CheckRelationsOnDelete(int16_t table, TbxHandle record) {
  const auto& hooks = GetRecordIndexLookupHooks();
  const TbxHandle desc = EngineTableDescriptor(table);
  for (const DeleteControl& c : DeleteControlsTo(table)) {
    if (!hooks.find_related)
      return EngineSetError(EngineInnerAbsent("the records' related record lookup"));
    std::vector<int32_t> related;
    const int16_t e = hooks.find_related(c.table, c.field, desc, c.target, record, &related);
    if (e != 0) return EngineSetError(e);
    if (related.empty()) continue;
    if (c.refuse) {
      EngineSetError(kEngineErrRelatedExist);
      HandleEngineError(kContextRelation, kEngineErrRelatedExist, table,
                        CurrentTableState(table)->currentRecord);
      return kEngineErrRelatedExist;
    }
    const int16_t d = DeleteRelatedRecords(c.table, related.data(), int32_t(related.size()));
    if (d != 0) return d;
  }
  return 0;
}

int16_t DeleteRelatedRecords(int16_t relatedTable, const int32_t* records, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    if (BeingDeleted(relatedTable, records[i])) continue;
    EngineClearError();
    if (!RecordDelete(relatedTable, records[i], true, false) && LastEngineError != 0)
      return LastEngineError;
  }
  return 0;
}
