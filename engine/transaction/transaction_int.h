// Internals of the transaction layer (engine/transaction only): the
// per-process transaction record and the program-wide transaction state.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/records/table_states.h"
#include "engine/datafile/table_list.h"
#include "platform/tbx_types.h"

// One saved current-record state of a table (PushTableStates).
struct SavedTableState {
  TbxHandle record;  // the record buffer, null when none was loaded
  int32_t number = -1;
  int32_t changeCount = 0;  // the save counter
  uint8_t readOnly = 0;     // the record was held elsewhere (read-only here)
  int32_t packedSize = 0;   // of the loaded record
  uint8_t changed = 0;
};

// What a process keeps about its transaction beside its engine state.
struct TransactionProcess {
  uint8_t ending = 0;       // a validation or cancellation runs
  int32_t fileOffset = -1;  // -1 no transaction file yet; else the next write offset
  int16_t fileVolume = 0;   // where the file was made
  int32_t fileFolder = 0;
  int16_t fileProcess = 0;  // the process number in the file's name
  int16_t resultWord = 0;   // 1 when the last validation succeeded
  // Per table (index = table number), the saved states, last pushed last.
  std::vector<std::vector<SavedTableState>> savedStates;
};

// The record of a process by its engine state (null when it has none), and
// forgetting it.
TransactionProcess* FindTransaction(const EngineProcessState* state);
void EraseTransaction(const EngineProcessState* state);
// The running process's record (made on first use).
TransactionProcess& CurrentTransaction();
// Forgets the running process's record when it holds nothing that matters
// (no file, no saved states, no result to keep).
void ForgetIdleTransaction();

// The open transaction file's owner (its engine state; null when none is
// open).  The reference is gTransactionFileRef (transaction_map.h).
extern const EngineProcessState* gTransactionFileOwner;
// Closes the open transaction file and forgets it.
void CloseOpenTransactionFile();
// Deletes the running process's transaction file (closing it first when
// it is the open one) and marks the process as having none.  The platform
// code of the delete, 0 when there was no file.
int16_t DeleteTransactionFile();

// The bytes of record images the running process holds in its transaction:
// each save counts the image's packed size + 1024.
int64_t ProcessTransactionBytes();

// Validations running in the whole program.
extern int32_t gValidationDepth;

// Calls f(table, state) for every table 1..count of the running process, in
// table-number order.
template <typename F>
void ForEachTable(F f) {
  for (int16_t t = 1; t <= EngineTableCount(); ++t) {
    if (TableState* s = CurrentTableState(t)) f(t, s);
  }
}

// The saved state on top of the table's stack (validation updates it), or
// null when the stack is empty.
SavedTableState* TopSavedState(int16_t table);

// After a stored record's version could not be written by the validation:
// the stored indexes get the entries of the record's stored values back, and
// lose those of version (its unwritten values; null when none were saved).
void RestoreStoredKeys(int16_t table, int32_t record, TbxHandle version);
// After a created record could not be saved under record (its new real
// number): the entries its save may have inserted for version's values go.
void RemoveVersionKeys(int16_t table, int32_t record, TbxHandle version);
