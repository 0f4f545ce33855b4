// The framework's byte stream: typed reads and writes with byte-order
// conversion, a sticky error and an error stack.
//
// VStream is the interface; VHandleStream (handle_stream.h) runs over a movable
// memory block that grows as it is written, VPtrStream (ptr_stream.h) over a
// caller's fixed block, read-only.
//
// Byte orders.  A stream has a stream byte order (the order of the data in the
// stream) and a host byte order (the order of the values in memory); both are 2
// after construction:
//   1  big-endian
//   2  little-endian
//   0  big-endian, with reals stored as 10-byte extended values
// 16-bit, 32-bit and 8-byte real values are swapped exactly when one of the two
// orders is 2 and the other is not.  Under stream order 0 a real takes 10 bytes
// in the stream: the IEEE extended form (sign and 15-bit exponent, then a 64-bit
// significand with explicit integer bit), most significant byte first, converted
// from and to the host's double.  Bytes and byte blocks are never swapped.
//
// First error kept.  Every typed transfer returns at once while an error is
// pending, and the error is replaced only by the result of the next transfer
// that runs.  GetByte, GetWord, GetLong, GetReal and the chaining WriteWord,
// WriteLong and WriteReal skip only while the error is above 0; every other
// operation skips while it is not 0.  End of data (200) counts like any other
// error.  A stream is created closed (error 201), is 0 after a successful open
// and 201 again after every close.
//
// Not thread-safe.
#pragma once

#include <cstdint>

#include "kernel/files/file_error.h"
#include "kernel/values/object.h"

// Stream byte orders (signed 16-bit).
enum VStreamByteOrder : int16_t {
  kStreamOrderExtended = 0,  // big-endian, reals as 10-byte extended values
  kStreamOrderBigEndian = 1,
  kStreamOrderLittleEndian = 2,
};

// SetByteOrders arguments that stand for something other than themselves.
enum : int16_t {
  kStreamOrderArgLittle = -1,     // stands for 2
  kStreamOrderArgBig = -2,        // stands for 1
  kStreamOrderArgUnchanged = -3,  // leaves the order as it is
};

// An object asked before every typed transfer whether it may go on.
class VStreamProgress {
 public:
  virtual ~VStreamProgress() = default;
  // byteCount: the bytes of the coming transfer.  True aborts it (error 218).
  virtual bool ShouldAbort(int32_t byteCount) = 0;
};

class VStream : public VObject {
 public:
  VStream() = default;
  ~VStream() override;
  VStream(const VStream&) = delete;
  VStream& operator=(const VStream&) = delete;

  // ----- Virtual operations, in their fixed slot order after VObject's. -----

  // Open or close the stream.  An open that fails returns its code and leaves
  // the stream closed; a successful one sets the error to 0.  Closing returns
  // the pending error when there is nothing else to report and leaves 201.
  virtual int16_t OpenReading() = 0;
  virtual int16_t OpenWriting() = 0;
  virtual int16_t CloseReading() = 0;
  // setEnd: cut the underlying storage to the bytes written.
  virtual int16_t CloseWriting(bool setEnd) = 0;
  // The raw transfers behind the typed operations: no progress check, no byte
  // order, and the stream's error is left as it is.  DoGetData sets *count to
  // the bytes actually copied (200 when fewer than asked).
  virtual int16_t DoPutData(const void* source, int32_t count) = 0;
  virtual int16_t DoGetData(void* destination, int32_t* count) = 0;
  // The logical size in bytes.
  virtual int32_t GetSize() = 0;
  // The position, or -1 when the stream is not open or holds an error above 200.
  virtual int32_t GetPos() = 0;
  virtual int16_t SetSize(int32_t size) = 0;
  virtual int16_t SetPos(int32_t position) = 0;
  // SetPos(GetPos() + distance) through the virtual slots.  Returns the pending
  // error without moving when GetPos() is -1; 200 (also left as the error unless
  // one above 200 is pending) when the target is negative or does not fit a
  // 32-bit position.
  virtual int16_t MovePos(int32_t distance);
  // The position just after the first match at or after the current position,
  // or 0 (also when the stream is not open or holds an error).  The position
  // does not change.  FindWord and FindLong look for the value's bytes as
  // PutWord and PutLong would store them, at every byte offset.  All three
  // search through FindPattern.
  virtual int32_t FindByte(uint8_t value);
  virtual int32_t FindWord(int16_t value);
  virtual int32_t FindLong(int32_t value);

  // ----- Byte orders, error, progress monitor. -----

  // Sets both orders; for each, -1 stands for 2, -2 for 1, -3 leaves it
  // unchanged, and any other value is stored as given.
  void SetByteOrders(int16_t streamOrder, int16_t hostOrder);
  int16_t GetStreamByteOrder() const { return streamOrder_; }
  int16_t GetHostByteOrder() const { return hostOrder_; }
  // True when 16-bit, 32-bit and 8-byte real values are swapped.
  bool SwapsValues() const;
  // The bytes one real takes in the stream: 10 under stream order 0, else 8.
  int32_t RealSize() const;

