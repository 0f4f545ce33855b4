// The framework's memory manager: movable blocks (TbxHandle) and fixed blocks.
//
// Every array, list, stack, stream and string of the framework obtains, locks,
// resizes and frees its blocks through the one global manager (gMemoryMgr).
// VMemoryMgr is the interface; VMemoryMgr_Mac is its only implementation, over
// the platform layer's memory calls (platform/tbx_memory.h).
//
// Handle data may only be touched between LockHandle and UnlockHandle (or under
// a HandleStateSaver).  The operations that take a handle pass it on untested: a
// null handle is the caller's to avoid.
//
// Not thread-safe: the program runs on one thread.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

class VValue;

class VMemoryMgr {
 public:
  VMemoryMgr() = default;
  virtual ~VMemoryMgr();
  VMemoryMgr(const VMemoryMgr&) = delete;
  VMemoryMgr& operator=(const VMemoryMgr&) = delete;

  // The virtual operations are declared in the manager's fixed slot order.

  // The data of the shared-memory block named by the value's text
  // (shared_memory.h) in a new handle, the caller's; null when the block does
  // not open or the handle cannot be made.  The status word is 100 while the
  // block is being loaded and 0 once its data are in the handle (it stays 100
  // when loading failed).
  virtual TbxHandle LoadSharedHandle(const VValue& name);

  // A new handle of size bytes; the second argument is ignored.  Null when the
  // platform cannot provide it (TbxMemoryError and GetStatus() tell why).
  // The caller owns the handle (DisposeHandle).
  virtual TbxHandle NewHandle(int32_t size, int32_t unused = 0) = 0;
  // A new handle holding a copy of h's data, or null; h is untouched.
  virtual TbxHandle DuplicateHandle(TbxHandle h) = 0;
  // A new handle of size bytes holding a copy of the size bytes at source, or
  // null (nothing is copied then).
  virtual TbxHandle NewHandleFromData(const void* source, int32_t size) = 0;
  // A new handle of size 0 (NewHandle(0, 0)), or null.
  virtual TbxHandle NewEmptyHandle();
  // A new zero-filled handle of size bytes (the platform's second handle
  // allocator), or null; the second argument is ignored.
  virtual TbxHandle NewHandleClear(int32_t size, int32_t unused = 0) = 0;
  // Frees the handle; its id is dead afterwards.
  virtual void DisposeHandle(TbxHandle h) = 0;
  // Locks the handle and returns its data address (null for a handle that holds
  // no data).  The address stays valid until the handle is unlocked.
  virtual void* LockHandle(TbxHandle h) = 0;
  virtual void UnlockHandle(TbxHandle h) = 0;
  // The byte size of the handle's data (negative for a dead handle).
  virtual int32_t GetHandleSize(TbxHandle h) = 0;
  // Resizes the handle.  True only when it now has exactly `size` bytes; on
  // false the platform refused (a locked handle that cannot grow in place, no
  // memory) and the code is left in GetStatus().
  virtual bool SetHandleSize(TbxHandle h, int32_t size) = 0;
  // SetHandleSize; when that succeeded and the handle grew, the bytes from the
  // old size to the new one are set to 0.  A shrink clears nothing.
  virtual bool SetHandleSizeClear(TbxHandle h, int32_t size) = 0;
  // True when the handle's locked state bit (0x80) is set.
  virtual bool IsHandleLocked(TbxHandle h) = 0;
  // Unlocks the handle and returns it; the second argument is ignored.
  virtual TbxHandle UnlockHandleKeep(TbxHandle h, int32_t unused = 0) = 0;
  // Returns the handle unchanged; the flag has no effect on this platform.
  virtual TbxHandle PrepareHandle(TbxHandle h, bool flag) = 0;
  // A new fixed block of size bytes, or null.  The caller owns it (DisposePtr).
  virtual void* NewPtr(int32_t size) = 0;
  // A new fixed block holding a copy of the handle's data, or null.  The caller
  // owns it (DisposePtr).
  virtual void* HandleToPtr(TbxHandle h) = 0;
  // A new zero-filled fixed block of size bytes, or null.
  virtual void* NewPtrClear(int32_t size) = 0;
  virtual void DisposePtr(void* p) = 0;
  // Second entry points of DuplicateHandle and DisposeHandle, kept in their own
  // slots; they forward to the first ones.
  virtual TbxHandle DuplicateHandle2(TbxHandle h);
  virtual void DisposeHandle2(TbxHandle h);
  // True when the handle is not null (it is not checked for being live).
  virtual bool IsValidHandle(TbxHandle h);

  // Sets count bytes at buffer to value (nothing for count <= 0).
  void FillBytes(void* buffer, int32_t count, uint8_t value);

  // The manager's status word (the second 32-bit field of the original object):
  // 0 after construction and after every allocating or resizing operation that
  // succeeded; the platform's result code (kMemFullErr when the platform gave
  // none) after one that failed; 100 while a shared block is loading.
  int32_t GetStatus() const { return status_; }

 protected:
  // Records the outcome of an allocating or resizing operation in the status
  // word: 0 when ok, else code (kMemFullErr when code is 0).
  void RecordOutcome(bool ok, int32_t code);

  int32_t status_ = 0;
};

// The implementation over the platform layer's memory calls.
class VMemoryMgr_Mac : public VMemoryMgr {
 public:
  VMemoryMgr_Mac() = default;
  ~VMemoryMgr_Mac() override;

  TbxHandle NewHandle(int32_t size, int32_t unused = 0) override;
  TbxHandle DuplicateHandle(TbxHandle h) override;
  TbxHandle NewHandleFromData(const void* source, int32_t size) override;
  TbxHandle NewHandleClear(int32_t size, int32_t unused = 0) override;
  void DisposeHandle(TbxHandle h) override;
  void* LockHandle(TbxHandle h) override;
  void UnlockHandle(TbxHandle h) override;
  int32_t GetHandleSize(TbxHandle h) override;
  bool SetHandleSize(TbxHandle h, int32_t size) override;
  bool SetHandleSizeClear(TbxHandle h, int32_t size) override;
  bool IsHandleLocked(TbxHandle h) override;
  TbxHandle UnlockHandleKeep(TbxHandle h, int32_t unused = 0) override;
  TbxHandle PrepareHandle(TbxHandle h, bool flag) override;
  void* NewPtr(int32_t size) override;
  void* HandleToPtr(TbxHandle h) override;
  void* NewPtrClear(int32_t size) override;
  void DisposePtr(void* p) override;
};

// The one global memory manager; null before CreateGlobalMemoryMgr and after
// DeleteGlobalMemoryMgr.
extern VMemoryMgr* gMemoryMgr;
inline VMemoryMgr* GetMemoryMgr() { return gMemoryMgr; }

// Creates the global memory manager (a VMemoryMgr_Mac) unless one exists.
// Returns false when it could not be allocated (gMemoryMgr stays null).
bool CreateGlobalMemoryMgr();
// Deletes the global memory manager and clears gMemoryMgr; nothing when none.
void DeleteGlobalMemoryMgr();

// Copies count bytes from source to destination (nothing for count <= 0).
// Overlapping ranges are moved safely, as if through a temporary copy.
void MoveBytes(const void* source, void* destination, int32_t count);
