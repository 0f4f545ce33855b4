#include "engine/zone/cache_handle_copy.h"

#include <cstring>

#include "engine/zone/cache_zone.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

constexpr OSErr kNilHandle = -109;
constexpr OSErr kNoMemory = -108;

OSErr Done(OSErr err, TbxHandle* out, TbxHandle made) {
  *out = err == kNoErr ? made : TbxHandle{};
  LastOSError = err;
  return err;
}

// Copies size bytes of the source (locked for the copy, then put back in its
// state) into a new cache handle.
OSErr CopyIntoCache(const void* source, int32_t size, TbxHandle* out, int16_t purpose) {
  const TbxHandle copy = CacheHandleNew(size, purpose);
  if (!copy) return Done(kNoMemory, out, copy);
  if (size > 0) {
    std::memcpy(CacheHandleLock(copy), source, size_t(size));
    CacheHandleUnlock(copy);
  }
  return Done(kNoErr, out, copy);
}

}  // namespace

OSErr HandleDuplicateToCache(TbxHandle h, TbxHandle* out, int16_t purpose) {
  const int32_t size = TbxHandleGetSize(h);
  if (size < 0) return Done(OSErr(size), out, TbxHandle{});
  const uint8_t state = TbxHandleGetState(h);
  TbxHandleLock(h);
  // The new cache handle may make the zone flush, which never touches a
  // platform handle: the source's address stays valid while it is locked.
  const OSErr err = CopyIntoCache(TbxHandleDeref(h), size, out, purpose);
  TbxHandleSetState(h, state);
  return err;
}

OSErr CacheHandleDuplicate(TbxHandle h, TbxHandle* out, int16_t purpose) {
  const int32_t size = CacheHandleSize(h);
  if (size < 0) return Done(OSErr(size), out, TbxHandle{});
  const uint8_t state = CacheHandleGetState(h);
  const void* source = CacheHandleLock(h);
  const OSErr err = source || size == 0 ? CopyIntoCache(source, size, out, purpose)
                                        : Done(kNilHandle, out, TbxHandle{});
  CacheHandleSetState(h, state);
  return err;
}

OSErr CacheHandleToHandle(TbxHandle h, TbxHandle* out) {
  const int32_t size = CacheHandleSize(h);
  if (size < 0) return Done(OSErr(size), out, TbxHandle{});
  const TbxHandle copy = HandleNewNoPurge(size);
  if (!copy) return Done(LastOSError != kNoErr ? LastOSError : kNoMemory, out, copy);
  if (size > 0) {
    const uint8_t state = CacheHandleGetState(h);
    const void* source = CacheHandleLock(h);
    if (source) std::memcpy(TbxHandleDeref(copy), source, size_t(size));
    CacheHandleSetState(h, state);
  }
  return Done(kNoErr, out, copy);
}
