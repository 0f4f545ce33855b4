#include "kernel/containers/byte_routines.h"

#include <bit>
#include <cstring>

namespace {

uint32_t Load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// True when [destination, destination + bytes) starts inside the source range
// above its first byte: a front-to-back copy then reads what it wrote.
bool WritesAheadOfReads(const void* source, const void* destination, size_t bytes) {
  auto s = reinterpret_cast<uintptr_t>(source);
  auto d = reinterpret_cast<uintptr_t>(destination);
  return d > s && d - s < bytes;
}

}  // namespace

bool AreBytesZero(const void* buffer, int16_t count) {
  const auto* p = static_cast<const uint8_t*>(buffer);
  for (int32_t i = 0; i < count; ++i) {
    if (p[i] != 0) return false;
  }
  return true;
}

bool AreLongsZero(const void* buffer, int16_t count) {
  if (count <= 0) return true;
  const auto* p = static_cast<const uint8_t*>(buffer);
  int32_t i = 0;
  if (count % 8 == 0) {
    // Eight words a step: OR them together and test once.
    for (; i < count; i += 8, p += 32) {
      uint32_t any = 0;
      for (int k = 0; k < 8; ++k) any |= Load32(p + 4 * k);
      if (any != 0) return false;
    }
    return true;
  }
  for (; i < count; ++i, p += 4) {
    if (Load32(p) != 0) return false;
  }
  return true;
}

void CopyWords(const void* source, void* destination, int32_t count) {
  if (count <= 0) return;
  size_t bytes = static_cast<size_t>(count) * 2;
  if (!WritesAheadOfReads(source, destination, bytes)) {
    std::memmove(destination, source, bytes);
    return;
  }
  const auto* s = static_cast<const uint8_t*>(source);
  auto* d = static_cast<uint8_t*>(destination);
  for (int32_t i = 0; i < count; ++i) {
    uint16_t w;
    std::memcpy(&w, s + 2 * i, 2);
    std::memcpy(d + 2 * i, &w, 2);
  }
}

void CopyBytes(const void* source, void* destination, int32_t count) {
  if (count <= 0) return;
  size_t bytes = static_cast<size_t>(count);
  if (!WritesAheadOfReads(source, destination, bytes)) {
    std::memmove(destination, source, bytes);
    return;
  }
  const auto* s = static_cast<const uint8_t*>(source);
  auto* d = static_cast<uint8_t*>(destination);
  for (size_t i = 0; i < bytes; ++i) d[i] = s[i];
}

void CopyBytesBackward(const void* source, void* destination, int32_t count) {
  if (count <= 0) return;
  size_t bytes = static_cast<size_t>(count);
  // A back-to-front copy reads what it wrote when the destination starts
  // below the source and reaches into it.
  if (!WritesAheadOfReads(destination, source, bytes)) {
    std::memmove(destination, source, bytes);
    return;
  }
  const auto* s = static_cast<const uint8_t*>(source);
  auto* d = static_cast<uint8_t*>(destination);
  for (size_t i = bytes; i-- > 0;) d[i] = s[i];
}

void CopyPStringChars(TbxConstPString string, void* destination) {
  std::memmove(destination, string + 1, string[0]);
}

void CopyToPString(const void* source, TbxPString destination, int16_t count) {
  destination[0] = static_cast<uint8_t>(count);
  if (count > 0) std::memmove(destination + 1, source, static_cast<size_t>(count));
}

int32_t FirstNonMinusOne(const int32_t* array) {
  int32_t i = 0;
  while (array[i] == -1) ++i;
  return i;
}

int32_t FindByteInRange(uint8_t value, const void* data, int32_t start, int32_t end) {
  if (start < 0 || end <= start) return -1;
  const auto* p = static_cast<const uint8_t*>(data);
  const void* hit = std::memchr(p + start, value, static_cast<size_t>(end - start));
  return hit ? static_cast<int32_t>(static_cast<const uint8_t*>(hit) - p) : -1;
}

uint16_t XorWords(const void* buffer, uint16_t length) {
  const auto* p = static_cast<const uint8_t*>(buffer);
  const size_t words = length / 2;
  size_t i = 0;
  uint16_t x = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Four words at a time: the XOR of 64-bit loads, folded to 16 bits at the
    // end, is the XOR of their little-endian words (XOR has no carries), and
    // so is that of shorter loads into its low bytes.  Two accumulators take
    // 16 bytes a step; the last three words at most are two loads.
    uint64_t wide = 0, wide2 = 0;
    for (; i + 8 <= words; i += 8) {
      uint64_t v[2];
      std::memcpy(v, p + 2 * i, 16);
      wide ^= v[0];
      wide2 ^= v[1];
    }
    wide ^= wide2;
    if (i + 4 <= words) {
      uint64_t v;
      std::memcpy(&v, p + 2 * i, 8);
      wide ^= v;
      i += 4;
    }
    if (i + 2 <= words) {
      uint32_t v;
      std::memcpy(&v, p + 2 * i, 4);
      wide ^= v;
      i += 2;
    }
    if (i < words) {
      uint16_t v;
      std::memcpy(&v, p + 2 * i, 2);
      wide ^= v;
      ++i;
    }
    wide ^= wide >> 32;
    wide ^= wide >> 16;
    x = static_cast<uint16_t>(wide);
  }
  for (; i < words; ++i) x ^= static_cast<uint16_t>(p[2 * i] | (p[2 * i + 1] << 8));
  return x;
}
