// The current selection of every table in every process: the ordered record
// numbers the process works on, with a current position.
//
// Three forms, kept in the table's TableState (engine_process.h):
//   array   `selection` is a cache handle (purpose tag 3) of 32-bit record
//           numbers, entry p at byte 4p; after growth its size is the
//           smallest multiple of 512 strictly above 4 x count.
//   paged   the array lives in the table's selection file (below) and
//           `selection` is a page directory, one 32-bit page handle id per
//           page (0 while the page is not in memory).  A page is a cache
//           handle of 4100 bytes: 1024 numbers, then a dirty word (1 after a
//           store, 0 after a load).  Page k covers positions 1024k ..
//           1024k + 1023 and lies in the file at 4096k.
//   bitmap  `selection` is a bitmap: record r is selected when bit r & 7 of
//           byte r >> 3 is set; the order is record-number order and the
//           position of a record is the number of set bits before it.
//           `bitmapDensePrefix` leading records (a multiple of 32) are known
//           all selected, so positions below it equal their record number.
//
// The selection file of a table and process is "<table>$<process>.sel"
// (type 'QzXX') in the engine's private temporary folder
// (selection_temp_folder.h): native-order 32-bit numbers, position p at 4p,
// then zeros.  One selection file is open at a time in the whole program.
//
// The bit extent of a table number t: for t > 0 the table's record count; for
// t <= 0 the number of records table -t created in the running transaction
// (bit n is record 18000000 + n).  Bitmap operations taking a table stop
// there.
//
// Errors: memory and file failures leave the platform code in LastOSError
// (callers test it after each call).  Nothing here yields unless said.
#pragma once

#include <cstdint>

#include "engine/context/engine_process.h"
#include "platform/tbx_types.h"

constexpr int32_t kSelectionPageEntries = 1024;
constexpr int32_t kSelectionPageBytes = 4100;  // 1024 numbers + the dirty word
constexpr int32_t kSelectionFilePageBytes = 4096;
// The event code of the warning logged when a selection is spilled.
constexpr uint32_t kSelectionSpillEvent = 0x80000001;
constexpr uint32_t kSelectionFileType = 0x517A5858;  // 'QzXX'

// ---- storage ----

// The record number at position (0-based) of the table's selection; -1 for a
// negative position or one not below the count.  A paged selection loads the
// page from the selection file when it is not in memory.
int32_t SelectionGetAt(int32_t position, int16_t table);
// Stores the number at position (bitmap form: sets the record's bit and
// ignores the position).  No bounds check: size the selection first.
void SelectionSetAt(int32_t position, int16_t table, int32_t record);
// Resizes the table's selection to count entries (table 0: every table to 0).
// A bitmap stays a bitmap for count > 0 (sized to the table's extent) and
// becomes an empty array at 0; a paged selection resized to 0 deletes its
// file; an array that cannot grow for memory is spilled to its file.
void SetSelectionSize(int16_t table, int32_t count);
// Moves an array selection into the table's selection file (count -1: keep
// the count).  0 or the platform error (also in LastOSError); on failure the
// selection stays the array it was.
int16_t SpillSelection(int16_t table, int32_t count);
// Makes the table's selection file of the running process the open one.  The
// platform result (also in LastOSError).
int16_t OpenSelectionFile(int16_t table);
// Writes the loaded pages whose dirty word is set (4096 bytes each at their
// place); with drop, disposes every page (the directory keeps null slots).
// 0 or the first write error.
int16_t SelectionWritePages(int16_t table, bool drop);
// Closes the open selection file when it is this table's of the running
// process (or, table 0, whatever it is).
void CloseSelectionFileOf(int16_t table);
// Replaces the selection by the records whose bits are set (in increasing
// order), as an array, or paged when the array cannot be had.  May yield.
void SelectionFromBitmap(TbxHandle bitmap, int16_t table);
// Installs bitmap (taken over) as the table's selection: count = set bits,
// dense prefix recomputed.  The old selection must already be disposed.
void InstallBitmapSelection(int16_t table, TbxHandle bitmap);
// 32 x the index of the bitmap's first 32-bit word that is not all ones,
// within the table's extent.
int32_t BitmapDensePrefix(TbxHandle bitmap, int16_t table);
// Makes every live record of the table the selection and loads the first.
// May yield.
void SelectAllRecords(int16_t table);

