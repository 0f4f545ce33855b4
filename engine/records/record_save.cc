#include "engine/records/record_save.h"

#include <cstring>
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
#include "engine/records/load_buffer.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_buffer_int.h"
#include "engine/records/record_index_hooks.h"
#include "engine/records/record_block.h"
#include "engine/cache/record_cache.h"
#include "engine/records/record_numbers.h"
#include "engine/records/record_pack.h"
#include "engine/records/record_reservations.h"
#include "engine/records/relations.h"
#include "engine/datafile/table_list.h"
#include "engine/records/transaction_map.h"
#include "resources/pseudo/resource_access.h"

namespace {

constexpr int16_t kContextSave = 23;
constexpr int16_t kContextModifyAccess = 67;
constexpr int16_t kPackedSizeForSave = -2;
constexpr int16_t kPackInTransaction = 3;
// Bytes promised to a transaction beyond the record's packed size.
constexpr int32_t kTransactionSlack = 1024;

int16_t Fail(int16_t context, int16_t code, int16_t table, int32_t record) {
  EngineSetError(code);
  HandleEngineError(context, code, table, record);
  return code;
}

// The code of a failed step: the engine's last error, else a memory shortage.
int16_t FailureCode() { return LastEngineError ? LastEngineError : int16_t(kEngineErrMemory); }

bool Committing() { return CurrentEngineProcess()->committing != 0; }

// "No room" is reported in the name of the flush process: shown even while
// the process collects its errors.
void ReportNoRoom(int16_t table, int32_t record) {
  auto* p = CurrentEngineProcess();
  const uint8_t collecting = p->collectErrors;
  p->collectErrors = 0;
  Fail(kContextSave, kEngineErrNoRoom, table, record);
  p->collectErrors = collecting;
}

bool AddSegmentSetting() {
  // 'SGGA' -1: add a segment automatically when the data file is full.
  return ResGetByte(TbxFourCC("SGGA"), -1, 0) != 0;
}

// Room for a record of size bytes inside a transaction: checked, then with a
// segment added when the setting allows, then once more after the report.
bool RoomInTransaction(int16_t table, int32_t number, int32_t size) {
  if (CheckRoomForRecord(table, size)) return true;
  if (AddSegmentSetting()) {
    CheckSegmentSizeLimit();
    if (CheckRoomForRecord(table, size)) return true;
  }
  ReportNoRoom(table, number);
  return CheckRoomForRecord(table, size);
}

// Space for a block of bytes outside a transaction: allocated in the table's
// preferred segment with the room check (not during a commit); on failure
// what was allocated is freed, "no room" reported and one more allocation
// tried.  The address or -1.
DataAddress AllocateBlock(int16_t table, int32_t number, int32_t bytes) {
  DataTableEntry entry;
  const int32_t preferred = GetTableEntry(table, &entry) ? entry.preferredSegment : 0;
  DataAddress at = AllocateDataSpaceRetry(bytes, 0, preferred);
  const bool room = Committing() || CheckRoomForRecord(table, bytes);
  if (at >= 0 && room) return at;
  if (at >= 0) FreeDataBlocks(at, bytes);
  ReportNoRoom(table, number);
  at = AllocateDataSpace(bytes, 0, preferred);
  return at >= 0 ? at : -1;
}

void SetCachedFlag(TbxHandle entry, uint8_t flag, bool on) {
  auto* p = static_cast<uint8_t*>(CacheHandleLock(entry));
  if (p) p[0] = on ? uint8_t(p[0] | flag) : uint8_t(p[0] & ~flag);
  CacheHandleUnlock(entry);
}

// Takes the table's next sequence number for the record being made, unless it
// has one.
void TakeSequenceNumber(int16_t table, TableState* state) {
  if (state->sequenceNumber != 0 || state->sequenceSuppress) return;
  DataTableEntry entry;
  if (!GetTableEntry(table, &entry)) return;
  entry.sequenceCounter += 1;
  state->sequenceNumber = entry.sequenceCounter;
  PutTableEntry(table, entry);
}

// Appends {record, packed size} to the transaction's list of its records.
void NoteTransactionRecord(TableState* state, int32_t record, int32_t size) {
  if (!state->transactionRecords) state->transactionRecords = CacheHandleNew(0, kCacheTagDefault);
  if (!state->transactionRecords) return;
  const int32_t used = CacheHandleSize(state->transactionRecords);
  if (CacheHandleSetSize(state->transactionRecords, used + 8) != 0) return;
  auto* p = static_cast<uint8_t*>(CacheHandleLock(state->transactionRecords));
  if (p) {
    std::memcpy(p + used, &record, 4);
    std::memcpy(p + used + 4, &size, 4);
  }
  CacheHandleUnlock(state->transactionRecords);
}

int16_t SaveNewInTransaction(int16_t table, TableState* s, TbxHandle desc, int32_t size) {
  if (!RoomInTransaction(table, s->currentRecord, size)) return EngineSetError(kEngineErrNoRoom);
  int32_t number = s->currentRecord;
  if (!SaveRecordImage(desc, s->record, &number, table, 0, number, size, kPackInTransaction))
    return EngineSetError(FailureCode());
  UnchainRecord(table, number);
  s->transactionSaved += 1;
  s->transactionAddedCount += 1;
  NoteTransactionRecord(s, number, size);
  gTransactionSpacePromised += size + kTransactionSlack;
  TakeSequenceNumber(table, s);
  return 0;
}

// After a new record's save failed: the pack inserts the keys of its indexed
// fields under its number before the image is kept and the address stored,
// so they are taken out again (the number goes back to the new-number pool
// and would be found by them once another record takes it).  Every field is
// marked changed, so that the next save inserts them all again.
void TakeOutFailedNewKeys(TbxHandle desc, TbxHandle record, int32_t number, int16_t table) {
  const RecordIndexHooks& hooks = GetRecordIndexHooks();
  const DescriptorView view(desc);
  const int16_t error = LastEngineError;
  const uint8_t failed = EngineFailed;
  if (!hooks.remove_key) EngineInnerAbsent("the records' key removal");
  for (int16_t f = 1; hooks.remove_key && f <= view.FieldCount(); ++f) {
    const uint8_t type = view.FieldType(f);
    if (FieldIsExternal(type) || type == kFieldSubtable || view.IndexNumber(f) < 0 ||
        !(view.FieldFlags(f) & kFieldFlagIndexed))
      continue;
    FieldValueCell key;
    RecordGetFieldValue(desc, record, f, &key);
    hooks.remove_key(view.IndexNumber(f), key, number, table, f);
  }
  LastEngineError = error;
  EngineFailed = failed;
  RecordMarkAllModified(desc, record);
}

int16_t SaveNewInFile(int16_t table, TableState* s, TbxHandle desc, int32_t size) {
  const int32_t stored = size + kBlockHeaderBytes;
  const DataAddress at = AllocateBlock(table, s->currentRecord, stored);
  if (at < 0) return EngineSetError(kEngineErrNoRoom);
  int32_t number = s->currentRecord;
  const TbxHandle entry = SaveRecordImage(desc, s->record, &number, table, 0, at, size, 0);
  if (!entry) {
    const int16_t e = FailureCode();
    TakeOutFailedNewKeys(desc, s->record, number, table);
    FreeDataBlocks(at, stored);
    return EngineSetError(e);
  }
  SetCachedFlag(entry, kCachedBeingSaved, true);
  const bool unchained = UnchainRecord(table, number);
  const int16_t e = SetRecordAddress(number, table, at, stored);
  if (e != 0) {
    SetCachedFlag(entry, kCachedBeingSaved, false);
    RecordCacheRemove(number, table);
    TakeOutFailedNewKeys(desc, s->record, number, table);
    FreeDataBlocks(at, stored);
    // The number left the deleted chain and is no record: it goes back on the
    // chain, or it would be neither handed out again nor live.
    if (unchained) PushOnDeletedChain(table, number);
    return EngineSetError(e);
  }
  if (!Committing()) {
    TakeSequenceNumber(table, s);
    TableMarkModified(table);
  }
  TableListEntry* list = EngineTable(table);
  if (list && list->liveRecords >= 0) list->liveRecords += 1;
  SetCachedFlag(entry, kCachedBeingSaved, false);
  s->address = at;
  s->packedSize = size;
  return 0;
}

// The modify access of the table, reported with context 67 when refused.
bool ModifyAccess(int16_t table, int32_t number) {
  const TableListEntry* list = EngineTable(table);
  if (list && UserHasAccess(list->accessGroups[2])) return true;
  Fail(kContextModifyAccess, kEngineErrNoAccess, table, number);
  return false;
}

// What a re-save changes before it can fail: the pack replaces the keys of
// the changed indexed fields (the old ones read from the saved copy) and the
// saved copy itself.  Kept before the pack, so that a save that fails after
// it gives the index the keys of the values the file keeps and the record
// its saved copy back; every field is then marked changed, so that the next
// save replaces the keys again.
class ResaveUndo {
 public:
  ResaveUndo(TbxHandle desc, TbxHandle record) : desc_(desc), record_(record) {
    const DescriptorView view(desc);
    int32_t saved = 0;
    {
      RecordView v(record);
      if (!v.Valid()) return;
      saved = v.Header()->savedCopy;
    }
    if (!HasSavedCopy(saved) || CurrentEngineProcess()->commitMark != -1) return;
    savedId_ = saved;
    if (RecordCopyBuffer(desc, AsHandle(uint32_t(saved)), &savedCopy_, false, false) != 0) return;
    for (int16_t f = 1; f <= view.FieldCount(); ++f) {
      const uint8_t type = view.FieldType(f);
      if (FieldIsExternal(type) || type == kFieldSubtable || view.IndexNumber(f) < 0 ||
          !(view.FieldFlags(f) & kFieldFlagIndexed))
        continue;
      bool modified = false;
      {
        RecordView v(record);
        modified = f <= v.FieldCount() && BitIsSet(v.Header()->modified, f);
      }
      if (!modified) continue;
      Key k{f, view.IndexNumber(f), FieldValueCell{}};
      RecordGetFieldValue(desc, AsHandle(uint32_t(saved)), f, &k.old);
      keys_.push_back(k);
    }
    armed_ = true;
  }
  ResaveUndo(const ResaveUndo&) = delete;
  ResaveUndo& operator=(const ResaveUndo&) = delete;
  ~ResaveUndo() {
    if (savedCopy_) RecordDispose(desc_, savedCopy_);
  }

