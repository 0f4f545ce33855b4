#include "kernel/containers/memory_mgr.h"

#include <cstring>
#include <new>

#include "platform/tbx_memory.h"

VMemoryMgr* gMemoryMgr = nullptr;

VMemoryMgr::~VMemoryMgr() = default;

TbxHandle VMemoryMgr::NewEmptyHandle() { return NewHandle(0, 0); }

TbxHandle VMemoryMgr::DuplicateHandle2(TbxHandle h) { return DuplicateHandle(h); }

void VMemoryMgr::DisposeHandle2(TbxHandle h) { DisposeHandle(h); }

bool VMemoryMgr::IsValidHandle(TbxHandle h) { return static_cast<bool>(h); }

void VMemoryMgr::FillBytes(void* buffer, int32_t count, uint8_t value) {
  if (count > 0) std::memset(buffer, value, static_cast<size_t>(count));
}

void VMemoryMgr::RecordOutcome(bool ok, int32_t code) {
  status_ = ok ? 0 : (code != 0 ? code : kMemFullErr);
}

VMemoryMgr_Mac::~VMemoryMgr_Mac() = default;

TbxHandle VMemoryMgr_Mac::NewHandle(int32_t size, int32_t /*unused*/) {
  TbxHandle h = TbxHandleNew(size);
  RecordOutcome(static_cast<bool>(h), TbxMemoryError());
  return h;
}

TbxHandle VMemoryMgr_Mac::DuplicateHandle(TbxHandle h) {
  TbxHandle copy = TbxHandleDuplicate(h);
  RecordOutcome(static_cast<bool>(copy), TbxMemoryError());
  return copy;
}

TbxHandle VMemoryMgr_Mac::NewHandleFromData(const void* source, int32_t size) {
  TbxHandle h = NewHandle(size, 0);
  // Nothing can move the new block between the allocation and the copy, so
  // the copy goes through the master pointer without locking.
  if (h) TbxMemoryMove(source, TbxHandleDeref(h), size);
  return h;
}

TbxHandle VMemoryMgr_Mac::NewHandleClear(int32_t size, int32_t /*unused*/) {
  TbxHandle h = TbxHandleAllocate(size);
  RecordOutcome(static_cast<bool>(h), TbxMemoryError());
  return h;
}

void VMemoryMgr_Mac::DisposeHandle(TbxHandle h) { TbxHandleDispose(h); }

void* VMemoryMgr_Mac::LockHandle(TbxHandle h) {
  TbxHandleLock(h);
  return TbxHandleDeref(h);
}

void VMemoryMgr_Mac::UnlockHandle(TbxHandle h) { TbxHandleUnlock(h); }

int32_t VMemoryMgr_Mac::GetHandleSize(TbxHandle h) { return TbxHandleGetSize(h); }

bool VMemoryMgr_Mac::SetHandleSize(TbxHandle h, int32_t size) {
  TbxHandleSetSize(h, size);
  // Taken before the size check, which leaves its own code in TbxMemoryError.
  OSErr code = TbxMemoryError();
  bool ok = TbxHandleGetSize(h) == size;
  RecordOutcome(ok, code);
  return ok;
}

bool VMemoryMgr_Mac::SetHandleSizeClear(TbxHandle h, int32_t size) {
  int32_t oldSize = GetHandleSize(h);
  if (!SetHandleSize(h, size)) return false;
  if (size > oldSize && oldSize >= 0) {
    // The block cannot move between the resize and the fill.
    FillBytes(static_cast<uint8_t*>(TbxHandleDeref(h)) + oldSize, size - oldSize, 0);
  }
  return true;
}

bool VMemoryMgr_Mac::IsHandleLocked(TbxHandle h) {
  return (TbxHandleGetState(h) & kTbxHandleLocked) != 0;
}

TbxHandle VMemoryMgr_Mac::UnlockHandleKeep(TbxHandle h, int32_t /*unused*/) {
  TbxHandleUnlock(h);
  return h;
}

TbxHandle VMemoryMgr_Mac::PrepareHandle(TbxHandle h, bool /*flag*/) { return h; }

void* VMemoryMgr_Mac::NewPtr(int32_t size) {
  void* p = TbxPtrNew(size);
  RecordOutcome(p != nullptr, TbxMemoryError());
  return p;
}

void* VMemoryMgr_Mac::HandleToPtr(TbxHandle h) {
  int32_t size = TbxHandleGetSize(h);
  void* p = TbxPtrNew(size);
  RecordOutcome(p != nullptr, TbxMemoryError());
  if (p) TbxMemoryMove(TbxHandleDeref(h), p, size);
  return p;
}

void* VMemoryMgr_Mac::NewPtrClear(int32_t size) {
  void* p = TbxPtrAllocate(size);
  RecordOutcome(p != nullptr, TbxMemoryError());
  return p;
}

void VMemoryMgr_Mac::DisposePtr(void* p) { TbxPtrDispose(p); }

bool CreateGlobalMemoryMgr() {
  if (!gMemoryMgr) gMemoryMgr = new (std::nothrow) VMemoryMgr_Mac();
  return gMemoryMgr != nullptr;
}

void DeleteGlobalMemoryMgr() {
  delete gMemoryMgr;
  gMemoryMgr = nullptr;
}

void MoveBytes(const void* source, void* destination, int32_t count) {
  // memmove does what the original's two paths did: an overlap-safe move when
  // the ranges overlap, a forward copy of words then bytes otherwise.
  if (count > 0) std::memmove(destination, source, static_cast<size_t>(count));
}
