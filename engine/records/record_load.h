// The current record of a table in the running process: going to a record
// (loading it, or making a new empty one) and releasing it.
//
// A table's current record goes: none (-1) -> loaded (number >= 0, or -3 new)
// -> changed -> saved (number >= 0, changed flag clear) or released (-1).
// The TableState (engine_process.h) holds the number, the flags, the buffer
// and the stored packed size and address.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

struct TableState;

// The process's 32-byte record-load context: where and how a load puts the
// record.  Copied into EngineProcessState::recordLoadContext by each load and
// restored by a delete that loaded a record on its way.
struct RecordLoadContext {
  TbxHandle buffer;     // the caller's buffer, null for none
  TbxHandle fieldList;  // the caller's field list, null for every field
  int16_t flag = 0;     // the caller's flag
  uint8_t reserved[22] = {};
};
static_assert(sizeof(RecordLoadContext) == 32);

constexpr int32_t kKeepCurrentRecord = -2;

// Goes to record number of the table: releases the current record (unless
// number is -2), then loads number (0 or more) as the current record, or for a
// number below -2 makes a new empty record (number -3, changed flag set).
// Loading needs the table's read access: refused, nothing is loaded and, with
// report, error 55545 is set.  A failed load leaves no current record.
// context (or null) is copied into the process's record-load context first.
// Returns the table's changed flag afterwards.  May yield.
bool GotoRecord(int16_t table, int32_t number, bool report, const RecordLoadContext* context);

// GotoRecord with a context made of the caller's buffer, field list and flag
// over the process's current one.
bool RecordLoadWithContext(int32_t number, int16_t table, TbxHandle buffer, TbxHandle fieldList,
                           int16_t flag);

// Loads record number into *out (a new RecordBuffer the caller owns; null on
// failure): inside a transaction the process's own version first (a record
// created or deleted there with no version loads as deleted), then the
// table's record cache, else the record's block.  A deleted record gives an empty buffer with the
// state's deleted (and, for an entry read as deleted, in-use) flag set.  A block that fails to load
// is retried once after a 10-tick wait.  Sets the state's in-use-elsewhere
// flag when another process holds the record or the table is read-only for
// the process (its state's read-only mode, or no modify access), and its
// packed size.  Returns 0
// or the last block error (-10503 beyond the record count, -39 when the
// address entry cannot be read).  May yield.
int16_t LoadRecord(TbxHandle tableDescriptor, TbxHandle* out, int32_t number, int16_t table);

// Makes record (a fresh buffer, the state's from then on) the table's
// current record as a new one, changed and not yet saved: number
// kNewRecord, loaded, neither deleted nor in use elsewhere, with no stored
// size, address or sequence number.  The change count is the caller's.
void TableStateTakeNewRecord(TableState* s, TbxHandle record);

// Frees the table's current buffer, clears its number (-1), loaded and in-use
// flags, counts the change and resets the table's relation counters.  A
// negative table number (-table) does the same without the release notice.
void TableReleaseCurrent(int16_t table);

// Makes the table's current selection the single record (through the
// selection layer's hook; without one, nothing).
void SelectOneRecord(int16_t table, int32_t record);
// Drops the record from the table's current selection (the selection layer's
// hook; without one, nothing).
void DeselectRecord(int16_t table, int32_t record);

// The selection layer installs these; null members do nothing.
struct RecordSelectionHooks {
  void (*select_one)(int16_t table, int32_t record) = nullptr;
  void (*deselect)(int16_t table, int32_t record) = nullptr;
  // The release notice of TableReleaseCurrent (views follow the record).
  void (*release_notice)(int16_t table) = nullptr;
};
void SetRecordSelectionHooks(const RecordSelectionHooks& hooks);
