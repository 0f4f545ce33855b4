#include "kernel/containers/word_routines.h"

#include <cstring>

namespace {

// Applies op to count 16-bit words of destination and source, 64 bits a step
// for the middle part.  The operations are bitwise, so the byte order of the
// words does not matter.
template <typename Op>
void CombineWords(void* destination, const void* source, int32_t count, Op op) {
  if (count <= 0) return;
  auto* d = static_cast<uint8_t*>(destination);
  const auto* s = static_cast<const uint8_t*>(source);
  size_t bytes = static_cast<size_t>(count) * 2;
  size_t i = 0;
  for (; i + 8 <= bytes; i += 8) {
    uint64_t a, b;
    std::memcpy(&a, d + i, 8);
    std::memcpy(&b, s + i, 8);
    a = op(a, b);
    std::memcpy(d + i, &a, 8);
  }
  for (; i < bytes; ++i) d[i] = static_cast<uint8_t>(op(uint64_t{d[i]}, uint64_t{s[i]}));
}

}  // namespace

void ClearWords(void* buffer, int32_t count) {
  if (count > 0) std::memset(buffer, 0, static_cast<size_t>(count) * 2);
}

void NotWords(void* buffer, int32_t count) {
  CombineWords(buffer, buffer, count, [](uint64_t a, uint64_t) { return ~a; });
}

void FillWordsWithOnes(void* buffer, int32_t count) {
  if (count > 0) std::memset(buffer, 0xFF, static_cast<size_t>(count) * 2);
}

void AndWords(void* destination, const void* source, int32_t count) {
  CombineWords(destination, source, count, [](uint64_t a, uint64_t b) { return a & b; });
}

void OrWords(void* destination, const void* source, int32_t count) {
  CombineWords(destination, source, count, [](uint64_t a, uint64_t b) { return a | b; });
}

void AndNotWords(void* destination, const void* source, int32_t count) {
  CombineWords(destination, source, count, [](uint64_t a, uint64_t b) { return a & ~b; });
}
