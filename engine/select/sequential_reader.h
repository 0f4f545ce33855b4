// Reading many records of one table without loading record buffers: a cursor
// over a bitmap of record numbers that hands out cached records first, a
// reader that reads the records' blocks in data-file order (many contiguous
// records in one read) and hands out their packed images, the ordering of an
// array of record numbers by data address, and one field of a packed image.
//
// An image, as handed out here and read by ImageGetFieldValue, is a handle of
// a 6-byte prefix and the packed record (record_pack.h):
//   0  1  flags (0 in a reader's own copy; the record cache's flags otherwise)
//   1  1  use count (0 in a copy)
//   2  4  DataAddress (0 in a copy)
//   6  -  the PackedRecord in host order
//
// Bitmaps use bit n & 7 of byte n >> 3 for record n.  A bitmap's or array's
// handle may be a cache handle or a platform handle; it stays the caller's.
//
// Nothing here yields except where the record cache's put may (ReaderNext).
#pragma once

#include <cstdint>

#include "engine/datafile/data_file.h"
#include "engine/records/record_buffer.h"
#include "platform/tbx_types.h"

// Purpose tag of the reader's own cache handles (block arrays, run list).
constexpr int16_t kCacheTagSequentialReader = 20;
// Records of one planned block at most, and the sizes tried for the read
// buffer, largest first.
constexpr int32_t kReaderBlockRecords = 1024;
constexpr int32_t kReaderBufferSizes[] = {128 * 1024, 64 * 1024, 32 * 1024};
// Run list entries: a run holds at most 0x7fff records, a skip at most 32767.
constexpr int16_t kRunMax = 0x7fff;
constexpr int32_t kSkipMax = 32767;
// Entries added to the run list when it is full, at least.
constexpr int32_t kRunListGrowth = 100;
// Free bytes of the cache zone above which every image a reader reads may go
// into the record cache (below, one fifth of the candidates).
constexpr int32_t kDefaultReaderCacheThreshold = 8 * 1024 * 1024;

// ---- ordering by address ----

// Sorts records[first..last], keys[first..last] and, when not null,
// companion[first..last] together by ascending key (a quicksort around the
// middle key).  Nothing for last <= first.
void SortByKeys(int32_t* records, int32_t* keys, int32_t* companion, int32_t first, int32_t last);

// Reorders the count record numbers of the table held in array: those in the
// table's record cache first, then the others by ascending DataAddress.  With
// order not null, *order receives a new platform handle of count int32
// values (the caller's): entry i is the position entry i had before.  Does
// nothing inside a transaction (*order null, 0).  0, or -108 when a buffer
// could not be had (the array is then as it was and *order null).
int16_t OrderSelectionByAddress(int16_t table, TbxHandle array, int32_t count, TbxHandle* order);

// ---- bitmap cursor ----

// Scans the bitmap once: cached records come out at once, the others are
// noted in a run list and handed out after the scan, in record order.
struct BitmapCursor {
  TbxHandle bitmap;               // the caller's
  int32_t bitLimit = 0;           // min(record count, 8 x bitmap bytes)
  int32_t current = -1;           // last record scanned or replayed
  int32_t previousUncached = -1;  // last record put in the run list
  int32_t replayPosition = 0;     // run entries consumed
  uint8_t scanning = 1;
  int16_t table = 0;
  TbxHandle runs;  // int16 entries: n > 0 a run, -k a skip
  int32_t runCount = 0;
  int32_t handedOut = 0;
  // When the run list could not grow: the record the scan goes on from after
  // the replay (-1 none), and the record before the list's first entry.
  int32_t resumeAt = -1;
  int32_t listBase = -1;
};

void BitmapCursorInit(BitmapCursor* cursor, int16_t table, TbxHandle bitmap);
// The next record number, -1 at the end.  *cached receives the record
// cache's handle (still the cache's) for a record handed out because it was
// cached, else null.
int32_t BitmapCursorNext(BitmapCursor* cursor, TbxHandle* cached);
// Frees the run list (the bitmap stays the caller's).
void BitmapCursorEnd(BitmapCursor* cursor);
// Set bits below the cursor's bit limit.
int32_t BitmapCursorCandidates(const BitmapCursor& cursor);

// ---- the record reader ----

struct RecordReader {
  int16_t table = 0;
  TbxHandle buffer;           // platform handle, locked while the reader lives
  int32_t bufferSize = 0;     // 0: no buffer; every record goes without an image
  TbxHandle blockRecords;     // kReaderBlockRecords int32 record numbers
  TbxHandle blockOffsets;     // their byte offsets in the buffer
  int32_t plannedLength = 0;  // bytes of the block (whole allocation blocks)
  int32_t blockCount = 0;
  int32_t blockNext = 0;
  uint8_t blockUnread = 0;  // the block's read failed: its records go without images
  DataAddress blockAddress = 0;
  int32_t saved = -1;  // candidate kept from the last planning
  DataAddress savedAddress = 0;
  int32_t savedLength = 0;
  uint8_t savedKnown = 0;        // savedAddress/savedLength were read
  uint32_t cacheGeneration = 0;  // gRecordCacheGeneration at planning
  int32_t cacheBudget = 0;       // images that may still go into the record cache
  uint8_t fromBitmap = 0;
  BitmapCursor cursor;
  TbxHandle array;  // the caller's record numbers
  int32_t arrayCount = 0;
  int32_t arrayNext = 0;
  // The record cache's handle handed out and not yet given back (others go as
  // copies meanwhile), and the entry-in-use mark it displaced.
  TbxHandle cachedOut;
  TbxHandle entryInUseBefore;
};

// A reader over the set bits of bitmap / over count numbers of array (best
// ordered with OrderSelectionByAddress).  A reader whose buffers cannot be had
// still works: it hands out cached images and, for the rest, no image.
void ReaderInitFromBitmap(RecordReader* reader, int16_t table, TbxHandle bitmap);
void ReaderInitFromArray(RecordReader* reader, int16_t table, TbxHandle array, int32_t count);
// The next record number, -1 at the end.  *image receives its image (give it
// back with ReaderReleaseImage), or null when the caller must load the record
// itself: a deleted or never stored record, one too big for the buffer, one
// the process has a transaction version of, one whose block could not be
// read, one whose stored length is too short for its header, or a damaged one
// (LastOSError 55034, entered in the damage register).  May yield.
int32_t ReaderNext(RecordReader* reader, TbxHandle* image);
// Gives an image back: the record cache's handle is only unmarked, a copy is
// freed.  Nothing for null.
void ReaderReleaseImage(RecordReader* reader, TbxHandle image);
// Frees what the reader owns (not the caller's bitmap or array).
void ReaderEnd(RecordReader* reader);

// Sets the cache-zone free space above which every image read is cached.
void SetReaderCacheThreshold(int32_t bytes);
int32_t ReaderCacheThreshold();

// ---- one field of an image ----

// The value of field (1-based) of the image as wantedType (a FieldTypeCode)
// in *out: alpha in `alpha` (at most 80 characters), real in `real`, date in
// `date`, boolean and integer in `word`, long integer and time in
// `longValue`.  A field beyond the image's fields reads as zero for alpha
// (empty), boolean, integer, real, date, long integer and time.  False when
// no value can be produced: image shorter than 15 bytes or damaged, field
// below 1, a type without a conversion (text, picture, BLOB, subtable).
bool ImageGetFieldValue(TbxHandle image, int16_t field, uint8_t wantedType, FieldValueCell* out);
