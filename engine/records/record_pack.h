// Packed record images: packing a RecordBuffer into the process's record
// load buffer, unpacking one back, and byte-swapping a big-endian image.
//
// PackedRecord (all values in the image's byte order):
//   offset     size       meaning
//   0          2          int16 1: a record follows (0 or less ends a list of
//                         subrecords)
//   2          2          int16 length of the data area in bytes
//   4          2          int16 field count, 0 to 511
//   6          1          has external values (text, picture or BLOB data follow)
//   7          1          has subrecords
//   8          4 x count  directory, per field: type (byte), flag (byte), int16
//                         offset of the value in the data area
//   8 + 4n     data len   the data area: alpha length byte + characters padded
//                         to even ((length + 2) & ~1); real 10 (big-endian
//                         extended, never swapped); date 6 (three int16);
//                         boolean, integer 2; long integer, time 4; subtable 8
//                         (zero); type 25 10; text, picture, BLOB none
//   then                  when has-subrecords: per subtable field in field
//                         order its subrecords (each a PackedRecord), then int16 0
//   then                  when has-external: per text, picture or BLOB field
//                         whose directory flag is set, in field order: int32
//                         length, the bytes (a picture starts with its 10-byte
//                         header, five int16)
// Worked example: one integer field of value 7 packs (little-endian) as
//   01 00 02 00 01 00 00 00  08 00 00 00  07 00
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// Bytes the record's PackedRecord takes (subrecords and external values
// included).  mode is the caller's and does not change the count.
int32_t RecordPackedSize(TbxHandle descriptor, TbxHandle record, int16_t table, int16_t mode);
// Appends the record's PackedRecord to the process's load buffer (see
// load_buffer.h), re-laying the buffer's data area out first when its repack
// flag is set, updating the indexes of the modified fields (record_index_hooks.h)
// and, for a record number other than -1, replacing the saved copy.  Subtable
// slots are first brought in line with the descriptor (none with a null or
// kSlotTypeDescriptor descriptor).  flag is passed on to subrecords.  0 or the
// first error, also in LastEngineError.
int16_t RecordPack(TbxHandle descriptor, TbxHandle record, int16_t table, int16_t flag,
                   int32_t recordNumber);
// Gives the record and each of its subrecords a saved copy of its values as
// they stand (as packing for a save does), so that the next pack removes the
// right old keys from the indexes.  0 or -108 (the copies made so far stay).
int16_t RecordKeepSavedCopies(TbxHandle descriptor, TbxHandle record, int depth = 0);
// Builds the record at the load buffer's read position into *out (the
// caller's) and advances the position past it; a stored record (number 0 or
// more) and its subrecords get their saved copies (RecordKeepSavedCopies).
// A top-level marker of 0 or less is 55034, a field count outside 0-511 or anything running past
// the used length -10502 (the same 16-bit value), memory -108; each is reported with context 22 and
// leaves *out null.  mode kUnpackUnreported leaves the report to the caller
// (a load that may still retry); any other mode is the caller's.
constexpr int16_t kUnpackUnreported = 1;
int16_t RecordUnpack(TbxHandle descriptor, TbxHandle* out, int32_t recordNumber, int16_t table,
                     int16_t mode);
// The same for a read position that may be odd (reads go byte by byte).
int16_t RecordUnpackBytewise(TbxHandle descriptor, TbxHandle* out, int32_t recordNumber,
                             int16_t table, int16_t mode);
// Reports error (context 22; memory shortage as -108) and frees the
// partially built record.
void AbortRecordUnpack(TbxHandle descriptor, TbxHandle record, int16_t error, int16_t table,
                       int32_t recordNumber);
// Byte-swaps a big-endian packed record of length bytes in place into host
// order; nothing when native is set.  Bytes left after the record, or -1 when
// the image is damaged (nothing outside the length is touched).
int32_t RecordSwapImage(void* image, int32_t length, bool native);
// Walks a chain of subrecords: removes the index keys of their indexed fields
// (nested subtables first), then frees each with its saved copy.
void DeleteSubrecordIndexEntries(TbxHandle subDescriptor, TbxHandle first, int16_t table,
                                 int32_t recordNumber);