// The table's selection count and position (0 for a table outside the list).
int32_t SelectionCount(int16_t table);
int32_t SelectionPosition(int16_t table);
// True when the form is paged / bitmap.
bool SelectionIsPaged(int16_t table);
bool SelectionIsBitmap(int16_t table);

// ---- records ----

// Releases the current record and loads record (-1: none); with select the
// position becomes 0 and the selection that single record (empty for -1 or
// when nothing got loaded).  May yield.
void TableGotoRecord(int32_t record, int16_t table, bool select);
// Nothing without a loaded record; a new record is saved and becomes the
// only record of the selection (empty when still new after the save); an
// existing one goes through the saving of the current record.  May yield.
void SaveOrReleaseCurrentRecord(int16_t table);
// The first record whose key in the field's index equals the value (value:
// a type byte then the key bytes, IndexKeyValue layout); -1 when the type
// differs from the field's, the field is not indexed or its index cannot be
// opened.
int32_t FindRecordByIndexedValue(const void* value, int16_t field, int16_t table);

// The first position holding record, -1 when absent (a bitmap selection
// never holds a number from 18000000).
int32_t SelectionFind(int16_t table, int32_t record);
// Removes the entry at position: a bitmap clears the record's bit and counts
// one less; an array or paged selection moves the later entries down one and
// shrinks by one.
void SelectionRemoveAt(int16_t table, int32_t position);

// ---- bit operations (bit i is bit i & 7 of byte i >> 3) ----

void BitArraySet(uint8_t* bits, int32_t index);
void BitArrayClear(uint8_t* bits, int32_t index);
bool BitArrayTest(const uint8_t* bits, int32_t index);
// The bit extent of a table number (above).
int32_t TableBitExtent(int16_t table);
// First set bit at or after start within the extent; -1 when none.
int32_t BitSetNextSet(TbxHandle bitmap, int32_t start, int16_t table);
// Set bits among the first min(extent, 8 x size) bits; 0 for no handle.
int32_t BitSetCount(TbxHandle bitmap, int16_t table);
// target &= ~source, &= source, |= source over the common words.
void BitmapDifference(TbxHandle target, TbxHandle source, int16_t table);
void BitmapIntersection(TbxHandle target, TbxHandle source, int16_t table);
void BitmapUnion(TbxHandle target, TbxHandle source, int16_t table);
void BitmapClearBits(TbxHandle bitmap, int16_t table);
// Sets (inverts) (min(extent, 8 x size) + 15) / 16 words.
void BitmapFillForTable(TbxHandle bitmap, int16_t table);
void BitmapInvertForTable(TbxHandle bitmap, int16_t table);
// Clears a named set's bits after its 96-byte header.
void SetBitmapClear(TbxHandle namedSet, int16_t table);
// New size ((ceil(bits / 8) + 3) / 2) x 2 bytes, added bytes cleared.  0 or
// the memory error.
int16_t BitmapResize(TbxHandle bitmap, int32_t bits);
int16_t BitmapResizeToTable(TbxHandle bitmap, int16_t table);
// The record at position of a bitmap selection of the table (uses the
// table's dense prefix); -1 when there is none.
int32_t BitmapRecordAt(TbxHandle bitmap, int32_t position, int16_t table);

// ---- installation ----

// Installs the selection layer's routines: the record layer's selection hooks,
// the cache flush's spill step and the process release (pages, files, named
// sets and selections).  Idempotent.
void InstallSelectionLayer();
// Frees every selection-layer resource of a process state: pages, spill
// files, named sets and named selections of the process.
void SelectionReleaseProcess(EngineProcessState* state);
// The cache flush's spill step, for every process in turn: writes and drops
// changed pages, then spills large arrays (more than 1024 entries).  Bytes
// released so far in, bytes released out.
int32_t SpillProcessSelections(int32_t wanted, int32_t released);
// At the database's close or the quit, after every process state was
// released: closes the open selection file, frees the interprocess named sets
// and selections (and their files) and removes the private temporary folder.
void SelectionLayerRelease();
// Resets the layer's globals (open selection file, interprocess lists) for
// tests; the private folder stays.
void ResetSelectionLayerForTests();
