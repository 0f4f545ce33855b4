// A stream over a movable memory block (TbxHandle) that grows as it is written.
//
// The handle is locked from open to close; its bytes are reached only then.
// Writing overwrites from the start, keeps the bytes beyond the written end, and
// grows the handle by the bytes needed plus 1,024 at a time; CloseWriting with
// the set-end flag cuts it to the logical size (the furthest byte written, or
// the handle's size at open when nothing went further).
//
// The handle belongs to the caller and is never disposed by the stream, except
// one the stream made itself for a null handle-variable address: that one
// nobody else can reach, and it dies with the stream.
#pragma once

#include <cstdint>

#include "kernel/files/vstream.h"
#include "platform/tbx_types.h"

class VHandleStream : public VStream {
 public:
  // handleVariable: the caller's handle variable.  When it is null or holds no
  // handle, the stream takes a new empty handle from the memory manager and,
  // when an address was given, stores it there.  Without a memory manager or
  // memory the stream has no handle, and opening it gives 208.
  explicit VHandleStream(TbxHandle* handleVariable);
  ~VHandleStream() override;  // unlocks the handle when still open

  // 202 when open, 208 without a handle, 103 when a handle with data yields no
  // address.  Position 0, sizes from the handle.
  int16_t OpenReading() override;
  // 202 when open, 208 without a handle, 204 when the handle is locked already,
  // 100 when locking fails.  Position 0, logical size = the handle's size.
  int16_t OpenWriting() override;
  // The pending error when not open; 206 for a writing stream.  Unlocks the
  // handle, unless the caller had it locked before OpenReading.
  int16_t CloseReading() override;
  // The pending error when not open; 207 for a reading stream.  With setEnd and
  // a pending error of 200 or less the handle is cut to the logical size; 203
  // when that fails.
  int16_t CloseWriting(bool setEnd) override;
  // 207 unless writing; 203 when the handle cannot grow (nothing written, the
  // position unchanged).  A write beyond the logical size zero-fills the gap.
  int16_t DoPutData(const void* source, int32_t count) override;
  // 201 when not open, 206 when writing; 200 when fewer bytes are left than
  // asked (a position past the end reads none).
  int16_t DoGetData(void* destination, int32_t* count) override;
  int32_t GetSize() override { return logicalSize_; }
  int32_t GetPos() override;
  // 207 unless writing; resizes the handle (logical size = size); 203 when the
  // resize fails, the handle then keeps its former size and data.
  int16_t SetSize(int32_t size) override;
  // Any position from 0 up (no upper bound: a later write fills the gap with
  // zeros); the error becomes 0 unless it is above 200.  A negative position
  // gives 200 and leaves the position.
  int16_t SetPos(int32_t position) override;

  // The handle (null when none could be had).
  TbxHandle GetHandle() const { return handle_; }

 protected:
  int32_t FindPattern(const uint8_t* pattern, int32_t patternSize) override;

 private:
  // Resizes the unlocked handle to size and locks it again; re-reads the
  // physical size.  False when the resize failed or left too little room.
  bool Resize(int32_t size);
  void Relock();
  void Unlock();
  void Clear();

  bool open_ = false;
  bool writing_ = false;
  bool ownsHandle_ = false;  // made for a null handle-variable address
  bool wasLocked_ = false;   // reading a handle the caller holds locked
  TbxHandle handle_;
  uint8_t* data_ = nullptr;  // of the locked handle; null when it holds no data
  int32_t position_ = 0;
  int32_t logicalSize_ = 0;
  int32_t physicalSize_ = 0;  // the handle's byte size
};
