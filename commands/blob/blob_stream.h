// The BLOB value stream: BlobWriter, a growable output buffer over a handle,
// and BlobReader, a bounded input cursor over one.  16- and 32-bit values are
// byte-swapped when the stream's swap flag is set; language values are
// written and read in one flat encoding (blob_value.cc):
//
//   type byte, then by type:
//   1 real                 10-byte extended real, big-endian always
//   2 text                 16-bit length, the characters
//   4 date                 day, month, year as 16-bit values
//   6 boolean              1 byte
//   9 longint, 11 time     32-bit
//   10 picture, 30 BLOB    32-bit length, the bytes (a picture's first 10
//                          bytes, size and frame, swapped as 16-bit values)
//   24 fixed string        16-bit capacity, length byte and characters
//   14-19, 21, 22 arrays   32-bit last element N, 32-bit current element,
//                          then elements 0..N: reals 10 bytes, integers 16
//                          bits, longints 32 bits, dates 3 x 16 bits, texts
//                          16-bit length and characters, pictures 32-bit
//                          length and bytes; fixed strings a 16-bit width W
//                          and W x (N + 1) bytes; booleans (N + 8) / 8 bytes
//   13                     not storable: the type byte, then error -108
//   any other type         nothing more
#pragma once

#include <cstdint>

#include "language/values/value_cell.h"
#include "platform/tbx_types.h"

// One record serves both directions.
struct BlobStream {
  TbxHandle handle{};      // null when the writer's allocation failed
  int32_t capacity = 0;    // the handle's size
  int32_t length = 0;      // writer: bytes written; reader: end limit
  int32_t position = 0;    // reader: read position
  uint8_t swap = 0;        // 1: 16/32-bit values swapped
  uint8_t allocation = 1;  // writer: 1 may purge the engine's cache, 0 never
  int16_t error = 0;       // the first error; later operations do nothing
};
using BlobWriter = BlobStream;
using BlobReader = BlobStream;

constexpr int16_t kBlobReadPastEnd = -1;

// ---- writer: every append returns the kept error, or 0 ----

// A new 4096-byte handle; error = the allocation's memory error.
void BlobWriterOpen(BlobWriter* w, uint8_t swap, uint8_t allocation);
// A writer over an existing handle, which it owns from now on, writing from
// length (the handle grows, zero-filled, when shorter).
void BlobWriterOpenOn(BlobWriter* w, uint8_t swap, TbxHandle handle, int32_t length);
int16_t BlobWriterAppend(BlobWriter* w, const void* bytes, int32_t count);
int16_t BlobWriterAppendByte(BlobWriter* w, uint8_t value);
int16_t BlobWriterAppendShort(BlobWriter* w, int16_t value);
int16_t BlobWriterAppendLong(BlobWriter* w, int32_t value);
int16_t BlobWriterAppendPString(BlobWriter* w, TbxConstPString s);
int16_t BlobWriterAppendCString(BlobWriter* w, const char* s);
// Appends, then (swap flag set, no error) converts the appended bytes to the
// other byte order with swap template number.
int16_t BlobWriterAppendSwapped(BlobWriter* w, const void* bytes, int32_t count, int32_t number);
// The value encoding above; the value is unchanged afterwards.
int16_t BlobWriterAppendValue(BlobWriter* w, const ValueCell* value);
int32_t BlobWriterGetLength(const BlobWriter* w);
// Locks the handle; its data, null without a handle.
void* BlobWriterLock(BlobWriter* w);
// Cuts the handle to the written length and hands it to the caller (null
// when there is none); the writer no longer owns it.
TbxHandle BlobWriterDetach(BlobWriter* w);
// Frees the handle when there is one.
void BlobWriterDispose(BlobWriter* w);

// ---- reader: never owns its handle ----

void BlobReaderOpen(BlobReader* r, uint8_t swap, TbxHandle handle);
// Readable bytes cut to length (never past the handle).
void BlobReaderOpenLimited(BlobReader* r, uint8_t swap, TbxHandle handle, int32_t length);
void BlobReaderOpenAt(BlobReader* r, uint8_t swap, TbxHandle handle, int32_t position);
void BlobStreamSetSwap(BlobStream* s, uint8_t swap);
int32_t BlobReaderGetPosition(const BlobReader* r);
// Copies count bytes and advances; kBlobReadPastEnd (kept) with nothing
// copied when fewer are left; nothing for count <= 0.
int16_t BlobReaderRead(BlobReader* r, void* destination, int32_t count);
// 0 past the end, with *error (may be null) the kept error.
int16_t BlobReaderReadShort(BlobReader* r, int16_t* error);
int32_t BlobReaderReadLong(BlobReader* r, int16_t* error);
// A length byte and that many characters into a 256-byte destination.
int16_t BlobReaderReadPString(BlobReader* r, TbxPString destination);
int16_t BlobReaderReadSwapped(BlobReader* r, void* destination, int32_t count, int32_t number);
// Reads one value into *value (which owns nothing on entry).  Every length,
// count and width is checked against the bytes left before anything is
// allocated; on any failure the cell is undefined (5), owns nothing, and the
// error (kBlobReadPastEnd, or -108) is returned.
int16_t BlobReaderReadValue(BlobReader* r, ValueCell* value);

// Two upper-case hexadecimal digits (the kernel's, kernel/system/win32_utils_shell.h).
void ByteToHexPString(uint8_t byte, TbxPString out);
void ValueClearForward(ValueCell* value);
