#include "kernel/intl/intl_byte_order.h"

#include <cstring>

namespace intl {
namespace {

constexpr int32_t kScriptEntrySize = 22;
constexpr int32_t kMaxCodeLength = 8;

uint16_t Word(const uint8_t* data, int32_t at, bool swapped) {
  uint16_t w;
  std::memcpy(&w, data + at, 2);
  return swapped ? Swap16(w) : w;
}

void SwapWordAt(uint8_t* data, size_t at) {
  uint16_t w;
  std::memcpy(&w, data + at, 2);
  w = Swap16(w);
  std::memcpy(data + at, &w, 2);
}

// How well a case table reads in an order: 2 its ranges fill the data
// exactly, 1 they fit inside it, 0 they do not fit.
int32_t CaseTableFit(const uint8_t* data, int32_t size, bool swapped) {
  if (size < 2) return 0;
  const int32_t count = int16_t(Word(data, 0, swapped));
  if (count < 0) return 0;
  int32_t at = 2;
  int32_t previousLast = -1;
  for (int32_t r = 0; r < count; ++r) {
    if (at + 4 > size) return 0;
    const int32_t first = Word(data, at, swapped);
    const int32_t last = Word(data, at + 2, swapped);
    if (last < first || first <= previousLast) return 0;
    at += 4 + 2 * (last - first + 1);
    if (at > size) return 0;
    previousLast = last;
  }
  return at == size ? 2 : 1;
}

bool ScriptTableFits(const uint8_t* data, int32_t size, bool swapped) {
  if (size < 2) return false;
  const int32_t count = int16_t(Word(data, 0, swapped));
  return count >= 0 && 2 + count * kScriptEntrySize <= size;
}

bool PlausibleCodeLength(uint16_t n) { return n >= 1 && n <= kMaxCodeLength; }

}  // namespace

bool CaseTableNeedsSwap(const uint8_t* data, int32_t size) {
  return CaseTableFit(data, size, true) > CaseTableFit(data, size, false);
}

void SwapWords(uint8_t* data, int32_t size) {
  for (int32_t at = 0; at + 2 <= size; at += 2) SwapWordAt(data, size_t(at));
}

bool ScriptTableNeedsSwap(const uint8_t* data, int32_t size) {
  return !ScriptTableFits(data, size, false) && ScriptTableFits(data, size, true);
}

void ConverterTableToMachineOrder(std::vector<uint8_t>* table, bool toUnicode) {
  std::vector<uint8_t>& d = *table;
  const auto size = int32_t(d.size());
  if (size < 4 || PlausibleCodeLength(Word(d.data(), 0, false)) ||
      !PlausibleCodeLength(Word(d.data(), 0, true)))
    return;
  SwapWordAt(d.data(), 0);
  SwapWordAt(d.data(), 2);
  const int32_t n = Word(d.data(), 0, false);
  const int32_t codeBytes = (n + 1) & ~1;
  if (toUnicode) {
    if (n == 1) {
      SwapWords(d.data() + 4, size - 4);  // words 2-256: the units of the bytes
      return;
    }
    // Entries: a unit, then the code bytes, which stay as they are.
    const int32_t count = Word(d.data(), 2, false);
    for (int32_t e = 0, at = 4; e < count && at + 2 <= size; ++e, at += 2 + codeBytes)
      SwapWordAt(d.data(), size_t(at));
    return;
  }
  // Ranges: first and last unit, then the code bytes of each unit.
  const int32_t count = Word(d.data(), 2, false);
  for (int32_t r = 0, at = 4; r < count && at + 4 <= size; ++r) {
    SwapWordAt(d.data(), size_t(at));
    SwapWordAt(d.data(), size_t(at) + 2);
    const int32_t first = Word(d.data(), at, false);
    const int32_t last = Word(d.data(), at + 2, false);
    if (last < first) return;
    at += 4 + (last - first + 1) * codeBytes;
  }
}

}  // namespace intl
