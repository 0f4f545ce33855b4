// Record numbers of a table: handing them out, the deleted-record chain, and
// the room check before a record is stored.
//
// Numbers: stored records are 0 .. record count - 1 (the DataTableEntry's
// count, at most 0xffffff per table); -1 no record, -3 a new record not yet
// saved; kDeletedChainEnd (17000000) ends the deleted-record chain; numbers
// from kTransactionRecordBase (18000000) are records made inside the running
// process's transaction.
//
// The deleted-record chain runs through the address entries: a deleted
// record's entry holds ~(next number) with length 0, the DataTableEntry keeps
// the head.  A number handed out is reserved for its process and pushed on the
// head of the chain; it leaves the chain at its first save (UnchainRecord), so
// a number never saved goes back to the pool once its reservation is dropped.
#pragma once

#include <cstdint>

#include "engine/datafile/data_file.h"
#include "platform/tbx_types.h"

constexpr int32_t kNoRecord = -1;
constexpr int32_t kNewRecord = -3;
constexpr int32_t kMaxRecordNumbers = 0xffffff;
constexpr int32_t kTransactionRecordBase = 18000000;

// Set by the host services to make processes wait (10 ticks at a time) before
// they enter the exclusive section while another process owns it.
extern uint8_t EnginePauseFlag;

// Bytes promised to the records saved inside transactions: packed size + 1024
// per record; the transactions release them at commit or cancel.
extern int32_t gTransactionSpacePromised;

// The volume of the running transaction's file, 0 when no transaction file is
// in use; the transactions set it.
extern int16_t gTransactionFileVolume;

// Enters the engine's exclusive section the way every changing record call
// does: lets a running flush pass (CacheFlushYield), waits while the pause
// flag is set and another process owns the section (not inside a transaction
// or a commit), then EngineWriteSectionEnter.  May yield.
void RecordSectionEnter();
// EngineWriteSectionLeave.  May yield.
void RecordSectionLeave();

// Reads the record's address entry.  GetRecordAddress answers -2 both for an
// error and for a deleted record whose successor in the chain is 1 (~1), so
// the engine's error tells them apart.  False on error (LastEngineError set).
bool ReadRecordEntry(int16_t table, int32_t record, DataAddress* address, int32_t* length);

// Makes head the table's deleted-record chain head; false outside the table.
bool SetDeletedChainHead(int16_t table, int32_t head);
// Pushes record on the chain: its entry becomes ~(head), length 0, and it
// becomes the head; the table is marked changed.  0 or the code.
int16_t PushOnDeletedChain(int16_t table, int32_t record);

// Hands out a number for a new record of the table: inside a transaction
// 18000000 + the table's count of transaction numbers; else a number of the
// deleted-record chain (wanted >= 0: only that one), else the record count,
// which grows by one.  The number is reserved for the process and, outside a
// transaction, sits at the head of the deleted-record chain.  -3 on failure:
// -9991 without creation access (context 64), 55539 when the numbers are
// exhausted (context 25).  May yield.
int32_t NewRecordNumber(int16_t table, int32_t wanted);

// Takes a number from the deleted-record chain: the first that no process has
// reserved (with wanted >= 0, only wanted), unlinked from the chain.  -1 when
// there is none, the chain is damaged or an address cannot be read.
int32_t TakeDeletedRecord(int16_t table, int32_t wanted);

// At a record's first save: when the number is reserved, a number below
// 18000000 is unlinked from the deleted-record chain; the reservation is
// dropped.  True when the number was unlinked (a save that then fails puts
// it back with PushOnDeletedChain).
bool UnchainRecord(int16_t table, int32_t record);

// True when the data file has room for a record of size bytes (size > 0 adds
// the record's own size inside a transaction), with 4000 bytes per indexed
// field and the space promised to transactions held back.
bool CheckRoomForRecord(int16_t table, int32_t size);

// The indexed fields of a table descriptor.
int16_t CountIndexedFields(TbxHandle tableDescriptor);

// Resets the globals of this file (tests).
void ResetRecordNumbersForTests();
