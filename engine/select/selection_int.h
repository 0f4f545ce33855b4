// Internals shared by the selection layer's files (engine/select only).
#pragma once

#include <cstdint>

#include "engine/records/table_states.h"
#include "platform/tbx_types.h"

// The one selection file open in the whole program: its reference (0 none),
// table and the process that opened it.
struct OpenSelectionFileState {
  int16_t ref = 0;
  int16_t table = 0;
  int16_t process = 0;
};
extern OpenSelectionFileState gOpenSelectionFile;

// The running process's state of a table, null outside the table list.
inline TableState* SelState(int16_t table) { return CurrentTableState(table); }

// The table's record count from the table header block (0 when unknown).
int32_t TableRecordCount(int16_t table);
// True inside a transaction of the running process.
bool SelectionInTransaction();

// A new cache handle (purpose tag 3) holding a copy of h's bytes; null with
// LastOSError -108 when there is no room.
TbxHandle DuplicateSelectionHandle(TbxHandle h);
// Disposes a paged selection's pages and directory (not its file).
void DisposeSelectionPages(TableState* state);
// Disposes the table's selection storage in any form (pages, bitmap or
// array) and deletes its file when paged; leaves the state an empty array
// with no handle.
void DisposeSelectionStorage(int16_t table);
// The table's selection file of the given process: its file specification
// in the spill folder of the state.  0 or the platform error.
int16_t SelectionFileSpec(const TableState* state, int16_t table, int16_t process,
                          struct TbxFileSpec* out);
// Records a platform result in LastOSError and answers it.
int16_t NoteOSError(int16_t code);
// Sets a bitmap selection's count and dense prefix from its bits.
void RecountBitmapSelection(int16_t table);
// Clears the bits of the table's deleted records (its deleted-record chain).
void ClearDeletedRecordBits(TbxHandle bitmap, int16_t table);
// Stores bits bits of bitmap into the named set (found or created; in the
// companion list when companion is set) with its table.  0 or the error.
int16_t StoreBitmapInSet(TbxConstPString name, bool companion, int16_t table, TbxHandle bitmap,
                         int32_t bits);
