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

namespace {

// The XOR of the little-endian 16-bit words of [p, p + n), n even, on a
// little-endian host: the XOR of wide loads folded to 16 bits at the end is
// the XOR of their words (XOR has no carries), and so is that of shorter
// loads into the low bytes.  32 bytes a step, in two 16-byte lanes where
// the compiler has them; then one load each for the 16, 8, 4 and 2 bytes
// left, as the bits of n say.
uint16_t XorLittleEndianWords(const uint8_t* p, size_t n) {
  uint64_t wide = 0;
#if defined(__GNUC__) && defined(__SSE2__)
  if (n >= 32) {
    typedef uint64_t Lanes __attribute__((vector_size(16)));
    Lanes a{}, b{};
    const uint8_t* const stop = p + (n & ~size_t(31));
    do {
      Lanes x, y;
      std::memcpy(&x, p, 16);
      std::memcpy(&y, p + 16, 16);
      a ^= x;
      b ^= y;
      p += 32;
    } while (p != stop);
    a ^= b;
    wide = a[0] ^ a[1];
  }
#else
  for (size_t steps = n / 32; steps > 0; --steps, p += 32) {
    uint64_t v[4];
    std::memcpy(v, p, 32);
    wide ^= v[0] ^ v[1] ^ v[2] ^ v[3];
  }
#endif
  if (n & 16) {
    uint64_t v[2];
    std::memcpy(v, p, 16);
    wide ^= v[0] ^ v[1];
    p += 16;
  }
  if (n & 8) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    wide ^= v;
    p += 8;
  }
  if (n & 4) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    wide ^= v;
    p += 4;
  }
  if (n & 2) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    wide ^= v;
  }
  wide ^= wide >> 32;
  wide ^= wide >> 16;
  return static_cast<uint16_t>(wide);
}

}  // namespace

uint16_t XorWords(const void* buffer, uint16_t length) {
  const auto* p = static_cast<const uint8_t*>(buffer);
  const size_t bytes = length & ~1u;
  if constexpr (std::endian::native == std::endian::little) {
    return XorLittleEndianWords(p, bytes);
  } else {
    uint16_t x = 0;
    for (size_t i = 0; i < bytes; i += 2) x ^= static_cast<uint16_t>(p[i] | (p[i + 1] << 8));
    return x;
  }
}
