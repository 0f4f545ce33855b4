// Bit arrays numbered from the end of the buffer (see bit_array.h).
#include "resources/runtime/bit_array.h"

namespace {

bool Inside(int32_t bit, int32_t size) { return bit >= 0 && bit < int64_t(size) * 8; }

// The byte that holds bit (which lies inside).
unsigned char* ByteOf(void* array, int32_t bit, int32_t size) {
  return static_cast<unsigned char*>(array) + (size - 1 - bit / 8);
}

unsigned char Mask(int32_t bit) { return static_cast<unsigned char>(1u << (bit & 7)); }

}  // namespace

void BitSet(void* array, int16_t bit, int32_t size) {
  if (Inside(bit, size)) *ByteOf(array, bit, size) |= Mask(bit);
}

void BitClear(void* array, int16_t bit, int32_t size) {
  if (Inside(bit, size)) *ByteOf(array, bit, size) &= static_cast<unsigned char>(~Mask(bit));
}

int16_t BitTest(const void* array, int16_t bit, int32_t size) {
  if (!Inside(bit, size)) return 0;
  return (*ByteOf(const_cast<void*>(array), bit, size) & Mask(bit)) ? 1 : 0;
}

void BitSetRange(void* array, int16_t first, int16_t last, int32_t size) {
  if (last < 0) return;
  int32_t from = first < 0 ? 0 : first;
  int64_t top = int64_t(size) * 8 - 1;
  int32_t to = last > top ? int32_t(top) : last;
  if (from > to || !Inside(from, size)) return;
  for (int32_t bit = from; bit <= to; ++bit) *ByteOf(array, bit, size) |= Mask(bit);
}
