// The byte-level work of the BLOB commands on a BLOB's handle: numbers and
// texts put and taken at an offset, bytes inserted, deleted and copied,
// whole values stored and restored, documents read into and written from a
// BLOB.  The commands (blob_commands.cc) read their parameters, call these and
// store the results.  Offsets and lengths are 32-bit; every offset + length
// is computed without overflow, and a sum past 2^31 - 1 is out of range.
//
// Stored layouts (persistent in the database's BLOB fields):
//   integer, longint  2 or 4 bytes, little-endian; big-endian with order 1
//   real              format 1: 10-byte big-endian extended; 2: 8-byte
//                     big-endian double; otherwise 8-byte little-endian
//   text              format 0: characters and a zero byte; 1: length byte
//                     (at most 255) and characters; 2: 16-bit big-endian
//                     length and characters; otherwise the characters only
//   variable          'BLVR' as a 32-bit value in the writing host's order,
//                     then the value stream's encoding in the same order
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "language/values/value_cell.h"
#include "platform/tbx_files.h"
#include "platform/tbx_types.h"

constexpr int16_t kBlobOutOfRange = -111;
constexpr uint32_t kBlobVariableTag = 0x424C5652u;  // 'BLVR'

// Where a put writes: over the whole BLOB, at its end, or at an offset.
enum class BlobPlace { kReplace, kAppend, kAtOffset };

using BlobBytes = std::vector<uint8_t>;

// The bytes of 548/550 (a 16- or 32-bit value), 552 and 554 by their option.
BlobBytes BlobEncodeInteger(int32_t value, int32_t width, int32_t byteOrder);
BlobBytes BlobEncodeReal(double value, int32_t format);
BlobBytes BlobEncodeText(const uint8_t* characters, int32_t length, int32_t format);
// 549, 551 and 553's conversions of the bytes taken (width 2, 4; 8 or 10).
int32_t BlobDecodeInteger(const uint8_t* bytes, int32_t width, int32_t byteOrder);
double BlobDecodeReal(const uint8_t* bytes, int32_t format);
// The bytes a real of that format takes.
inline int32_t BlobRealWidth(int32_t format) { return format == 1 ? 10 : 8; }

// The put rule: *blob (null: a new handle is made) receives bytes at the
// place; *offset is the offset for kAtOffset and becomes offset + count.
// Returns 0, kBlobOutOfRange (a negative or overflowing offset) or the memory
// error; a handle made here is freed again on failure (*blob stays null).
int16_t BlobPut(TbxHandle* blob, const BlobBytes& bytes, BlobPlace place, int32_t* offset);

// The take rule: count bytes at *offset into out; kBlobOutOfRange when the
// offset is negative or fewer bytes lie behind it, else *offset advances.
int16_t BlobTake(TbxHandle blob, int32_t count, int32_t* offset, uint8_t* out);

// 555: the text at *offset by format (length: format 3's count, -1 for the
// rest).  False (nothing taken, *offset kept) for a negative offset or one
// past the end; else *offset moves behind the text (and a terminator).
bool BlobTakeText(TbxHandle blob, int32_t format, int32_t length, int32_t* offset,
                  std::string* text);

// 606: resizes (or, for null, creates) to size without purging the cache;
// bytes from the old size get fill when fill >= 0.  0 or the memory error.
int16_t BlobResize(TbxHandle* blob, int32_t size, int32_t fill);
// 558: copies; false (nothing done) unless length > 0, both offsets >= 0 and
// the source holds them; *destination (null: made here) grows zero-filled.
bool BlobCopyBytes(TbxHandle source, TbxHandle* destination, int32_t sourceOffset,
                   int32_t destinationOffset, int32_t length);
// 559 and 560; false when nothing was done.
bool BlobInsertBytes(TbxHandle blob, int32_t offset, int32_t length, uint8_t fill);
bool BlobDeleteBytes(TbxHandle blob, int32_t offset, int32_t length);

// 532: 'BLVR' and the value at the place (kReplace: at 0, the BLOB ending with
// the value; kAppend: at the end; kAtOffset: at *offset, the bytes behind the
// value kept).  *offset becomes the end of what was written.  On failure an
// existing BLOB is cut back to the offset, a new one freed (*blob null).
int16_t BlobStoreValue(TbxHandle* blob, const ValueCell* value, BlobPlace place, int32_t* offset);
// 533: reads a value stored by BlobStoreValue at *offset (a tag written by a
// host of the other order switches swapping on).  1 for another tag (nothing
// read), a read error, or 0 with *value set (owned by the caller) and
// *offset behind it.
int16_t BlobRestoreValue(TbxHandle blob, int32_t* offset, ValueCell* value);

// 525: the whole data of the document into a new handle (*blob).  0 or the
// file or memory error.
int16_t BlobReadDocument(const TbxFileSpec& document, TbxHandle* blob);
// 526: the BLOB's bytes (none for null) become the document's data, written
// beside it and renamed into place; an existing document keeps its type,
// creator and permissions, a new one gets the program's creator and 'BLOB'.
// On failure the document is as it was.
int16_t BlobWriteDocument(const TbxFileSpec& document, TbxHandle blob);
