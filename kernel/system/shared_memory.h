// Named shared-memory blocks through which another process hands data to this
// program.  This program only opens and reads blocks that a writer made.
//
// A block is the POSIX shared-memory object "/<name>" (name: at most 252
// ANSI characters, no '/'), laid out as:
//
//   offset  size       content
//   0       4          data size in bytes (host order)
//   4       4          1 when the block is read-only for readers
//   8       data size  the data
//
// Its mutex is a process-shared, robust pthread mutex in the shared-memory
// object "/<name>_mx":
//
//   offset  size  content
//   0       4     'QzMx' (0x517A4D78, host order) once the mutex is set up
//   4       4     0
//   8       40    the pthread_mutex_t (this platform's layout)
//
// The writer lists the names of its live blocks as values under the settings
// key kSharedMemoryNamesKey; a reader that finds a name whose block is gone
// removes its value (DeleteSharedMemoryName).
//
// The size field is written by another process: it is never trusted beyond
// the block's own size (the size of the object, less the 8-byte head), and
// the object's size is asked again before every copy, so a block that shrinks
// is never read past its end.
#pragma once

#include <cstdint>

#include "kernel/values/vvalue.h"

// The settings key (under the machine-wide root) that lists the live blocks.
constexpr const char* kSharedMemoryNamesKey = "SOFTWARE\\Qz\\SharedMemory 6.7";
// How long a read waits for the block's mutex.
constexpr int32_t kSharedMemoryWaitMs = 5000;

class SharedMemoryBlock {
 public:
  SharedMemoryBlock() = default;
  // Close.
  ~SharedMemoryBlock();
  SharedMemoryBlock(const SharedMemoryBlock&) = delete;
  SharedMemoryBlock& operator=(const SharedMemoryBlock&) = delete;

  // Opens the block named by the value's text (as ANSI, at most 252
  // characters): the object with read and write access, then its mutex (made
  // when the writer has not made one, else the existing one), then the whole
  // object mapped for reading and writing, or for reading only when its
  // read-only word is 1.  *success (when not null) is 1 when block and mutex
  // are open, else 0 with nothing left open.  A name whose object does not
  // exist is stale: its value is removed from the settings key.  A block
  // already open is closed first.
  void Open(const VValue& name, uint8_t* success);
  // The data size (never more than the block holds) and, when readOnly is
  // not null, the read-only word; 0 and 0 when the block is not open.
  int32_t GetInfo(int32_t* readOnly) const;
  // Copies min(count, size - offset) bytes from data position offset into
  // destination while holding the mutex.  The number copied; 0 when the
  // block is not open, the mutex was not obtained within the wait time (a
  // mutex whose holder died counts as obtained), count or offset is
  // negative, or offset lies at or past the end.
  int32_t Read(void* destination, int32_t count, int32_t offset);
  // Unmaps the block and closes the object and the mutex.
  void Close();

  bool IsOpen() const { return view_ != nullptr; }
  // Whether the block is mapped for reading only.
  bool IsMappedReadOnly() const { return readOnlyView_; }
  // The wait for the mutex in milliseconds (kSharedMemoryWaitMs unless set).
  void SetWaitTime(int32_t milliseconds) { waitMs_ = milliseconds; }

 private:
  bool OpenMutex();
  // The data size the block holds now: the size field cut to the object's
  // current size (and to the mapped size) less the head.
  int32_t DataSizeNow() const;

  char name_[253] = {};
  int blockFd_ = -1;
  int mutexFd_ = -1;
  uint8_t* view_ = nullptr;
  int64_t viewSize_ = 0;
  struct SharedMutex* mutex_ = nullptr;
  bool readOnlyView_ = false;
  uint8_t owner_ = 0;  // 0: the writer owns the block
  int32_t waitMs_ = kSharedMemoryWaitMs;
};

// Removes the value of that name (ANSI, zero-terminated) from
// kSharedMemoryNamesKey through the settings store's hook (nothing while none
// is installed).
void DeleteSharedMemoryName(const char* name);

// The settings store's "delete the value `name` under `key`", installed by the
// store when it starts (null removes it).
using SettingsValueDeleter = void (*)(const char* key, const char* name);
void SetSharedMemoryNameDeleter(SettingsValueDeleter deleter);
