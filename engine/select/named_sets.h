// Named sets: bitmaps of records kept by name, per process or shared by all
// processes (names beginning with the interprocess prefix), with a companion
// set per name for the records created in the running transaction.
//
// A set is one cache handle:
//   0   4   next set of the same list (handle id, 0 at the end)
//   4   4   saved record: current when the set was made, -1 none
//   8   2   table number
//   10  4   bit count: records covered
//   14  81  name, length-prefixed, at most 80 characters
//   96  ..  the bitmap (bit r for record r; in a companion, record 18000000 + r)
// A new set is 98 bytes (bit count 0, table 0, saved record -1).  Names are
// compared as language variable names (without regard to case); a first
// character 0xD7 stands for the interprocess prefix.  Lists are walked and
// changed without yielding.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

constexpr int32_t kNamedSetHeaderBytes = 96;
constexpr int32_t kNamedSetNewBytes = 98;
constexpr int32_t kNamedNameMax = 80;
// A set that does not exist.
constexpr int16_t kNamedSetMissing = 39;
// SignalError message of set memory errors.
constexpr int16_t kSetMemoryMessage = 55;

// The header fields of a set handle (native order).
struct NamedSetHeader {
  int32_t savedRecord = -1;
  int16_t table = 0;
  int32_t bitCount = 0;
};
bool NamedSetGetHeader(TbxHandle set, NamedSetHeader* out);
void NamedSetPutHeader(TbxHandle set, const NamedSetHeader& header);

// The set of that name in its list (the companion list while the companion
// switch is on), or null.
TbxHandle FindSet(TbxConstPString name);
// A new 98-byte set named name, not linked; null with LastOSError on failure.
TbxHandle NewSet(TbxConstPString name);
// Puts the set at the head of its list (by the set's own name).
void LinkSet(TbxHandle set);
// Found or new linked set; on failure SignalError(55, error) and null.
TbxHandle FindOrCreateSet(TbxConstPString name);
// Unlinks and disposes the set; nothing when it does not exist.
void DeleteSet(TbxConstPString name);
// DeleteSet, and inside a transaction also the companion.
void DeleteSetAndNewRecords(TbxConstPString name);
// Whether the record's bit is set (a record from 18000000 in the companion);
// record -1: the record at the table's current position.  LastOSError = 39
// when the set does not exist; false past the selection.
bool RecordInSet(TbxConstPString name, int32_t record);
// Adds (add set) or removes the table's current record, or the record at the
// current position when none is loaded.  39 when the set does not exist; 0
// (nothing done) for another table's set or a position past the selection.
int16_t AddCurrentRecordToSet(TbxConstPString name, int16_t table, bool add);
// Adds one record of the set's table (-1: that table's current record),
// growing the set as AddCurrentRecordToSet does.  False with the engine's
// last error set (39 when the set does not exist).
bool AddRecordToSet(TbxConstPString name, int32_t record);
// Makes the set its table's selection; *table and *position get the table
// and the position of the saved record.  39 (and *table 0) when the set does
// not exist, else 0.  May yield.
int16_t UseSet(TbxConstPString name, int16_t* table, int32_t* position);
// Fills the set (found or created) from the table's selection; the saved
// record is the one at position (-1 past the end).  0 or the error (a failed
// resize deletes the set).
int16_t CopySelectionToSet(TbxConstPString name, int16_t table, int32_t position);
// Found or created set, emptied and sized to the table's record count; the
// companion likewise inside a transaction.  0 or the error.
int16_t CreateEmptySet(TbxConstPString name, int16_t table);

// Frees a list of sets starting at *head and clears it.
void DisposeSetList(TbxHandle* head);
// The name with the 0xD7 marker expanded and cut to 80 characters (out holds
// 256 bytes); true when it is an interprocess name.
bool NormaliseSetName(TbxConstPString name, unsigned char* out);
// Compares two names as language variable names: true when equal.
bool SetNamesEqual(TbxConstPString a, TbxConstPString b);
// Frees the interprocess list (tests, quit).
void ResetNamedSetsForTests();
