// Transactions of a process: while one is open, the records the process
// saves or deletes stay in its own maps (engine/records/transaction_map.h) and
// its index changes in its own index trees (engine/index/index_transaction.h);
// records it creates get temporary numbers from 18000000.  Validation writes
// the maps to the data file in record-number order, table by table, giving
// created records their real numbers in creation order; cancellation throws
// everything away and leaves the stored records and indexes as they were.
//
// A process has one transaction at a time (no nesting).  Record images that
// do not stay in memory go to the process's transaction file, "$<process>$.trs"
// (type 'TRNS') in the engine's private temporary folder; its entries are an
// int32 length (host order: the file never outlives the program run) followed
// by that many bytes, the version's handle as the map holds it (a 6-byte
// prefix whose first 32 bits hold the entry's own offset, then the packed
// record).  The file starts with an empty entry (int32 0), so that a
// version's first word of 0 means "never written to the file".  Worked
// example (little-endian host): a version of 20 bytes written first lies at
// offset 4:
//   00 00 00 00   14 00 00 00   04 00 00 00 00 00  <14 bytes packed record>
//   empty entry   its length    prefix (offset 4)  ...
// Only one transaction file is open in the program at a time.
#pragma once

#include <cstdint>

struct EngineProcessState;

// Opens the running process's transaction: empty record maps, numbers from
// 18000000 counted from 0 in every table, the index layer's per-index state.
// Nothing happens when one is open already (LastOSError 0).  On a memory
// failure nothing is open and LastOSError holds -108.  Returns LastOSError.
int16_t StartTransaction();

// Writes the transaction to the data file and closes it.  Failures do not stop
// it: true when every record was written; otherwise false with the first
// engine code in LastEngineError (9444 when a record failed without one).
// Holds the engine write section throughout; the process's current records
// are as before, a created one under its real number.  Outside a transaction
// nothing is done (false, LastEngineError 0).  May yield.
bool ValidateTransaction();

// Discards the transaction: its maps, its index trees, its file; a current
// record created in it becomes an unsaved new record again (all fields
// marked modified), and tables that created records lose their selection
// (it may hold numbers from 18000000).  Nothing outside a transaction.
void CancelTransaction();

// Creates the running process's transaction file on first use (exclusively;
// a file left under its name is deleted first) and makes it the one open
// transaction file, closing another process's.  0 or the platform code, with
// LastOSError as it was before the call.
int16_t OpenTransactionTempFile();

// The end of a transaction: the companion sets, the index trees and the
// per-index state go.
void EndTransactionCleanup();

// Saves every table's current-record state on the process's stack and
// leaves each table without a current record; PopTableStates puts the last
// saved states back (a number from 18000000 comes back as -3).
void PushTableStates();
void PopTableStates();
// The running process's record level: how many saved states are on its
// stack.  ProcessPopRecords pops them (restoring the current records each
// time) until the level is at most level (below 0: 0).
int32_t ProcessRecordLevel();
void ProcessPopRecords(int32_t level);

// True while the running process has a transaction open; true while its
// validation or cancellation runs.
bool TransactionActive();
bool TransactionEnding();
// The process's result word of its last validation: 1 done, 0 failed.
int16_t TransactionResultWord();
// Validations running in the whole program.
int32_t TransactionValidationDepth();

// Moves the record's version (a stored record, or 18000000 + n) from memory
// to the process's transaction file: appended, or written over its earlier
// copy when it fits there.  0 (also when the version is not in memory) or
// the code; on failure the version stays in memory.
int16_t TransactionWriteVersion(int32_t record, int16_t table);
// Moves every in-memory version of the running process to its transaction
// file; the bytes of memory freed.  Stops at the first failure.
int64_t TransactionSpillVersions();

// A process ends (the process layer calls it before releasing the process's
// engine state, which frees its record maps): called while that process
// runs, its open transaction is cancelled; in any case its transaction file
// is closed and deleted and what this layer kept for it is forgotten.
void TransactionProcessEnded(const EngineProcessState* state);

// Installs the layer: the record maps read back through the process's own
// transaction file, and the cache flush sees running validations (flush
// states 7 and 8).
void InstallTransactionLayer();
// Closes the open transaction file and forgets every process's transaction
// state (tests).
void ResetTransactionsForTests();
