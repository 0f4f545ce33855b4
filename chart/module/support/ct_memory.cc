#include "chart/module/support/ct_memory.h"

#include <cmath>
#include <cstring>

#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"

namespace {

constexpr int16_t kInvalidHandle = -109;
constexpr int16_t kParamError = -50;

}  // namespace

bool CtIsHandle(TbxHandle h) { return h && TbxHandleIsValid(h); }

TbxHandle CtNewHandleLocked(int32_t size) {
  TbxHandle h = TbxHandleAllocate(size);
  if (h) TbxHandleLock(h);
  return h;
}

TbxHandle CtNewHandle(int32_t size) { return CtNewHandleLocked(size); }

void CtDisposeHandle(TbxHandle h) {
  if (!CtIsHandle(h)) return;
  const uint8_t state = TbxHandleGetState(h);
  if (state & kTbxHandleLocked) TbxHandleUnlock(h);
  if (state & kTbxHandleResource) TbxResourceRelease(h);
  else TbxHandleDispose(h);
}

void CtHLock(TbxHandle h) {
  if (CtIsHandle(h)) TbxHandleLock(h);
}

void CtHUnlock(TbxHandle h) {
  if (CtIsHandle(h)) TbxHandleUnlock(h);
}

void CtSetHandleSize(TbxHandle h, int32_t size) {
  if (!CtIsHandle(h)) return;
  TbxHandleUnlock(h);
  TbxHandleSetSize(h, size);
  TbxHandleLock(h);
}

int16_t CtHandToHand(TbxHandle* h) {
  if (h == nullptr || !CtIsHandle(*h)) return kInvalidHandle;
  TbxHandle copy = TbxHandleDuplicate(*h);
  if (!copy) return TbxMemoryError();
  TbxHandleLock(copy);
  *h = copy;
  return 0;
}

int16_t CtResizeHandleZeroed(TbxHandle h, int32_t size) {
  if (!h) return 0;
  if (!CtIsHandle(h)) return kInvalidHandle;
  if (TbxHandleGetSize(h) == size) return 0;
  // The platform zeroes every byte a handle grows by.
  const bool locked = TbxHandleGetState(h) & kTbxHandleLocked;
  if (locked) TbxHandleUnlock(h);
  TbxHandleSetSize(h, size);
  const OSErr error = TbxMemoryError();
  if (locked) TbxHandleLock(h);
  return error;
}

int16_t CtDuplicateIfHandle(TbxHandle h, TbxHandle* out) {
  *out = h;
  if (!CtIsHandle(h)) return 0;
  TbxHandle copy = h;
  const int16_t error = CtHandToHand(&copy);
  *out = error == 0 ? copy : TbxHandle{};
  return error;
}

int16_t CtDeleteBytes(TbxHandle h, int32_t offset, int32_t count) {
  if (!CtIsHandle(h)) return kInvalidHandle;
  const int32_t size = TbxHandleGetSize(h);
  if (offset < 0 || count < 0 || offset > size || count > size - offset) return kParamError;
  if (count == 0) return 0;
  auto* data = static_cast<uint8_t*>(TbxHandleDeref(h));
  TbxMemoryMove(data + offset + count, data + offset, size - offset - count);
  return CtResizeHandleZeroed(h, size - count);
}

int16_t CtInsertBytes(TbxHandle h, int32_t offset, int32_t count) {
  if (!CtIsHandle(h)) return kInvalidHandle;
  const int32_t size = TbxHandleGetSize(h);
  if (offset < 0 || count < 0 || offset > size || count > INT32_MAX - size) return kParamError;
  if (count == 0) return 0;
  const int16_t error = CtResizeHandleZeroed(h, size + count);
  if (error != 0) return error;
  auto* data = static_cast<uint8_t*>(TbxHandleDeref(h));
  TbxMemoryMove(data + offset, data + offset + count, size - offset);
  std::memset(data + offset, 0, size_t(count));
  return 0;
}

void* CtHandleData(TbxHandle h) { return CtIsHandle(h) ? TbxHandleDeref(h) : nullptr; }

int32_t CtHandleSize(TbxHandle h) { return CtIsHandle(h) ? TbxHandleGetSize(h) : 0; }

void CtBlockMove(const void* source, void* destination, int32_t count) {
  if (source != nullptr && destination != nullptr && count > 0)
    TbxMemoryMove(source, destination, count);
}

void CtZeroBytes(void* p, int32_t count) {
  if (p != nullptr && count > 0) std::memset(p, 0, size_t(count));
}

bool CtBytesEqual(const void* a, const void* b, int32_t count) {
  if (count <= 0) return true;
  if (a == nullptr || b == nullptr) return a == b;
  return std::memcmp(a, b, size_t(count)) == 0;
}

int16_t CtSetListCount(int16_t count, TbxHandle list) {
  if (count < 0) return kParamError;
  const int16_t error = CtResizeHandleZeroed(list, 2 + 4 * int32_t(count));
  if (error != 0) return error;
  if (auto* data = static_cast<uint8_t*>(CtHandleData(list))) std::memcpy(data, &count, 2);
  return 0;
}

void CtDisposeHandleList(TbxHandle* list) {
  if (list == nullptr || !CtIsHandle(*list)) return;
  const int32_t size = TbxHandleGetSize(*list);
  const auto* data = static_cast<const uint8_t*>(TbxHandleDeref(*list));
  int16_t count = 0;
  if (size >= 2) std::memcpy(&count, data, 2);
  // A count the block does not hold is read as far as the block goes.
  for (int32_t i = 0; i < count && 2 + 4 * (i + 1) <= size; ++i) {
    TbxHandle member;
    std::memcpy(&member, data + 2 + 4 * i, 4);
    if (member) CtDisposeHandle(member);
  }
  CtDisposeHandle(*list);
  *list = {};
}

int32_t CtAbs(int32_t v) { return v < 0 ? (v == INT32_MIN ? INT32_MAX : -v) : v; }

double CtFabs(double x) { return std::fabs(x); }
