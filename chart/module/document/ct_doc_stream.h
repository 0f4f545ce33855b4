// The byte stream the chart document reader and writer run on: a file (at
// its mark) or a memory block (from an offset), the first error, and the
// byte order of what is read.
//
// The writer writes every integer in this system's order (little-endian);
// a reader that found the magic byte-reversed sets `foreign`, and then every
// 16-bit and 32-bit integer read through Read16/Read32 or named in a
// CtSwapField table is reversed, each by its own width.  Extended reals are
// big-endian in both orders.
//
// Primitive items:
//   long block   32-bit count n, then n bytes; a negative count (-1) is no
//                block, 0 an empty one
//   short block  16-bit count n, then n bytes
//   real         10 bytes, a big-endian 80-bit extended real
//
// Errors (the first one stops every later read and write):
//   1000 a read of 0 or fewer bytes, 1001 a read past the end of a memory
//   block, 1002 a write of 0 or fewer bytes, the platform's file and memory
//   codes, and kCtErrBadDocument for stored values that do not fit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "chart/module/routines/ct_errors.h"
#include "platform/tbx_types.h"

// A stored value that does not fit (also a bad magic).
constexpr int16_t kCtErrBadDocument = kCtErrShortDocument;
constexpr int16_t kCtErrReadEmpty = 1000;
constexpr int16_t kCtErrReadPastEnd = 1001;
constexpr int16_t kCtErrWriteEmpty = 1002;

// The longest text of a text object or an attachment.
constexpr int32_t kCtMaxText = 32760;

// One integer field of a stored record: its offset and width (2 or 4).
struct CtSwapField {
  int32_t offset;
  int8_t width;
};

// Reverses the named fields of a record in place (those lying inside size).
void CtSwapFields(void* record, int32_t size, const CtSwapField* fields, int32_t count);
// The integers of a fill style (colour, intensity for kind 1) and of a line
// style (the same and its width) at offset of a record, reversed.
void CtSwapFillStyleAt(uint8_t* record, int32_t offset);
void CtSwapLineStyleAt(uint8_t* record, int32_t offset);
// A text style: font, size, colour.
void CtSwapTextStyleAt(uint8_t* record, int32_t offset);
void CtSwapRectAt(uint8_t* record, int32_t offset);

class CtDocStream {
 public:
  // Reads or writes a memory block from offset; reads end at its size.
  static CtDocStream ForBlock(TbxHandle block, int32_t offset);
  // Reads or writes the open file at its mark (Flush after writing).
  static CtDocStream ForFile(int16_t ref);

  int16_t error() const { return error_; }
  void Fail(int16_t code) {
    if (error_ == 0) error_ = code;
  }
  bool foreign() const { return foreign_; }
  void SetForeign(bool on) { foreign_ = on; }
  int32_t position() const { return position_; }
  // Bytes left to read in a memory block; a large number for a file.
  int32_t Remaining() const;

  void Read(void* out, int32_t n);
  void Write(const void* bytes, int32_t n);
  // Reads n bytes and throws them away (in pieces, never all at once).
  void Skip(int32_t n);

  uint8_t Read8();
  int16_t Read16();
  int32_t Read32();
  double ReadReal();
  void Write8(uint8_t v) { Write(&v, 1); }
  void Write16(int16_t v) { Write(&v, 2); }
  void Write32(int32_t v) { Write(&v, 4); }
  void WriteReal(double v);

  // A long block into a new handle (*out none for a negative count); the
  // count must not pass limit (else kCtErrBadDocument).  On an error *out
  // is none.
  void ReadLongBlock(TbxHandle* out, int32_t limit);
  // The handle's bytes as a long block; none is written as -1.
  void WriteLongBlock(TbxHandle block);
  // A memory block that was written: cut to the written end.
  void TrimBlock();
  // A file that was written: the bytes still held go to the file.
  void Flush();

 private:
  void FillBuffer();

  TbxHandle block_{};
  int16_t file_ = 0;
  int32_t position_ = 0;
  int16_t error_ = 0;
  bool foreign_ = false;
  // A file is read and written through a buffer, so that the many small
  // items of a document cost one file call per buffer.  end_ is the file's
  // length from the mark where reading started.
  int64_t end_ = 0;
  std::vector<uint8_t> buffer_;
  size_t bufferAt_ = 0;
};
