// Small memory primitives (see mem_helpers.h).
#include "resources/runtime/mem_helpers.h"

#include <cstring>

#include "platform/tbx_memory.h"

namespace {

// Blocks up to this size are copied here rather than through the platform.
constexpr int32_t kShortBlock = 16;

}  // namespace

void MemClear(void* buffer, int32_t count) {
  if (count > 0) std::memset(buffer, 0, size_t(count));
}

// The library fill already writes whole aligned words, which is all the
// word-wise clearing was for.
void MemZero(void* buffer, int32_t count) { MemClear(buffer, count); }

void MemFillFF(void* buffer, int32_t count) {
  if (count > 0) std::memset(buffer, 0xFF, size_t(count));
}

void MemOr(void* destination, const void* source, int32_t count) {
  auto* d = static_cast<unsigned char*>(destination);
  const auto* s = static_cast<const unsigned char*>(source);
  for (int32_t i = 0; i < count; ++i) d[i] |= s[i];
}

void BlockMoveFast(const void* source, void* destination, int32_t count) {
  if (count <= 0) return;
  if (count > kShortBlock) {
    TbxMemoryMove(source, destination, count);
    return;
  }
  unsigned char tmp[kShortBlock];  // through a copy: the areas may overlap
  std::memcpy(tmp, source, size_t(count));
  std::memcpy(destination, tmp, size_t(count));
}

void* BytesCopy(const void* source, void* destination, int32_t count) {
  auto* d = static_cast<unsigned char*>(destination);
  const auto* s = static_cast<const unsigned char*>(source);
  for (int32_t i = 0; i < count; ++i) d[i] = s[i];
  return count > 0 ? d + count : d;
}

void Counter64Increment(uint32_t pair[2]) {
  if (pair[1] == 0xFFFFFFFFu) ++pair[0];
  ++pair[1];
}