  // Puts back the keys the pack replaced (those whose field it marked as
  // done) and the saved copy.
  void Undo(int32_t number, int16_t table) {
    if (!armed_) return;
    const RecordIndexHooks& hooks = GetRecordIndexHooks();
    const int16_t error = LastEngineError;
    const uint8_t failed = EngineFailed;
    for (const Key& k : keys_) {
      {
        RecordView v(record_);
        if (BitIsSet(v.Header()->modified, k.field)) continue;  // the pack did not get to it
      }
      FieldValueCell now;
      RecordGetFieldValue(desc_, record_, k.field, &now);
      if (!hooks.remove_key || !hooks.insert_key) {
        EngineInnerAbsent("the records' key update");
        continue;
      }
      hooks.remove_key(k.index, now, number, table, k.field);
      hooks.insert_key(k.index, k.old, number, table, k.field);
    }
    int32_t current = 0;
    {
      RecordView v(record_);
      current = v.Header()->savedCopy;
      if (current != savedId_) v.Header()->savedCopy = int32_t(savedCopy_.id);
    }
    if (current != savedId_) {
      if (HasSavedCopy(current)) RecordDispose(desc_, AsHandle(uint32_t(current)));
      savedCopy_ = TbxHandle{};
    }
    LastEngineError = error;
    EngineFailed = failed;
    RecordMarkAllModified(desc_, record_);
  }

