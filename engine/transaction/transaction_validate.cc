// Validation: the transaction's records written to the data file, table by
// table in table-number order; in each table first the stored records it
// changed or deleted, in record-number order, then the records it created,
// in creation order, each saved as a new record under its real number.
//
// The stored indexes first lose the entries the transaction took out of them
// (IndexTransactionApplyRemovals); then each saved record inserts the keys
// of its changed fields.  A re-saved stored record also takes out the keys
// of the stored values it replaces (its saved copy is the stored record's),
// which finds nothing when the removals did it already: a removal that
// failed cannot leave an entry behind for a record that is then re-saved.
#include <utility>

#include "engine/index/index_transaction.h"
#include "engine/zone/cache_zone.h"
#include "engine/datafile/data_file.h"
#include "engine/context/engine_errors.h"
#include "engine/context/engine_services.h"
#include "engine/records/load_buffer.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_delete.h"
#include "engine/records/record_load.h"
#include "engine/records/record_numbers.h"
#include "engine/records/record_pack.h"
#include "engine/records/record_save.h"
#include "engine/records/transaction_map.h"
#include "engine/context/write_section.h"
#include "engine/transaction/transaction.h"
#include "engine/transaction/transaction_int.h"

namespace {

// The first failure of a validation: its code, or 9444 when a record failed
// without leaving one.
constexpr int16_t kValidationFailedWithoutCode = 9444;
// The commit mark while a new record is saved.
constexpr int32_t kCommitMarkNew = 0;
constexpr int32_t kCommitMarkNone = -1;

struct Outcome {
  bool failed = false;
  int16_t first = 0;

