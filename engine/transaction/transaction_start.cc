// Opening and discarding a transaction, and the clean-up both ends share.
#include <algorithm>

#include "engine/index/index_transaction.h"
#include "engine/select/named_sets.h"
#include "engine/select/selection.h"
#include "engine/cache/cache_flush.h"
#include "engine/zone/cache_zone.h"
#include "engine/datafile/data_file.h"
#include "engine/context/engine_services.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_load.h"
#include "engine/records/record_numbers.h"
#include "engine/records/record_reservations.h"
#include "engine/records/transaction_map.h"
#include "engine/transaction/transaction.h"
#include "engine/transaction/transaction_int.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

// -1 in the work slot: a validation holds the write section and notes the
// data change itself.
bool WorkSlotNormal() { return CurrentEngineProcess()->transactionWorkSlot != -1; }

void ForgetTableTransaction(TableState* s) {
  TransactionRecordMapsRelease(s);
  DisposeHandleAndClear(&s->transactionRecords);
  s->transactionNumbers = 0;
  s->transactionSaved = 0;
  s->transactionAddedCount = 0;
}

// The record's saved copy goes: it held the values of a transaction save, and
// a new record has no stored values whose keys a save would take out.
void DropSavedCopy(TbxHandle desc, TbxHandle record) {
  auto* h = static_cast<RecordHeader*>(CacheHandleLock(record));
  const int32_t saved = h ? h->savedCopy : 0;
  if (h && HasSavedCopy(saved)) h->savedCopy = 0;
  CacheHandleUnlock(record);
  if (HasSavedCopy(saved)) RecordDispose(desc, TbxHandle{uint32_t(saved)});
}

// A current record created in the transaction is an unsaved new record again.
void RenewCreatedCurrent(int16_t table, TableState* s) {
  if (s->currentRecord < kTransactionRecordBase) return;
  s->currentRecord = kNewRecord;
  s->inUseElsewhere = 0;
  s->deleted = 0;
  s->changed = 1;
  s->packedSize = 0;
  s->address = 0;
  if (!s->record) return;
  const TbxHandle desc = EngineTableDescriptor(table);
  DropSavedCopy(desc, s->record);
  RecordMarkAllModified(desc, s->record);
}

// Numbers from 18000000 that were handed out but never saved keep a
// reservation of this process; they mean nothing once the transaction ends.
void DropCreatedReservations(int16_t table, const TableState* s) {
  for (int32_t n = 0; n < s->transactionNumbers; ++n) {
    if (IsRecordReserved(table, kTransactionRecordBase + n))
      ReleaseReservedRecord(table, kTransactionRecordBase + n);
  }
}

void DiscardTable(int16_t table, TableState* s) {
  if (s->transactionNumbers > 0) {
    SetSelectionSize(table, 0);
    s->selectionPosition = 0;
  }
  RenewCreatedCurrent(table, s);
  DropCreatedReservations(table, s);
  ForgetTableTransaction(s);
}

bool CommitRunning() { return gValidationDepth > 0; }

}  // namespace

int16_t StartTransaction() {
  EngineProcessState* p = CurrentEngineProcess();
  LastOSError = kNoErr;
  if (p->transactionActive) return LastOSError;
  if (WorkSlotNormal()) NoteDataChange();
  // A file left by an earlier transaction of the process goes; this one
  // makes its own on first use.
  DeleteTransactionFile();
  if (!IndexTransactionStart()) {
    IndexTransactionDiscard();
    ForgetIdleTransaction();
    LastOSError = kMemFullErr;
    return LastOSError;
  }
  ForEachTable([](int16_t, TableState* s) { ForgetTableTransaction(s); });
  p->transactionActive = 1;
  return LastOSError;
}

void CancelTransaction() {
  EngineProcessState* p = CurrentEngineProcess();
  TransactionProcess& t = CurrentTransaction();
  t.ending = 1;
  if (!p->transactionActive) {
    t.ending = 0;
    ForgetIdleTransaction();
    return;
  }
  // The promise of room made for this process's saves is given back; the
  // other processes' promises stay.
  gTransactionSpacePromised =
      int32_t(std::max<int64_t>(0, gTransactionSpacePromised - ProcessTransactionBytes()));
  if (WorkSlotNormal()) {
    NoteDataChange();
    gDataFile.dataModified = 1;
  }
  EndTransactionCleanup();
  p->transactionActive = 0;
  ForEachTable(DiscardTable);
  if (t.fileOffset != -1) LastOSError = DeleteTransactionFile();
  t.ending = 0;
  ForgetIdleTransaction();
}

void EndTransactionCleanup() {
  EngineProcessState* p = CurrentEngineProcess();
  DisposeSetList(&p->companionSets);
  IndexTransactionDiscard();
}

void InstallTransactionLayer() {
  SetTransactionFileOpenProc(OpenTransactionTempFile);
  SetCacheFlushCommitProc(CommitRunning);
}