 private:
  struct Key {
    int16_t field;
    int16_t index;
    FieldValueCell old;
  };
  TbxHandle desc_, record_;
  TbxHandle savedCopy_;
  int32_t savedId_ = 0;
  std::vector<Key> keys_;
  bool armed_ = false;
};

int16_t SaveExistingInFile(int16_t table, TableState* s, TbxHandle desc, int32_t size) {
  int32_t number = s->currentRecord;
  int32_t oldLength = 0;
  DataAddress old = 0;
  if (!ReadRecordEntry(table, number, &old, &oldLength)) return LastEngineError;
  if (old <= 0 || oldLength <= kBlockHeaderBytes) {
    // A deleted or empty entry: the record is gone from under the process.
    return Fail(kContextSave, kEngineErrBadRecordNumber, table, number);
  }
  // A damaged stored length counts for no more than the block holds: the
  // blocks freed when the record moves are its own only.
  const int32_t entryLength = oldLength;
  oldLength = RecordBlockExtent(table, number, old, oldLength);
  const int32_t stored = size + kBlockHeaderBytes;
  ResaveUndo undo(desc, s->record);
  if (RoundToBlockSize(oldLength) == RoundToBlockSize(stored)) {
    if (!SaveRecordImage(desc, s->record, &number, table, 0, old, size, 0)) {
      const int16_t e = FailureCode();
      undo.Undo(number, table);
      return EngineSetError(e);
    }
    if (entryLength != stored) {
      const int16_t e = SetRecordAddress(number, table, old, stored);
      if (e != 0) {
        // The new image would be written over the old one with the old
        // length in the entry: dropped, the file keeps the old values.
        RecordCacheRemove(number, table);
        undo.Undo(number, table);
        return EngineSetError(e);
      }
    }
    s->address = old;
  } else {
    const DataAddress at = AllocateBlock(table, number, stored);
    if (at < 0) return EngineSetError(kEngineErrNoRoom);
    if (!SaveRecordImage(desc, s->record, &number, table, 0, at, size, 0)) {
      const int16_t e = FailureCode();
      undo.Undo(number, table);
      FreeDataBlocks(at, stored);
      return EngineSetError(e);
    }
    // The entry names the new place before the old blocks are given back:
    // a store that fails leaves the entry naming the old block, intact, and
    // the new image is dropped so that nothing is written for it.
    const int16_t e = SetRecordAddress(number, table, at, stored);
    if (e != 0) {
      RecordCacheRemove(number, table);
      undo.Undo(number, table);
      FreeDataBlocks(at, stored);
      return EngineSetError(e);
    }
    FreeDataBlocks(old, oldLength);
    TableMarkModified(table);
    s->address = at;
  }
  s->packedSize = size;
  return 0;
}

bool IsVisited(const uint8_t visited[32], int16_t table) {
  return table >= 0 && table < 256 && (visited[table >> 3] & (1u << (table & 7))) != 0;
}

}  // namespace

