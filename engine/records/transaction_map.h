// The transaction record maps: per process and table, the process's versions
// of the records it saved, created or deleted inside its transaction.
//
// Two maps per table state (TableState::transactionMapLow for record numbers
// below 18000000, transactionMapHigh for numbers from 18000000, indexed by
// number - 18000000), each three levels of 256 slots indexed by bits 16-23,
// 8-15 and 0-7 of the (map) number; the levels are cache handles with purpose
// tag 13, zero-filled when made.
//
// A slot is 8 bytes here (a level is 2048 bytes): a handle id can be odd on
// this platform, so a version in memory and a version in the transaction file
// cannot share one 32-bit word told apart by its low bit.
//   0  uint32 handle id of the version's packed record (0 none)
//   4  int32  0 empty; -1 created or deleted with no version; otherwise
//             1 + the version's offset in the transaction file
// A version's packed record keeps in its first 32-bit word the offset of its
// earlier copy in the transaction file (0 none), so the file space can be
// reused when the version is written again.
#pragma once

#include <cstdint>

#include "engine/context/engine_process.h"
#include "platform/tbx_types.h"

constexpr int32_t kTransactionNumberBase = 18000000;

struct TransactionSlot {
  enum Kind : uint8_t { kEmpty, kNoVersion, kInMemory, kInFile };
  Kind kind = kEmpty;
  TbxHandle handle;    // kInMemory
  int32_t offset = 0;  // kInFile: where the int32 length and the packed record lie

  static TransactionSlot NoVersion() { return {kNoVersion, TbxHandle{}, 0}; }
  static TransactionSlot InMemory(TbxHandle h) { return {kInMemory, h, 0}; }
  static TransactionSlot InFile(int32_t at) { return {kInFile, TbxHandle{}, at}; }
};

// The reference of the running process's open transaction file (0 none);
// the transaction layer keeps it.
extern int16_t gTransactionFileRef;

// Stores the current process's version of the record (numbers 0 .. 0xffffff
// and 18000000 .. 18000000 + 0xffffff), making levels on demand.  The older
// entry is released: a new NoVersion frees an old handle; a new InMemory
// version receives in its first word the file offset of an old InFile entry,
// or the first word of an old handle, which is then freed; a new InFile entry
// frees an old handle.  The map owns an InMemory handle after a true answer.
// False (nothing changed) for an empty slot, a number or table out of range,
// a version shorter than 4 bytes, or levels that cannot be made.
bool TransactionRecordMapSet(int32_t record, int16_t table, TransactionSlot slot);

// The current process's entry for the record.  The number's absolute value is
// looked up; for a non-negative number an InFile entry is read back from the
// transaction file (int32 length, then the packed record) into a new cache
// handle (purpose tag 15) whose first word gets the file offset, and that
// handle replaces the entry.  A negative number gives the entry as it stands.
// Empty when there is no entry, and when the read-back fails (no file, a
// length outside 4 .. the bytes left in the file, a failed read, no memory;
// LastEngineError then holds the code).
TransactionSlot RecordCacheLookup(int32_t record, int16_t table);
// The current process's entry for the record (0 or more) as it stands, never
// read back: whether a version lies in the transaction file.
TransactionSlot TransactionRecordMapPeek(int32_t record, int16_t table);

// Frees both maps of a table state: every version handle and every level.
void TransactionRecordMapsRelease(TableState* state);

// The first touched entry of the current process's map at or after from, in
// increasing order: with created clear the stored records' map (the record
// number), else the created records' map (n for record 18000000 + n).  -1
// when there is none (or no map, or a table out of range).
int32_t TransactionRecordMapNext(int16_t table, bool created, int32_t from);

// Takes the record's entry out of the map as it stands (no read-back) and
// leaves the slot empty; an InMemory handle becomes the caller's.
TransactionSlot TransactionRecordMapTake(int32_t record, int16_t table);

// Makes the running process's transaction file the open one before a version
// is read back from it (the transaction layer installs it: one transaction
// file is open at a time, and it may be another process's).  0 or the code.
using TransactionFileOpenProc = int16_t (*)();
void SetTransactionFileOpenProc(TransactionFileOpenProc proc);
