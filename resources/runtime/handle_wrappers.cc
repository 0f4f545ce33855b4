#include "resources/runtime/handle_wrappers.h"

#include "platform/tbx_memory.h"

OSErr LastOSError = 0;
uint8_t ReserveReleaseAllowed = 1;
uint8_t CachePurgeAllowed = 1;

namespace {

// Clears ReserveReleaseAllowed for the scope of one allocation.
class NoPurgeScope {
 public:
  NoPurgeScope() { ReserveReleaseAllowed = 0; }
  ~NoPurgeScope() { ReserveReleaseAllowed = 1; }
};

}  // namespace

TbxHandle HandleNew(int32_t size) {
  TbxHandle h = TbxHandleNew(size);
  LastOSError = TbxMemoryError();
  return h;
}

TbxHandle HandleNewNoPurge(int32_t size) {
  NoPurgeScope scope;
  return HandleNew(size);
}

void HandleSetSize(TbxHandle h, int32_t size) {
  TbxHandleSetSize(h, size);
  LastOSError = TbxMemoryError();
}

void HandleSetSizeNoPurge(TbxHandle h, int32_t size) {
  NoPurgeScope scope;
  HandleSetSize(h, size);
}

void HandleDispose(TbxHandle h) {
  TbxHandleDispose(h);
  LastOSError = TbxMemoryError();
}

OSErr HandleDisposeAndClear(TbxHandle* variable) {
  TbxHandle h = *variable;
  *variable = TbxHandle{};
  HandleDispose(h);
  return LastOSError;
}

OSErr DisposeHandleChecked(TbxHandle h) {
  TbxHandleDispose(h);
  return TbxMemoryError();
}

void HandleLock(TbxHandle h) { TbxHandleLock(h); }

void HandleUnlock(TbxHandle h) { TbxHandleUnlock(h); }

OSErr HandleDuplicate(TbxHandle h, TbxHandle* out) {
  *out = TbxHandle{};
  int32_t size = TbxHandleGetSize(h);
  if (size < 0) {
    LastOSError = TbxMemoryError();
    return LastOSError;
  }
  TbxHandle copy = HandleNew(size);
  if (!copy) return LastOSError;
  if (size >= 1) TbxMemoryMove(TbxHandleDeref(h), TbxHandleDeref(copy), size);
  *out = copy;
  return LastOSError;
}

OSErr HandleDuplicateNoPurge(TbxHandle h, TbxHandle* out) {
  NoPurgeScope scope;
  return HandleDuplicate(h, out);
}

bool HandleDuplicateChecked(TbxHandle h, TbxHandle* out) {
  return HandleDuplicateNoPurge(h, out) == 0 && *out;
}