int16_t SaveNewRecord(int16_t table, int32_t wanted) {
  TableState* s = CurrentTableState(table);
  if (!s || !s->loaded || !s->record) return 0;
  if (s->currentRecord == kNewRecord || s->currentRecord < 0) {
    const int32_t number = NewRecordNumber(table, wanted);
    if (number < 0) return LastEngineError ? LastEngineError : EngineSetError(kEngineErrNoAccess);
    s->currentRecord = number;
  }
  RecordSectionEnter();
  const TbxHandle desc = EngineTableDescriptor(table);
  const int32_t size = RecordPackedSize(desc, s->record, table, kPackedSizeForSave);
  const int32_t number = s->currentRecord;
  const int16_t e = InTransaction() ? SaveNewInTransaction(table, s, desc, size)
                                    : SaveNewInFile(table, s, desc, size);
  if (e != 0) {
    s->currentRecord = kNewRecord;
  } else {
    s->changed = 0;
  }
  s->changeCount += 1;
  RecordSectionLeave();
  ReleaseReservedRecord(table, number);
  return e;
}

int16_t SaveExistingRecord(int16_t table) {
  TableState* s = CurrentTableState(table);
  if (!s || !s->loaded || !s->record || s->currentRecord < 0) return 0;
  if (!ModifyAccess(table, s->currentRecord)) return kEngineErrNoAccess;
  if (s->inUseElsewhere) return 0;
  RecordSectionEnter();
  const TbxHandle desc = EngineTableDescriptor(table);
  const int32_t size = RecordPackedSize(desc, s->record, table, kPackedSizeForSave);
  int16_t e = 0;
  if (InTransaction()) {
    int32_t number = s->currentRecord;
    if (!RoomInTransaction(table, number, size)) {
      e = EngineSetError(kEngineErrNoRoom);
    } else if (!SaveRecordImage(desc, s->record, &number, table, 0, number, size,
                                kPackInTransaction)) {
      e = EngineSetError(FailureCode());
    } else {
      // Every image the transaction holds counts in the room promised to
      // transactions (the cancel gives back what the list adds up to).
      NoteTransactionRecord(s, number, size);
      gTransactionSpacePromised += size + kTransactionSlack;
      s->packedSize = size;
    }
  } else {
    e = SaveExistingInFile(table, s, desc, size);
  }
  if (e == 0) s->changed = 0;
  s->changeCount += 1;
  RecordSectionLeave();
  return e;
}