  void Note(int16_t code) {
    if (code == 0) return;
    if (!failed) first = code;
    failed = true;
  }
};

// The failure code of a step: the engine's last error, else 9444.
int16_t StepCode() { return LastEngineError ? LastEngineError : kValidationFailedWithoutCode; }

// The record's version out of the map, read back from the transaction file
// when it lies there; null when it cannot be had (LastEngineError set).
// The caller owns the handle.
TbxHandle TakeVersion(int32_t record, int16_t table) {
  EngineClearError();
  const TransactionSlot slot = RecordCacheLookup(record, table);
  TransactionRecordMapTake(record, table);
  return slot.kind == TransactionSlot::kInMemory ? slot.handle : TbxHandle{};
}

// Unpacks a version (6-byte prefix, then the packed record) into *out as
// record number (-3 for a new record) through the process's load buffer,
// which takes the version over.  0 or the code.
int16_t UnpackVersion(TbxHandle desc, TbxHandle version, int32_t number, int16_t table,
                      TbxHandle* out) {
  EngineProcessState* p = CurrentEngineProcess();
  DisposeHandleAndClear(&p->loadBuffer);
  p->loadBuffer = version;
  p->loadUsed = CacheHandleSize(version);
  p->loadPosition = kLoadPrefixBytes;
  EngineClearError();
  *out = TbxHandle{};
  RecordUnpack(desc, out, number, table, 0);
  DisposeHandleAndClear(&p->loadBuffer);
  if (*out) return 0;
  return LastEngineError ? LastEngineError : EngineSetError(kEngineErrBlockDamaged);
}

// The saved copies of two buffers change places (a saved copy owns nothing).
void SwapSavedCopies(TbxHandle a, TbxHandle b) {
  auto* ha = static_cast<RecordHeader*>(CacheHandleLock(a));
  auto* hb = static_cast<RecordHeader*>(CacheHandleLock(b));
  if (ha && hb) std::swap(ha->savedCopy, hb->savedCopy);
  CacheHandleUnlock(b);
  CacheHandleUnlock(a);
}

// A stored record the transaction changed: saved over its stored version,
// with the fields that differ from it marked.
int16_t CommitChanged(int16_t table, TableState* s, int32_t record, TbxHandle version) {
  const TbxHandle desc = EngineTableDescriptor(table);
  EngineClearError();
  GotoRecord(table, record, false, nullptr);
  if (!s->loaded || !s->record || s->currentRecord != record) {
    CacheHandleDispose(version);
    const int16_t e = StepCode();
    RestoreStoredKeys(table, record, TbxHandle{});
    return e;
  }
  const TbxHandle aside = s->record;
  s->record = TbxHandle{};
  TbxHandle image;
  if (const int16_t e = UnpackVersion(desc, version, record, table, &image)) {
    s->record = aside;
    RestoreStoredKeys(table, record, TbxHandle{});
    return e;
  }
  s->record = image;
  s->inUseElsewhere = 0;  // the process writes its own version
  SwapSavedCopies(image, aside);
  MarkChangedFields(desc, s->record, aside);
  s->changed = 1;
  const int16_t e = SaveExistingRecord(table);
  RecordDispose(desc, aside);
  if (e != 0) RestoreStoredKeys(table, record, s->record);
  SavedTableState* pushed = TopSavedState(table);
  if (e == 0 && pushed && pushed->number == record) pushed->packedSize = s->packedSize;
  return e;
}

// A record created in the transaction (18000000 + n): saved as a new record.
int16_t CommitCreated(int16_t table, TableState* s, int32_t n, TbxHandle version) {
  const TbxHandle desc = EngineTableDescriptor(table);
  TableReleaseCurrent(table);
  TbxHandle image;
  if (const int16_t e = UnpackVersion(desc, version, kNewRecord, table, &image)) return e;
  TableStateTakeNewRecord(s, image);
  // The real number is taken here, so that a save that fails half-way can
  // take out the keys it inserted under it.
  const int32_t number = NewRecordNumber(table, -1);
  if (number < 0) return StepCode();
  s->currentRecord = number;
  EngineProcessState* p = CurrentEngineProcess();
  p->commitMark = kCommitMarkNew;
  RecordMarkAllModified(desc, s->record);
  const int16_t e = SaveNewRecord(table, -1);
  p->commitMark = kCommitMarkNone;
  if (e != 0) RemoveVersionKeys(table, number, s->record);
  SavedTableState* pushed = TopSavedState(table);
  if (e == 0 && pushed && pushed->number == kTransactionRecordBase + n) {
    pushed->number = s->currentRecord;
    pushed->packedSize = s->packedSize;
  }
  return e;
}

void CommitStoredRecords(int16_t table, TableState* s, Outcome* out) {
  for (int32_t r = TransactionRecordMapNext(table, false, 0); r >= 0;
       r = TransactionRecordMapNext(table, false, r + 1)) {
    const TransactionSlot entry = RecordCacheLookup(-r, table);
    if (entry.kind == TransactionSlot::kNoVersion) {
      TransactionRecordMapTake(r, table);
      EngineClearError();
      if (!RecordDelete(table, r, false, false)) {
        out->Note(StepCode());
        RestoreStoredKeys(table, r, TbxHandle{});  // the record stays
      }
    } else if (const TbxHandle version = TakeVersion(r, table)) {
      out->Note(CommitChanged(table, s, r, version));
    } else {
      out->Note(StepCode());  // the version could not be read back: the record stays
      RestoreStoredKeys(table, r, TbxHandle{});
    }
    TableReleaseCurrent(table);
    EngineYieldIfDue();
  }
}

void CommitCreatedRecords(int16_t table, TableState* s, Outcome* out) {
  for (int32_t n = TransactionRecordMapNext(table, true, 0); n >= 0;
       n = TransactionRecordMapNext(table, true, n + 1)) {
    const int32_t record = kTransactionRecordBase + n;
    // A number handed out but never saved, or a created record deleted again.
    if (RecordCacheLookup(-record, table).kind == TransactionSlot::kNoVersion) {
      TransactionRecordMapTake(record, table);
      continue;
    }
    if (const TbxHandle version = TakeVersion(record, table)) {
      out->Note(CommitCreated(table, s, n, version));
    } else {
      out->Note(StepCode());
    }
    TableReleaseCurrent(table);
    EngineYieldIfDue();
  }
}

void CommitTable(int16_t table, TableState* s, Outcome* out) {
  // The table's read-only mode is off for the walk; its save counter is kept.
  const uint8_t readOnly = s->readOnly;
  const int32_t changeCount = s->changeCount;
  s->readOnly = 0;
  CommitStoredRecords(table, s, out);
  CommitCreatedRecords(table, s, out);
  s->readOnly = readOnly;
  s->changeCount = changeCount;
}

}  // namespace

bool ValidateTransaction() {
  EngineProcessState* p = CurrentEngineProcess();
  TransactionProcess& t = CurrentTransaction();
  t.ending = 1;
  EngineClearError();
  ++gValidationDepth;
  if (!p->transactionActive) {
    --gValidationDepth;
    t.ending = 0;
    ForgetIdleTransaction();
    return false;
  }
  EngineWriteSectionEnter();
  p->transactionActive = 0;  // saves now go to the data file
  p->committing = 1;
  PushTableStates();
  p->transactionWorkSlot = -1;
  Outcome outcome;
  outcome.Note(IndexTransactionApplyRemovals());
  ForEachTable([&](int16_t table, TableState* s) { CommitTable(table, s, &outcome); });
  EndTransactionCleanup();
  p->transactionWorkSlot = 0;
  EngineWriteSectionLeave();
  if (!outcome.failed) {
    NoteDataChange();
    gDataFile.dataModified = 1;
  }
  // What is left (maps, counts, the transaction file) goes as in a cancel.
  p->transactionActive = 1;
  CancelTransaction();
  PopTableStates();
  p->committing = 0;
  TransactionProcess& after = CurrentTransaction();  // the cancel may have forgotten it
  after.resultWord = outcome.failed ? 0 : 1;
  EngineSetError(outcome.failed ? outcome.first : int16_t(0));
  if (!outcome.failed) EngineFailed = 0;
  --gValidationDepth;
  after.ending = 0;
  ForgetIdleTransaction();
  return !outcome.failed;
}
