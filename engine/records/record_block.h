// Record blocks: a stored record in the data file, read with its checks into
// a packed record in a cache handle, and loaded into a RecordBuffer.
//
// The RecordBlock's layout and header decoder are in data_format.h (the
// address table stores its length, 14 + packed length; the block fills whole
// allocation blocks; the PackedRecord is drawn in record_pack.h).  A
// big-endian packed record is swapped with RecordSwapImage.
#pragma once

#include <cstdint>

#include "engine/datafile/data_file.h"
#include "platform/tbx_types.h"

constexpr int32_t kEstimatedReadMax = 512;
constexpr int16_t kBlockTooShort = -1;  // block-error code of a short stored length

// Bytes a record of the table is expected to pack into: 8 + 4 per field +
// the fixed sizes (alpha, boolean, integer 2; real, type 25 10; date 6; long
// integer, time 4; subtable 8) + 4 per text field + 2 per subtable field.
int32_t EstimateRecordDataBytes(TbxHandle descriptor);

// Reads the block of stored length at address into a new cache handle (tag
// 2): a 6-byte prefix (0, 0, address) and the packed record in host order.
// The handle is offered to the table's record cache; *notCached is set when
// the cache did not keep it (the caller then frees it after use).  Null on
// failure with *blockError: -1 when the stored length does not cover the
// record, else 55034 (bad tag, checksum or image, read error, data past the
// segment) or 55033 (no such segment).
TbxHandle ReadRecordBlockExact(TbxHandle descriptor, int16_t table, int32_t record,
                               DataAddress address, int32_t storedLength, bool* notCached,
                               int16_t* blockError);
// The same when the stored length is not known: a first read of the estimated
// size (at most 512 bytes, at most what is left of the segment, at least 14),
// then the rest.  *storedLength receives 14 + the packed length.
TbxHandle ReadRecordBlockEstimated(TbxHandle descriptor, int16_t table, int32_t record,
                                   DataAddress address, int32_t* storedLength, bool* notCached,
                                   int16_t* blockError);
// ReadRecordBlockExact, falling back to the estimated read when the stored
// length is too short.  A damaged or unreadable block is entered once in the
// damage register; the result is null, with the engine's error and failed
// flag set.  May yield (the record cache).
TbxHandle ReadRecordBlock(TbxHandle descriptor, int16_t table, int32_t record, DataAddress address,
                          int32_t* storedLength, bool* notCached);

// The bytes of the data file the record's block really takes, for freeing
// it: the stored length, cut down to what the block itself holds (the cached
// image waiting to be written, else the header in the file when it names the
// record).  A stored length longer than the block by more than one allocation
// block is damage and is entered in the damage register; a header that cannot
// be read or names another record leaves the stored length as it is.  The
// engine's error is left as it was.
int32_t RecordBlockExtent(int16_t table, int32_t record, DataAddress address, int32_t storedLength);

struct RecordLoadRequest {
  TbxHandle descriptor;
  int32_t record = 0;
  int16_t table = 0;
  DataAddress address = 0;
  int32_t storedLength = 0;
  // Clear for a first attempt that will be retried: the damage register then
  // gets its one entry from the attempt that gives up.
  bool registerDamage = true;
};
// Reads the block, unpacks it into *out (the caller's), resets the table's
// relation counters and keeps the packed size in the table's process state.
// 0 or the error (*out null).  A damaged block or image (55034) and an
// unreadable block (55033) are entered once in the damage register (unless
// registerDamage is clear); an image that does not unpack is dropped from the
// record cache and reported (context 22) once the load buffer is restored,
// unless registerDamage is clear.  May yield.
int16_t LoadRecordFromBlock(const RecordLoadRequest& request, TbxHandle* out);
