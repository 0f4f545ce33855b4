// The element storage of the language's arrays: one movable handle holding
// elements 0..N (element 0 exists but lies outside the user range 1..N).
//
//   kind                          element bytes      storage bytes
//   14 real, 26 wide value        8                  8 (N + 1)
//   15 integer                    2                  2 (N + 1)
//   16 long, 19 picture,
//   31 BLOB, 32 time              4                  4 (N + 1)
//   17 date, 18 text              6                  6 (N + 1)
//   20 pointer                    42                 42 (N + 1)
//   13 array of values            12 (compact cell)  12 (N + 1)
//   21 fixed string               W (int16 at 0)     2 + W (N + 1)
//   22 boolean                    1 bit, bit n%8 of byte n/8
//                                                    ((N + 1) + 15) / 16 x 2
//
// A text element is an int16 length and the handle of its characters; a
// picture or BLOB element a handle; a fixed-string element a length byte and
// at most W - 1 characters.
//
// The count and the storage come from a cell that may have been stored by
// anyone, so every reader bounds the count by what the handle holds.
#pragma once

#include <cstdint>

#include "language/values/value_cell.h"

// The element width of a kind (1 for booleans, which hold bits; the width word
// for 21 needs the storage: FixedStringWidth).  0 for a non-array type.
int32_t ArrayElementWidth(uint8_t type);
// The fixed-string width of a storage (its first word), 0 when unreadable.
int16_t FixedStringWidth(TbxHandle storage);
// Bytes before element 0: 2 for fixed strings, else 0.
inline int32_t ArrayHeaderBytes(uint8_t type) { return type == kValFixedStringArray ? 2 : 0; }
// The storage size for count N (elements 0..N) of a kind; width for 21.
int64_t ArrayStorageBytes(uint8_t type, int32_t count, int16_t width);
// The highest element index the cell's storage really holds: the count, cut
// down to what the handle's size allows; -1 when no element can be read (no
// storage, a dead handle, a bad width, a negative count).
int32_t ArrayUsableCount(const ValueCell& cell);
// The address of element i (0-based from element 0) of locked storage; the
// caller has checked i against ArrayUsableCount.
uint8_t* ArrayElementAt(TbxHandle storage, uint8_t type, int32_t i, int32_t width);

// Scope that locks a handle and restores its state at the end.
class StorageLock {
 public:
  explicit StorageLock(TbxHandle h);
  ~StorageLock();
  StorageLock(const StorageLock&) = delete;
  StorageLock& operator=(const StorageLock&) = delete;
  uint8_t* bytes() const;

 private:
  TbxHandle h_;
  uint8_t state_ = 0;
};

// Boolean storage bits.
bool StorageBit(const uint8_t* bytes, int32_t i);
void SetStorageBit(uint8_t* bytes, int32_t i, bool v);
