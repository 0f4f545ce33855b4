// A buffered stream over a VFile (vfile.h).
//
// The buffer is one fixed block of up to 64 KB from the memory manager, taken
// at the first open and kept across opens (capacity 65,536, cut to the file's
// size for reading, halved after each failed allocation).  It holds bytes of
// the file from the buffer start; while writing, its filled part waits to be
// written (Flush).  Requests larger than the buffer go to the file directly.
//
// Opening uses the file as it is when it is open already (status above 3 for
// reading; above 4 for writing); otherwise the stream opens it (access 1 for
// reading, 2 for writing) and closes it again when it closes.  A writing
// stream attaches itself to the file (VFile::SetWriterStream): a file has at
// most one, and readers of the file flush it before they read.
//
// Positions and sizes are 64-bit inside; GetSize and GetPos answer -1 for a
// value that does not fit a signed 32-bit one.
//
// Errors: the codes of vstream.h, and the file's own codes as they come from
// VFile.  A failed write of the file puts a copy of the file's newest error
// record on the stream's error stack.  Not thread-safe.
#pragma once

#include <cstdint>

#include "kernel/files/vstream.h"

class VFile;

class VFileStream : public VStream {
 public:
  // The file is not owned and must outlive the stream's use (null: every open
  // gives 208 for reading, 211 for writing).  shareMode is passed to
  // VFile::Open.
  VFileStream(VFile* file, int16_t shareMode);
  // Frees the buffer, detaches from the file and closes an opening the stream
  // made.  Bytes still buffered are not written: close the stream first.
  ~VFileStream() override;

  // 202 when open; 208 without a file; 211 when the file cannot be opened;
  // 100 when a non-empty file gets no buffer.  Position 0.
  int16_t OpenReading() override;
  // 202 when open or when the file has a writing stream already; 211 without a
  // file or when it cannot be opened; 213 when the file is open for reading
  // only; 100 when no buffer can be had.  Position 0, size the file's.
  int16_t OpenWriting() override;
  // The pending error when not open; 206 when writing.  Frees the buffer and
  // closes an opening the stream made (its result is returned).  Error 201.
  int16_t CloseReading() override;
  // The pending error when not open; 207 when reading.  Flushes, detaches,
  // frees the buffer; with setEnd the file's end is set to the stream's size;
  // closes an opening the stream made.  The first failure, else the pending
  // error.  Error 201.
  int16_t CloseWriting(bool setEnd) override;
  // The pending error; 207 unless writing.  Buffered, or written directly when
  // larger than the buffer.
  int16_t DoPutData(const void* source, int32_t count) override;
  // The pending error; 206 when writing.  200 with *count cut when fewer bytes
  // were there.  With a writer attached to the file, that writer is flushed and
  // the bytes are read from the file directly.
  int16_t DoGetData(void* destination, int32_t* count) override;
  int32_t GetSize() override;
  // -1 when not open or an error other than 0 and 200 is pending.
  int32_t GetPos() override;
  // 207 unless writing.  Buffered bytes at or beyond the new size are dropped
  // and the file's end is set.
  int16_t SetSize(int32_t size) override;
  // Only while the pending error is 200 or less (else it is returned).
  // Writing: flushes when the position lies beyond the buffered bytes, extends
  // the file to a position past its size.  Reading: 200 (position unchanged)
  // for a position past the size, else 0.  A negative position gives 200.
  int16_t SetPos(int32_t position) override;

  // Writes the buffered bytes at the buffer start (nothing when an error above
  // 0 is pending, when not writing or when the buffer is empty); the buffer is
  // then empty and starts at the position.  The write's error, else 0.
  int16_t Flush();
  int64_t GetSize64() const { return size_; }
  int64_t GetPos64() const { return position_; }
  VFile* GetFile() const { return file_; }
  // The capacity of the buffer in bytes (0 until it is first needed).
  int32_t GetBufferCapacity() const { return bufferCapacity_; }

  // Called by a file that goes away while this stream is attached to it.
  void ForgetFile(VFile* file);

 protected:
  int32_t FindPattern(const uint8_t* pattern, int32_t patternSize) override;

 private:
  // Allocates the buffer at the capacity (65,536 when 0), halving until it
  // succeeds or reaches 0.
  void AllocateBuffer();
  void FreeBuffer();
  // Closes an opening the stream made; its result (0 when none).
  int16_t CloseOwnedOpening();
  // Fills the buffer from the position; the read's error (a short read is 0).
  int16_t Refill();
  // Copies the newest error record of the file onto the stream's stack.
  void CopyFileError();

  bool ownsOpen_ = false;
  bool open_ = false;
  bool writing_ = false;
  int16_t shareMode_;
  VFile* file_;
  int64_t position_ = 0;
  int64_t size_ = 0;
  int64_t bufferStart_ = 0;
  int32_t bufferFill_ = 0;
  int32_t bufferCapacity_ = 0;
  uint8_t* buffer_ = nullptr;
};
