// The live records of a table as a bitmap: every number below the record
// count whose entry is not on the deleted-record chain.
//
// Bitmap: (record count + 7) / 8 bytes, record n at bit n & 7 of byte n >> 3
// (the engine's record bitmap order).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Fills *bits for table; the number of live records.  A chain that leaves
// the table or loops ends the walk (the records met so far are cleared).
// 0 with an empty bitmap for a table that does not exist.
int32_t TableLiveBitmap(int16_t table, std::vector<uint8_t>* bits);
// Clears the deleted records of table from bits (sized for the table).
void ClearDeletedRecords(int16_t table, std::vector<uint8_t>* bits);

inline bool BitmapTest(const std::vector<uint8_t>& bits, int32_t n) {
  return n >= 0 && size_t(n >> 3) < bits.size() && ((bits[size_t(n >> 3)] >> (n & 7)) & 1);
}
inline void BitmapPut(std::vector<uint8_t>* bits, int32_t n, bool on) {
  if (n < 0 || size_t(n >> 3) >= bits->size()) return;
  if (on) {
    (*bits)[size_t(n >> 3)] |= uint8_t(1 << (n & 7));
  } else {
    (*bits)[size_t(n >> 3)] &= uint8_t(~(1 << (n & 7)));
  }
}
// The record numbers set in bits, ascending.
std::vector<int32_t> BitmapRecords(const std::vector<uint8_t>& bits, int32_t limit);
