#include "engine/records/load_buffer.h"

#include <algorithm>
#include <cstring>

#include "engine/zone/cache_zone.h"
#include "engine/context/engine_errors.h"
#include "engine/context/engine_process.h"
#include "engine/records/record_buffer_int.h"

namespace {

// Grows the handle to at least need bytes, with room for later appends.
int16_t Reserve(struct EngineProcessState* p, int32_t need) {
  if (!p->loadBuffer.id) {
    p->loadBuffer = CacheHandleNew(std::max(need, 256), kCacheTagRecordBlock);
    if (!p->loadBuffer.id) return kEngineErrMemory;
    p->loadUsed = kLoadPrefixBytes;
    p->loadPosition = kLoadPrefixBytes;
    return 0;
  }
  const int32_t size = CacheHandleSize(p->loadBuffer);
  if (size >= need) return 0;
  const int32_t grown = size < (1 << 29) ? std::max(need, size * 2) : need;
  if (CacheHandleSetSize(p->loadBuffer, grown) == 0) return 0;
  return CacheHandleSetSize(p->loadBuffer, need) == 0 ? 0 : kEngineErrMemory;
}

}  // namespace

int16_t LoadBufferBegin(int32_t capacity) {
  struct EngineProcessState* p = CurrentEngineProcess();
  const int16_t e = Reserve(p, std::max(capacity, kLoadPrefixBytes));
  if (e) return EngineSetError(e);
  HandlePin b(p->loadBuffer);
  std::memset(b.data(), 0, kLoadPrefixBytes);
  p->loadUsed = kLoadPrefixBytes;
  p->loadPosition = kLoadPrefixBytes;
  return EngineSetError(0);
}

int16_t LoadBufferWrite(int32_t count, const void* source) {
  if (count < 0) return EngineSetError(kParamErr);
  if (count == 0) return 0;
  struct EngineProcessState* p = CurrentEngineProcess();
  if (int64_t(p->loadUsed) + count > INT32_MAX) return EngineSetError(kEngineErrMemory);
  const int16_t e = Reserve(p, p->loadUsed + count);
  if (e) return EngineSetError(e);
  HandlePin b(p->loadBuffer);
  std::memcpy(b.data() + p->loadUsed, source, size_t(count));
  p->loadUsed += count;
  return 0;
}

int16_t LoadBufferRead(int32_t count, void* destination) {
  struct EngineProcessState* p = CurrentEngineProcess();
  const int32_t size = p->loadBuffer.id ? CacheHandleSize(p->loadBuffer) : 0;
  if (count < 0 || p->loadPosition < 0 || int64_t(p->loadPosition) + count > p->loadUsed ||
      int64_t(p->loadPosition) + count > size)
    return EngineSetError(kEngineErrBlockDamaged);
  if (count == 0) return 0;
  HandlePin b(p->loadBuffer);
  std::memcpy(destination, b.data() + p->loadPosition, size_t(count));
  p->loadPosition += count;
  return 0;
}
