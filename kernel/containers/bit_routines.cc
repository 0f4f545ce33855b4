#include "kernel/containers/bit_routines.h"

#include <bit>
#include <cstring>

#include "platform/tbx_swap.h"

int32_t gListSetBitsIndex = 0;

namespace {

bool BitAt(const uint8_t* p, int32_t i) { return (p[i >> 3] >> (i & 7)) & 1; }

// Bits mask of the low n bits of a byte (n = 0-8).
uint8_t LowBits(int32_t n) { return static_cast<uint8_t>((1u << n) - 1); }

}  // namespace

int32_t FindNthSetBit(const void* bitmap, int32_t n) {
  // Byte steps: the bitmap's end is unknown, so the scan never reads a byte
  // beyond the one that holds the answer.  0x00 and 0xFF pass in one step.
  const auto* p = static_cast<const uint8_t*>(bitmap);
  for (int32_t byte = 0;; ++byte) {
    uint8_t b = p[byte];
    if (b == 0) continue;
    int32_t count = std::popcount(b);
    if (n >= count) {
      n -= count;
      continue;
    }
    for (int32_t bit = 0; bit < 8; ++bit) {
      if (((b >> bit) & 1) && n-- == 0) return byte * 8 + bit;
    }
  }
}

int32_t FindNextSetBit(const void* bitmap, int32_t start, int32_t end) {
  const auto* p = static_cast<const uint8_t*>(bitmap);
  int32_t i = start;
  for (; i < end && (i & 31) != 0; ++i) {
    if (BitAt(p, i)) return i;
  }
  // Whole 32-bit words inside [i, end): zero words pass in one step.  Read
  // little-endian, bit k of the word is bit k of the bitmap from i.
  for (; end - i >= 32; i += 32) {
    uint32_t w = TbxLoadLE32(p + (i >> 3));
    if (w != 0) return i + std::countr_zero(w);
  }
  for (; i < end; ++i) {
    if (BitAt(p, i)) return i;
  }
  return -1;
}

int32_t CountSetBits(const void* bitmap, int32_t bitCount) {
  if (bitCount <= 0) return 0;
  const auto* p = static_cast<const uint8_t*>(bitmap);
  int32_t fullBytes = bitCount >> 3;
  int32_t total = 0;
  int32_t byte = 0;
  for (; byte + 8 <= fullBytes; byte += 8) {
    uint64_t w;
    std::memcpy(&w, p + byte, 8);
    total += std::popcount(w);
  }
  for (; byte < fullBytes; ++byte) total += std::popcount(p[byte]);
  if (bitCount & 7) total += std::popcount(static_cast<uint8_t>(p[byte] & LowBits(bitCount & 7)));
  return total;
}

int32_t ListSetBits(const void* bitmap, int32_t* out, int32_t bitCount) {
  if (bitCount <= 0) return 0;
  const auto* p = static_cast<const uint8_t*>(bitmap);
  int32_t written = 0;
  int32_t bytes = (bitCount + 7) >> 3;
  for (int32_t byte = 0; byte < bytes; ++byte) {
    uint8_t b = p[byte];
    if (byte == bytes - 1 && (bitCount & 7)) b &= LowBits(bitCount & 7);
    while (b != 0) {
      int32_t bit = std::countr_zero(b);
      out[written++] = byte * 8 + bit;
      b &= static_cast<uint8_t>(b - 1);
    }
  }
  return written;
}

void ListSetBitsResume(const uint8_t** cursor, int16_t* bitsConsumed, int32_t* out, int32_t count) {
  if (count <= 0) return;
  const uint8_t* p = *cursor;
  int32_t consumed = *bitsConsumed;
  if (consumed >= 8) {
    ++p;
    consumed = 0;
  }
  if (consumed < 0) consumed = 0;
  int32_t written = 0;
  for (;; ++p, consumed = 0) {
    uint8_t b = *p;
    if (consumed == 0 && b == 0x00) {
      gListSetBitsIndex += 8;
      continue;
    }
    // A full byte writes eight indexes at once, when all eight fit.
    if (consumed == 0 && b == 0xFF && count - written >= 8) {
      for (int32_t k = 0; k < 8; ++k) out[written++] = gListSetBitsIndex++;
      if (written == count) {
        *cursor = p;
        *bitsConsumed = 8;
        return;
      }
      continue;
    }
    for (int32_t bit = consumed; bit < 8; ++bit) {
      int32_t index = gListSetBitsIndex++;
      if (((b >> bit) & 1) == 0) continue;
      out[written++] = index;
      if (written == count) {
        *cursor = p;
        *bitsConsumed = static_cast<int16_t>(bit + 1);
        return;
      }
    }
  }
}