int16_t FinishCurrentRecord(int16_t table, bool saveRelated) {
  TableState* s = CurrentTableState(table);
  if (!s || !s->loaded) return 0;
  const int16_t e = s->currentRecord < 0 ? SaveNewRecord(table, -1) : SaveExistingRecord(table);
  if (e != 0 || !saveRelated) return e;
  uint8_t visited[32] = {};
  if (table > 0 && table < 256) visited[table >> 3] |= uint8_t(1u << (table & 7));
  return SaveRelatedTables(EngineTableDescriptor(table), visited);
}

int16_t SaveRelatedRecords(int16_t table, uint8_t visited[32]) {
  if (table > 0 && table < 256) visited[table >> 3] |= uint8_t(1u << (table & 7));
  TableState* s = CurrentTableState(table);
  if (!s) return 0;
  if (s->loaded && s->changed) {
    const int16_t e = s->currentRecord < 0 ? SaveNewRecord(table, -1) : SaveExistingRecord(table);
    if (e != 0) return e;
  }
  return SaveRelatedTables(EngineTableDescriptor(table), visited);
}

int16_t SaveRelatedTables(TbxHandle tableDescriptor, uint8_t visited[32]) {
  const DescriptorView view(tableDescriptor);
  for (int16_t f = 1; f <= view.FieldCount(); ++f) {
    const int16_t related = view.RelatedTable(f);
    if (related <= 0 || related > EngineTableCount() || IsVisited(visited, related)) continue;
    if (!RelationIsAutoOne(tableDescriptor, f)) continue;
    const int16_t e = SaveRelatedRecords(related, visited);
    if (e != 0) return e;
  }
  return 0;
}

TbxHandle SaveRecordImage(TbxHandle tableDescriptor, TbxHandle record, int32_t* number,
                          int16_t table, int16_t flag, int32_t target, int32_t packedSize,
                          int16_t mode) {
  auto* p = CurrentEngineProcess();
  if (!RecordIsPlaceholder(record) && !p->uniqueChecksOff &&
      CheckUniqueFields(tableDescriptor, record, table, *number) != 0)
    return TbxHandle{};
  DisposeHandleAndClear(&p->loadBuffer);
  if (LoadBufferBegin(packedSize + kCachedPrefixBytes) != 0) {
    Fail(kContextSave, kEngineErrMemory, table, *number);
    return TbxHandle{};
  }
  if (const int16_t e = RecordPack(tableDescriptor, record, table, flag, *number); e != 0) {
    DisposeHandleAndClear(&p->loadBuffer);
    // The disposal resets the engine's error: the pack's code is the answer.
    EngineSetError(e);
    return TbxHandle{};
  }
  TbxHandle image = p->loadBuffer;
  p->loadBuffer = TbxHandle{};
  CacheHandleSetSize(image, p->loadUsed);
  const bool inTransaction = InTransaction() || mode == kPackInTransaction;
  {
    auto* prefix = static_cast<uint8_t*>(CacheHandleLock(image));
    std::memset(prefix, 0, kCachedPrefixBytes);
    if (!inTransaction) {
      prefix[0] = kCachedToWrite;
      std::memcpy(prefix + 2, &target, 4);
    }
    CacheHandleUnlock(image);
  }
  // Inside a transaction the image is the process's version of the record;
  // the shared cache only takes what the flush may write.
  const bool kept = inTransaction
                        ? TransactionRecordMapSet(*number, table, TransactionSlot::InMemory(image))
                        : RecordCachePut(*number, table, image);
  if (!kept) {
    CacheHandleDispose(image);
    EngineSetError(kEngineErrMemory);
    return TbxHandle{};
  }
  gDataFile.dataModified = 1;
  if (!p->suppressChangeCount) NoteDataChange();
  return image;
}