  int16_t GetError() const { return error_; }
  // Replaces the pending error (0 lets transfers run again).
  void SetError(int16_t error) { error_ = error; }
  VFileErrorStack& GetErrorStack() { return errorStack_; }

  // The monitor is not owned; null (the default) never refuses.
  void SetProgressMonitor(VStreamProgress* monitor) { progress_ = monitor; }
  VStreamProgress* GetProgressMonitor() const { return progress_; }

  // ----- Typed reads.  On failure the value read is 0 (0.0). -----

  uint8_t GetByte();
  int16_t ReadByte(uint8_t* out);
  int16_t GetWord();
  int16_t ReadWord(int16_t* out);
  int32_t GetLong();
  int16_t ReadLong(int32_t* out);
  double GetReal();
  // *count in: bytes wanted; out: bytes read.  -> error
  int16_t GetBlock(void* buffer, int32_t* count);
  int16_t GetData(void* buffer, int32_t* count);
  // *count in: elements wanted; out: whole elements read (converted in place,
  // also after a short read).  GetReals under stream order 0 reads through a
  // temporary block (100 when it cannot be had).
  int16_t GetWords(int16_t* array, int32_t* count);
  int16_t GetLongs(int32_t* array, int32_t* count);
  int16_t GetReals(double* array, int32_t* count);

  // ----- Typed writes.  -> error; the caller's data is never changed. -----

  int16_t PutByte(uint8_t value);
  int16_t PutWord(int16_t value);
  int16_t PutLong(int32_t value);
  int16_t PutReal(double value);
  int16_t PutData(const void* buffer, int32_t count);
  // Arrays that need converting go through a temporary block: 100 (kept as the
  // stream's error) when it cannot be had.
  int16_t PutWords(const int16_t* array, int32_t count);
  int16_t PutLongs(const int32_t* array, int32_t count);
  int16_t PutReals(const double* array, int32_t count);
  // Two characters per byte: the upper, then the lower half as an uppercase
  // hexadecimal digit.  Goes through a temporary block (100 when none).
  int16_t PutHex(const void* buffer, int32_t count);
  // The Put forms returning the stream, for chaining.
  VStream& WriteByte(uint8_t value);
  VStream& WriteWord(int16_t value);
  VStream& WriteLong(int32_t value);
  VStream& WriteReal(double value);

  // ----- Whole objects.  The stream must be open; the result is the object's. -----

  // object->ReadFromStream(this, 0) unless an error is pending (then that error).
  int32_t ReadObject(VObject* object);
  // object->WriteToStream(this, tagged ? 'VVAL' : 0) unless an error is pending.
  int32_t WriteObject(VObject* object, bool tagged);

 protected:
  // The raw read of the streams over a block of memory: up to *count bytes of
  // the size bytes at data, from *position on; *count returns what was moved and
  // *position advances by it.  200 when fewer than asked were left (never a
  // negative count), else 0.
  static int16_t ReadFromBlock(const uint8_t* data, int32_t size, int32_t* position,
                               void* destination, int32_t* count);
  // One typed transfer: the progress check, then the raw transfer, whose result
  // becomes the stream's error.  Neither looks at the pending error.
  int16_t Put(const void* source, int32_t count);
  int16_t Get(void* destination, int32_t* count);
  // The search behind FindByte, FindWord and FindLong: the position just after
  // the first occurrence of the bytes at or after the position, or 0.  VStream's
  // own answers 0.
  virtual int32_t FindPattern(const uint8_t* pattern, int32_t patternSize);

  // Opening and closing set the error through these.
  int16_t error_ = kFileErrNotOpen;

 private:
  // Swaps 2-, 4- or 8-byte elements in place when the orders say so.
  void SwapElements(void* data, int32_t elementSize, int32_t count) const;
  int16_t PutConverted(const void* array, int32_t elementSize, int32_t count);
  int16_t GetConverted(void* array, int32_t elementSize, int32_t* count);
  // Encodes and puts one real without looking at the pending error.
  int16_t PutRealNow(double value);

  int16_t streamOrder_ = kStreamOrderLittleEndian;
  int16_t hostOrder_ = kStreamOrderLittleEndian;
  [[maybe_unused]] int16_t reserved1_ = 1;  // set by the constructor, never used
  [[maybe_unused]] int16_t reserved2_ = 1;
  VFileErrorStack errorStack_;
  VStreamProgress* progress_ = nullptr;
};

// Searches data[from, size) for pattern; the offset just after the first match,
// or 0.  Shared by the streams that hold their data in memory.
int32_t FindBytesIn(const uint8_t* data, int32_t from, int32_t size, const uint8_t* pattern,
                    int32_t patternSize);
