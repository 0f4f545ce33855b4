// Bit operations over record bitmaps (bit i is bit i & 7 of byte i >> 3),
// limited to a table's bit extent.
#include <algorithm>
#include <cstring>

#include "engine/select/named_sets.h"
#include "engine/select/selection.h"
#include "engine/select/selection_int.h"
#include "engine/zone/cache_handle_scope.h"
#include "engine/datafile/data_file.h"
#include "kernel/containers/bit_routines.h"
#include "resources/runtime/handle_wrappers.h"

void BitArraySet(uint8_t* bits, int32_t index) { bits[index >> 3] |= uint8_t(1u << (index & 7)); }
void BitArrayClear(uint8_t* bits, int32_t index) {
  bits[index >> 3] &= uint8_t(~(1u << (index & 7)));
}
bool BitArrayTest(const uint8_t* bits, int32_t index) {
  return (bits[index >> 3] >> (index & 7)) & 1;
}

int32_t TableRecordCount(int16_t table) {
  DataTableEntry entry;
  if (!GetTableEntry(table, &entry)) return 0;
  return std::max<int32_t>(entry.recordCount, 0);
}

int32_t TableBitExtent(int16_t table) {
  if (table > 0) return TableRecordCount(table);
  const TableState* s = SelState(int16_t(-table));
  return s ? std::max<int32_t>(s->transactionNumbers, 0) : 0;
}

namespace {

// Bits of the handle that the table's extent allows.
int32_t UsableBits(int32_t handleBytes, int16_t table) {
  const int64_t inHandle = int64_t(std::max(handleBytes, 0)) * 8;
  return int32_t(std::min<int64_t>(TableBitExtent(table), inHandle));
}

// 16-bit words an operation over bits touches, never more than bytes holds.
int32_t WordsFor(int32_t bits, int32_t bytes) {
  return std::min((bits + 15) / 16, std::max(bytes, 0) / 2);
}

template <typename Op>
void CombineWords(TbxHandle target, TbxHandle source, int16_t table, Op op) {
  if (!target.id || !source.id) return;
  const CacheLocked t(target), s(source);
  if (!t || !s) return;
  const int32_t smaller = std::min(CacheHandleSize(target), CacheHandleSize(source));
  const int32_t words = WordsFor(UsableBits(smaller, table), smaller);
  for (int32_t w = 0; w < words; ++w) {
    uint16_t a, b;
    std::memcpy(&a, t.data() + 2 * w, 2);
    std::memcpy(&b, s.data() + 2 * w, 2);
    a = op(a, b);
    std::memcpy(t.data() + 2 * w, &a, 2);
  }
}

template <typename Op>
void EachWord(TbxHandle bitmap, int16_t table, int32_t skipBytes, Op op) {
  if (!bitmap.id) return;
  const CacheLocked b(bitmap);
  if (!b) return;
  const int32_t bytes = CacheHandleSize(bitmap) - skipBytes;
  const int32_t words = WordsFor(UsableBits(bytes, table), bytes);
  for (int32_t w = 0; w < words; ++w) {
    uint16_t v;
    std::memcpy(&v, b.data() + skipBytes + 2 * w, 2);
    v = op(v);
    std::memcpy(b.data() + skipBytes + 2 * w, &v, 2);
  }
}

}  // namespace

int32_t BitSetNextSet(TbxHandle bitmap, int32_t start, int16_t table) {
  if (!bitmap.id) return -1;
  const CacheLocked b(bitmap);
  if (!b) return -1;
  const int32_t end = UsableBits(CacheHandleSize(bitmap), table);
  if (start < 0) start = 0;
  if (start >= end) return -1;
  return FindNextSetBit(b.data(), start, end);
}

int32_t BitSetCount(TbxHandle bitmap, int16_t table) {
  if (!bitmap.id) return 0;
  const CacheLocked b(bitmap);
  if (!b) return 0;
  return CountSetBits(b.data(), UsableBits(CacheHandleSize(bitmap), table));
}

void BitmapDifference(TbxHandle target, TbxHandle source, int16_t table) {
  CombineWords(target, source, table, [](uint16_t a, uint16_t b) { return uint16_t(a & ~b); });
}
void BitmapIntersection(TbxHandle target, TbxHandle source, int16_t table) {
  CombineWords(target, source, table, [](uint16_t a, uint16_t b) { return uint16_t(a & b); });
}
void BitmapUnion(TbxHandle target, TbxHandle source, int16_t table) {
  CombineWords(target, source, table, [](uint16_t a, uint16_t b) { return uint16_t(a | b); });
}
void BitmapClearBits(TbxHandle bitmap, int16_t table) {
  EachWord(bitmap, table, 0, [](uint16_t) { return uint16_t(0); });
}
void BitmapFillForTable(TbxHandle bitmap, int16_t table) {
  EachWord(bitmap, table, 0, [](uint16_t) { return uint16_t(0xffff); });
}
void BitmapInvertForTable(TbxHandle bitmap, int16_t table) {
  EachWord(bitmap, table, 0, [](uint16_t v) { return uint16_t(~v); });
}

void SetBitmapClear(TbxHandle namedSet, int16_t table) {
  EachWord(namedSet, table, kNamedSetHeaderBytes, [](uint16_t) { return uint16_t(0); });
}

int16_t BitmapResize(TbxHandle bitmap, int32_t bits) {
  const int32_t bytes = ((std::max(bits, 0) + 7) / 8 + 3) / 2 * 2;
  const int32_t old = CacheHandleSize(bitmap);
  if (old < 0) return NoteOSError(int16_t(old));
  if (old == bytes) return 0;
  // The cache zone zero-fills what a resize adds.
  return NoteOSError(CacheHandleSetSize(bitmap, bytes));
}

int16_t BitmapResizeToTable(TbxHandle bitmap, int16_t table) {
  return BitmapResize(bitmap, TableBitExtent(table));
}

int32_t BitmapDensePrefix(TbxHandle bitmap, int16_t table) {
  if (!bitmap.id) return 0;
  const CacheLocked b(bitmap);
  if (!b) return 0;
  const int32_t bits = UsableBits(CacheHandleSize(bitmap), table);
  int32_t word = 0;
  for (; (word + 1) * 32 <= bits; ++word) {
    uint32_t v;
    std::memcpy(&v, b.data() + 4 * word, 4);
    if (v != 0xffffffffu) break;
  }
  return 32 * word;
}

int32_t BitmapRecordAt(TbxHandle bitmap, int32_t position, int16_t table) {
  if (position < 0) return -1;
  const TableState* s = SelState(table);
  const int32_t prefix = s ? std::max(s->bitmapDensePrefix, 0) : 0;
  if (position < prefix) return position;
  if (!bitmap.id) return -1;
  const CacheLocked b(bitmap);
  if (!b) return -1;
  const int32_t end = UsableBits(CacheHandleSize(bitmap), table);
  // Count set bits from the prefix on, skipping whole 32-bit words.
  int32_t wanted = position - prefix;
  int32_t bit = prefix;
  while (bit < end) {
    if ((bit & 31) == 0 && bit + 32 <= end) {
      uint32_t v;
      std::memcpy(&v, b.data() + bit / 8, 4);
      const int32_t n = __builtin_popcount(v);
      if (n <= wanted) {
        wanted -= n;
        bit += 32;
        continue;
      }
    }
    if (BitArrayTest(b.data(), bit)) {
      if (wanted == 0) return bit;
      --wanted;
    }
    ++bit;
  }
  return -1;
}

int16_t NoteOSError(int16_t code) {
  LastOSError = code;
  return code;
}
